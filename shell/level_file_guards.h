// What the commands that write a level file do before they write: take the
// file's lock, saying so while another program holds it, and ask before a
// level file replaces a file that is none.
#pragma once

#include <string>

#include "platform/file_lock.h"

// The file name as the commands' lines show it, in single quotes.
std::string Quoted(const std::string& fileName);

// Takes the lock for changing the level file `fileName` (see
// level/level_pack.h). When another program holds it for more than a
// second, prints "Waiting for 'FILE', which another program is
// changing..."; when it still holds it after 30 seconds in all, prints
// "'FILE' is being changed by another program; nothing was written." and
// returns false. Where no lock can be had, true without one.
bool LockForChange(platform::FileLock& lock, const std::string& fileName);

// Whether `fileName` is a regular file that is no level file (see
// NotALevelFile).
bool HoldsNoLevelFile(const std::string& fileName);

// Asks "'FILE' is not a level file. Replace it <No>:"; true for Yes, false
// for No, Enter and Esc.
bool ReplaceNoLevelFile(const std::string& fileName);
