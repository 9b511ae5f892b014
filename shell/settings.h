// The settings record and the settings file "vexlan.ini".
#pragma once

#include "core/options.h"
#include "core/parse_integer.h"

void ReadSettings();
