// ProgramState: the one program-wide record of the program's state. Only the
// shell reads and writes it; everything below is handed what it works on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/options.h"
#include "level/level.h"
#include "objects/objects.h"
#include "platform/file.h"
#include "wad/wad.h"

struct ProgramState {
  int32_t startupFreeMemory = 0;
  std::string defaultCommand; // at most 9 characters
  Options options;
  std::unique_ptr<WadDirectory> wadDirectory;
  std::optional<std::string> openLevelFileName;
  std::unique_ptr<LevelDirectory> openLevelDirectory;
  // The open level file's identity when its directory was read, to tell
  // whether another program has changed it since.
  std::optional<platform::FileIdentity> openLevelIdentity;
  LevelPlanes levelPlanes;
  OwnedCatalogues catalogues; // by PlaneId
};

extern ProgramState gProgram;
