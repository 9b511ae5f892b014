// Start-up, the command loop and shutdown.
#pragma once

#include <memory>

#include "core/options.h"
#include "objects/objects.h"
#include "wad/wad.h"

// Module set-up, Startup, CommandLoop, Shutdown; returns the exit code.
int RunProgram();
void Startup();
void CommandLoop();
void Shutdown();

// What start-up reads after its banner: the settings, the WAD directory and
// the three catalogues (each read, or compiled and written), with the
// messages of those steps. Ends the program when the WAD or a catalogue
// cannot be had.
struct StartupData {
  Options options;
  std::unique_ptr<WadDirectory> wadDirectory;
  std::unique_ptr<ObjectCatalogue> wallCatalogue;
  std::unique_ptr<ObjectCatalogue> spriteCatalogue;
  std::unique_ptr<ObjectCatalogue> infoCatalogue;
};
StartupData ReadStartupData();
