// What a file operation of this layer came to: done, or failed with the
// errno of the system call that failed.
//
// Design notes:
// - The layer sits below core/error.h, so it cannot return an Error; it
//   returns the errno instead, and the caller above names the file and the
//   kind of failure. Reading errno after the call is not enough: the calls
//   that clean up after a failure (close, unlink) may change it.
// - A refusal that no system call reported (an empty name, a target that is
//   no regular file) is a failure with systemError 0.
// - OpenForReading returns its file with the errno beside it (OpenedFile
//   in file.h).
#pragma once

namespace platform {

class [[nodiscard]] FileResult {
 public:
  FileResult() = default; // done
  static FileResult Failed(int systemError) { return FileResult(systemError); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // The errno of the call that failed; 0 when done or when no call failed.
  int systemError() const { return systemError_; }

 private:
  explicit FileResult(int systemError) : failed_(true), systemError_(systemError) {}
  bool failed_ = false;
  int systemError_ = 0;
};

} // namespace platform
