// The settings record and the settings file "vexlan.ini".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Options {
  std::string WadFilename; // empty means none
  bool CreateGameLevels = true;
  int32_t GameFlags = 1;
  int32_t CombatFlags = 0;
};

void ReadSettings();
// The program's one integer syntax; none on a format error.
std::optional<int32_t> ParseInteger(const char* text);
