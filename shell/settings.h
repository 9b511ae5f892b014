// The settings record and the settings file "vexlan.ini".
#pragma once

#include "core/options.h"

// The settings of the file "vexlan.ini" over the defaults; problems with the
// file are reported on the console and the settings read before them stand.
Options ReadSettings();
