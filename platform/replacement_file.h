// A file written beside its target and moved over the target only when it
// is complete, so that a failed write never changes what the target held.
//
// Design notes:
// - The new file is made as an unnamed file (O_TMPFILE) in the target's
//   directory where the file system allows it, so a crash or kill -9 while
//   it is written leaves nothing behind. Commit links it in through
//   /proc/self/fd: straight under the target's name when there is no
//   target, otherwise under a temporary name that is at once renamed over
//   the target. The backup is made before that, so the temporary name
//   exists only between those two calls; only a kill -9 landing there
//   leaves it behind (complete, flushed). Where unnamed files are not available, the file is
//   written under a temporary name from the start. Every temporary name is registered with
//   platform/pending_files.h before it exists, so that a terminating signal removes it.
//   Create first removes the temporary files that killed programs left in the
//   target's directory (pending_files.h says how they are told apart).
// - A target that is a symbolic link is resolved when the file is created:
//   the file the link names is replaced and the link stays. A dangling link
//   or a loop cannot be created.
// - With numbered backups, the file being replaced is first hard-linked
//   (or, where hard links are refused, renamed) to NAME.~N~ beside it, N one
//   more than the highest number there; only the ten newest backups of a
//   file are kept.
// - A backup is ours only when N is a plain decimal of at most nine digits
//   (no sign, no leading zero): any other NAME.~...~ beside the file (one
//   left by another program, or a stray NAME.~999999999999999999~) is
//   neither counted nor removed, so it can neither push the numbers out of
//   range nor stop the pruning. Past 999999999 no backup is made.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_result.h"

enum class Backups { kNumbered, kNone };

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile(); // removes the new file unless committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the new file in the target's directory. Fails when it cannot be
  // created, when the target name is empty, a dangling symbolic link or a
  // loop, or when an existing target is not a regular file (no errno) or
  // may not be written.
  platform::FileResult Create(const std::string& target, Backups backups = Backups::kNumbered);
  // Writes all bytes at the offset.
  platform::FileResult WriteAt(uint64_t offset, std::span<const uint8_t> bytes);
  // Flushes the data to the disk, keeps a backup of an existing target and
  // moves the new file over the target. On failure the new file is removed
  // and the target is left as it was.
  platform::FileResult Commit();
  // Closes and removes the new file; the target is left as it was.
  void Discard();

  // Tests turn unnamed files off to reach the named-temporary path.
  static void AllowUnnamedFiles(bool allowed);

 private:
  platform::FileResult LinkUnnamed(const std::string& name) const;
  std::string LinkBackup(bool& refused) const;

  std::string target_;
  std::string temporary_; // the registered temporary name, when there is one
  int fd_ = -1;
  bool unnamed_ = false;
  Backups backups_ = Backups::kNumbered;
};

// How many backups of one file are kept.
inline constexpr int kKeptBackups = 10;
// The longest number of one of our backups, and the highest.
inline constexpr size_t kBackupDigits = 9;
inline constexpr uint32_t kLastBackupNumber = 999'999'999;

// The file that a replacement of `name` replaces: the name itself, or the
// file a symbolic link of that name names; none for a dangling link, a loop
// or a name that cannot be looked up.
std::optional<std::string> ReplacedFileOf(const std::string& name);

// N when `name` is the file name of our backup NAME.~N~ of the file named
// `base` (see the notes), none for every other name.
std::optional<uint32_t> ParseBackupNumber(std::string_view base, std::string_view name);
