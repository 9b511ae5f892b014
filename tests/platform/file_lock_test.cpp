// The lock that programs changing one file take in turn: one holder at a
// time, the lock file beside the file a link names, removed by its holder
// without letting a second holder in, and no lock where none can be had.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::FileLock;
using platform::LockState;
using std::chrono::milliseconds;

// Separate FileLock objects open the lock file separately, so two of them
// in one process exclude each other as two programs do.
TEST(FileLock, OneHolderAtATime) {
  testing_support::TempDir dir;
  testing_support::WriteFile("pack.rtl", "levels");
  FileLock first;
  FileLock second;
  ASSERT_EQ(first.TakeWithin("pack.rtl", milliseconds{0}), LockState::kLocked);
  EXPECT_TRUE(first.Held());
  EXPECT_TRUE(fs::is_regular_file(".pack.rtl.lock"));
  EXPECT_EQ(second.TakeWithin("pack.rtl", milliseconds{0}), LockState::kBusy);
  EXPECT_EQ(second.TakeWithin("pack.rtl", milliseconds{30}), LockState::kBusy);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(second.TakeWithin("other.rtl", milliseconds{0}), LockState::kLocked)
      << "another file has a lock of its own";

  // A holder that moves on lets go; the lock file goes with the last lock.
  FileLock moved = std::move(first);
  EXPECT_FALSE(first.Held()); // NOLINT(bugprone-use-after-move): moved from on purpose
  EXPECT_EQ(second.TakeWithin("pack.rtl", milliseconds{0}), LockState::kBusy);
  moved.Release();
  EXPECT_FALSE(fs::exists(".pack.rtl.lock"));
  EXPECT_EQ(second.TakeWithin("pack.rtl", milliseconds{0}), LockState::kLocked);
  EXPECT_FALSE(fs::exists(".other.rtl.lock")) << "taking another lock let go of the first";
  {
    FileLock scoped;
    EXPECT_EQ(scoped.TakeWithin("scoped.rtl", milliseconds{0}), LockState::kLocked);
  }
  EXPECT_FALSE(fs::exists(".scoped.rtl.lock"));

  // A wait ends as soon as the holder lets go.
  FileLock third;
  std::thread releaser([&second] {
    std::this_thread::sleep_for(milliseconds{50});
    second.Release();
  });
  EXPECT_EQ(third.TakeWithin("pack.rtl", milliseconds{10'000}), LockState::kLocked);
  releaser.join();
}

// The lock survives the replacement of the file by a rename, and a name
// that is a link is locked beside the file it names, wherever the link is.
TEST(FileLock, TheLockFileLiesBesideTheFileReplaced) {
  testing_support::TempDir dir;
  fs::create_directory("levels");
  testing_support::WriteFile("levels/real.rtl", "levels");
  fs::create_symlink("levels/real.rtl", "link.rtl");
  const std::string real = fs::canonical("levels/real.rtl").string();
  EXPECT_EQ(platform::LockFileOf("pack.rtl"), ".pack.rtl.lock");
  EXPECT_EQ(platform::LockFileOf("levels/real.rtl"), "levels/.real.rtl.lock");
  EXPECT_EQ(platform::LockFileOf("link.rtl"),
            real.substr(0, real.rfind('/') + 1) + ".real.rtl.lock");
  EXPECT_EQ(platform::LockFileOf(""), std::nullopt);
  fs::create_symlink("nowhere/x.rtl", "dangling.rtl");
  EXPECT_EQ(platform::LockFileOf("dangling.rtl"), std::nullopt);

  FileLock byLink;
  FileLock byName;
  ASSERT_EQ(byLink.TakeWithin("link.rtl", milliseconds{0}), LockState::kLocked);
  testing_support::WriteFile("levels/new.rtl", "new levels");
  fs::rename("levels/new.rtl", "levels/real.rtl");
  EXPECT_EQ(byName.TakeWithin("levels/real.rtl", milliseconds{0}), LockState::kBusy);
  byLink.Release();
  EXPECT_EQ(byName.TakeWithin("levels/real.rtl", milliseconds{0}), LockState::kLocked);
}

// The holder removes the lock file while it holds it. A program that opened
// the file just before and locks it just after finds it gone from the name
// and opens the name again, so it never holds a lock of its own beside the
// next holder: however the programs take turns, one holds the lock at a
// time. The programs try without waiting, again and again, so that their
// opens and locks fall between a holder's removal and its letting go.
TEST(FileLock, RemovingTheLockFileLetsNoSecondHolderIn) {
  testing_support::TempDir dir;
  constexpr int kPrograms = 4;
  constexpr int kTurns = 2000;
  std::atomic<int> holders{0};
  std::atomic<int> overlaps{0};
  std::vector<std::thread> programs;
  for (int n = 0; n < kPrograms; ++n) {
    programs.emplace_back([&] {
      for (int turn = 0; turn < kTurns;) {
        FileLock lock;
        if (lock.TakeWithin("pack.rtl", milliseconds{0}) != LockState::kLocked) continue;
        if (holders.fetch_add(1) != 0) overlaps.fetch_add(1);
        std::this_thread::yield();
        holders.fetch_sub(1);
        ++turn;
      }
    });
  }
  for (std::thread& program : programs) program.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_FALSE(fs::exists(".pack.rtl.lock"));
}

// Where no lock file can be made or locked there is no lock, and nothing
// is held: the change goes on and fails or succeeds on its own.
TEST(FileLock, NoLockWhereNoneCanBeHad) {
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo(".fifo.rtl.lock", 0644), 0);
  fs::create_directory(".dir.rtl.lock");
  fs::create_symlink("elsewhere", ".link.rtl.lock");
  for (const char* name : {"fifo.rtl", "dir.rtl", "link.rtl", "nodir/x.rtl", ""}) {
    SCOPED_TRACE(name);
    FileLock lock;
    EXPECT_EQ(lock.TakeWithin(name, milliseconds{0}), LockState::kUnavailable);
    EXPECT_FALSE(lock.Held());
  }
  EXPECT_FALSE(fs::exists("elsewhere")) << "a link under the lock's name is not followed";
  if (::geteuid() != 0) { // root may write any folder
    fs::create_directory("readonly");
    fs::permissions("readonly", fs::perms::owner_read | fs::perms::owner_exec);
    FileLock lock;
    EXPECT_EQ(lock.TakeWithin("readonly/x.rtl", milliseconds{0}), LockState::kUnavailable);
    fs::permissions("readonly", fs::perms::owner_all);
  }
}

} // namespace
