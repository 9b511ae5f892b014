// A countdown fault injector for the file calls of this layer, so that
// tests meet a full disk, a failed sync or a refused rename without a disk
// that is really full (and without the root a small mount needs).
//
// Every open, write, sync, rename and link that the layer makes passes
// through FileCallFails first. A test arms one kind of call to fail at its
// Nth call from now with a given errno; that call is not made, errno is set
// and the layer goes its usual way of failure. Each kind counts its calls
// from the last ClearFileFaults, which tests use to learn how many calls an
// operation makes before failing each of them in turn. With nothing armed a
// call costs one relaxed atomic load.
#pragma once

#include <cstdint>

namespace platform {

enum class FileCall : uint8_t { kOpen, kWrite, kSync, kRename, kLink };
inline constexpr int kFileCallKinds = 5;

// The `nth` call of `call` after this one (1: the next) fails with
// `systemError`; the calls after it succeed again. One fault for each kind.
void FailFileCall(FileCall call, int nth, int systemError);
// Disarms every fault and sets every count to 0.
void ClearFileFaults();
// How many calls of `call` were made since ClearFileFaults (failed ones
// included).
int FileCallCount(FileCall call);

// For the layer: counts the call and, when it is the one armed, sets errno
// and returns true, so that the caller fails without making it.
bool FileCallFails(FileCall call);

} // namespace platform
