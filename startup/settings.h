// The settings record and the settings file "vexlan.ini".
#pragma once

#include <optional>

#include "core/error.h"
#include "core/options.h"

// The settings of the file "vexlan.ini" over the defaults, and what went
// wrong with the file: the open error, the first faulty line (which ends the
// reading; the lines before it stand) or a read error.
struct SettingsRead {
  Options options;
  std::optional<Error> problem;
};
SettingsRead ReadSettings();
