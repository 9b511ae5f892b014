// The settings record: what the settings file and OPTions set for the run.
#pragma once

#include <cstdint>
#include <string>

struct Options {
  std::string wadFilename; // empty means none
  bool createGameLevels = true;
  int32_t gameFlags = 1;
  int32_t combatFlags = 0;
};
