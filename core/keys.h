// Key codes of the keyboard service as the program reads them: the names
// of platform/keys.h, where every code is defined, for the layers above.
#pragma once

#include "platform/keys.h"

using platform::KeyCode;
using enum platform::KeyCode;
