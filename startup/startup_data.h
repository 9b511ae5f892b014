// What start-up reads after its banner: the settings, the WAD directory and
// the three catalogues (each read from its compiled file, or compiled from
// its definition file and written back), without a console.
//
// Design notes:
// - Nothing here prints or ends the program, so programs without a console
//   use it as the editor's start-up does. LoadStartupData takes every step
//   and returns the steps taken and what went wrong in each, in order, as
//   `events`. The shell's Startup takes the steps one at a time
//   (TakeStartupStep), so that it prints each progress line before its step
//   works and its error lines after it, as start-up has always shown them,
//   and ends the program when `failure` is set.
// - An event is either a step begun (no `report`) or a report of the step
//   begun last.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/error.h"
#include "core/options.h"
#include "core/planes.h"
#include "objects/objects.h"
#include "wad/wad.h"

struct StartupData {
  Options options;
  std::unique_ptr<WadDirectory> wadDirectory;
  OwnedCatalogues catalogues; // by PlaneId
};

// The files of one catalogue.
struct CatalogueFiles {
  const char* compiledFile;
  const char* definitionFile;
};
// Wall, sprite and info (by PlaneId), in the order start-up obtains them.
inline constexpr std::array<CatalogueFiles, kPlaneCount> kCatalogueFiles = {{
    {"wall.bin", "wall.def"},
    {"sprite.bin", "sprite.def"},
    {"info.bin", "info.def"},
}};

enum class StartupStep {
  ReadSettings,       // the settings file
  ReadWad,            // the WAD directory
  ReadCatalogue,      // the compiled file of catalogue `catalogue`
  CompileDefinitions, // the definition file of catalogue `catalogue`
};

struct StartupEvent {
  StartupStep step = StartupStep::ReadSettings;
  size_t catalogue = 0;        // index into kCatalogueFiles for the catalogue steps
  std::optional<Error> report; // none: the step begins
};

struct StartupLoad {
  StartupData data; // complete only without `failure`
  std::vector<StartupEvent> events;
  // Why start-up cannot go on: the WAD directory cannot be read, or a
  // catalogue can be neither read nor compiled (the compiler's error, or an
  // error of kind Format for a definition file that defines no object).
  std::optional<Error> failure;
  // The step to take next (its `report` none); none when the reading is
  // done or has failed.
  std::optional<StartupEvent> next = StartupEvent{};
};

// Takes `next`: appends it to `events`, then the reports of the step.
void TakeStartupStep(StartupLoad& load);
StartupLoad LoadStartupData();
