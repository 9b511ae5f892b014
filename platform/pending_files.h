// Temporary files that must not outlive the program.
//
// A file written under a temporary name is registered here for as long as
// the name exists. The names live in fixed static storage, so that a
// terminating signal handler can remove them: RemovePendingTemporaryFiles
// only reads that storage and calls unlink(), both async-signal-safe.
//
// Registering a name takes the ending signals (signals.h), whose handler
// removes the files before the program ends. A normal exit() removes them
// too, and so does std::terminate (an exception that nothing caught):
// the handler taken at the first registration removes them and then calls
// the one it replaced.
//
// Leftovers: a program killed outright (kill -9) runs no code, so its file
// stays. Our temporary names are TARGET.tmpPID-N, so the next program that
// writes into that folder tells a leftover by its PID: a process that no
// longer exists (kill(PID, 0) fails with ESRCH) cannot come back for it.
// Only regular files of exactly that pattern are removed; a name whose PID
// is alive (or may belong to another user's process) is kept. This layer
// prints nothing: the removed names are collected for the program to show.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Registers a path before the file is created under it. False when no room
// is left or the path is too long; the caller then must not create it.
bool AddPendingTemporaryFile(const char* path);
// The file was renamed, linked into place or removed: forget its name.
void ForgetPendingTemporaryFile(const char* path);
// Removes every registered file. Async-signal-safe.
void RemovePendingTemporaryFiles();

// The PID in a file name of our temporary pattern NAME.tmpPID-N (NAME not
// empty, PID and N plain decimals without leading zeros); none for any
// other name.
std::optional<int> TemporaryFileOwner(std::string_view fileName);
// Removes the temporary files in `directory` whose owner has ended (see the
// notes) and keeps their paths (the directory joined to the name, the name
// alone for ".") for TakeRemovedLeftovers.
void RemoveLeftoverTemporaryFiles(const std::string& directory);
// The paths removed since the last call, oldest first.
std::vector<std::string> TakeRemovedLeftovers();

} // namespace platform
