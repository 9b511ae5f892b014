// The settings record: what the settings file and OPTions set for the run.
#pragma once

#include <cstdint>
#include <string>

struct Options {
  std::string WadFilename; // empty means none
  bool CreateGameLevels = true;
  int32_t GameFlags = 1;
  int32_t CombatFlags = 0;
};
