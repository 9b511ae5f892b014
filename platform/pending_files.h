// Temporary files that must not outlive the program.
//
// A file written under a temporary name is registered here for as long as
// the name exists. The names live in fixed static storage, so that a
// terminating signal handler can remove them: RemovePendingTemporaryFiles
// only reads that storage and calls unlink(), both async-signal-safe.
//
// Registering a name takes the ending signals (signals.h), whose handler
// removes the files before the program ends. A normal exit() removes them
// too.
#pragma once

namespace platform {

// Registers a path before the file is created under it. False when no room
// is left or the path is too long; the caller then must not create it.
bool AddPendingTemporaryFile(const char* path);
// The file was renamed, linked into place or removed: forget its name.
void ForgetPendingTemporaryFile(const char* path);
// Removes every registered file. Async-signal-safe.
void RemovePendingTemporaryFiles();

} // namespace platform
