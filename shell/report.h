// The console lines of an Error, printed the way every command reports a
// failure: the faulty line as read (when there is one), then the message.
#pragma once

#include "core/error.h"

void PrintError(const Error& error);
