// The level writers (a save and Built) under real faults: numbered
// backups, symbolic links, special files, a full disk and signals while a
// file is being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/file_faults.h"
#include "platform/platform.h"
#include "platform/replacement_file.h"
#include "platform/script.h"
#include "shell/commands.h"
#include "shell/report.h"
#include "tests/support/level_fixture.h"

namespace {

using namespace level_fixture;
namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

using SafeWritesTest = LevelTest;

// A level writer: writes a file whose contents depend on `mark` to
// `target` and returns the console transcript.
struct Writer {
  const char* name;
  std::function<std::string(const std::string& target, int mark)> write;
};

std::string SaveLevel(const std::string& target, int mark) {
  script::ClearTranscript();
  const auto plane =
      PlaneOf([mark](int i) { return static_cast<uint16_t>(i % 7 == 0 ? mark : 0); });
  const Result<LevelDirectory> written =
      WriteLevelFile(target.c_str(), ("L" + std::to_string(mark)).c_str(),
                     {plane.get(), plane.get(), plane.get()}, Options{});
  if (!written) PrintError(written.error()); // as the save questions show it
  return script::Transcript();
}

// Built of the level file "source.rtl" of the test's directory, written
// first with one level marked `mark`.
std::string BuildLevels(const std::string& target, int mark) {
  WriteFile("source.rtl",
            BuildLevelFile({MarkedLevel("L" + std::to_string(mark), static_cast<uint8_t>(mark))}));
  script::Reset(); // answers left over when a Built ended early go too
  script::PushKeys(target + "\rsource.rtl\r\r");
  BuiltCommand();
  return script::Transcript();
}

const Writer kWriters[] = {{"save", SaveLevel}, {"Built", BuildLevels}};

std::vector<std::string> EntriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SafeWritesTest, BackupsAreNumberedAndOnlyTheNewestTenKept) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    RemoveBackups();
    WriteFile("x.rtl", BuildLevelFile({MarkedLevel("First", 1)}));
    WriteFile("other.rtl.~1~", "a backup of another file");
    WriteFile("x.rtl.~old~", "not a numbered backup");
    std::vector<std::vector<uint8_t>> before; // what x.rtl held before write k
    for (int k = 1; k <= 12; ++k) {
      before.push_back(ReadFile("x.rtl"));
      const std::string transcript = writer.write("x.rtl", k);
      EXPECT_EQ(transcript.find("Error"), std::string::npos) << transcript;
    }
    std::vector<std::string> expected = {"other.rtl.~1~", "x.rtl", "x.rtl.~old~"};
    for (int k = 3; k <= 12; ++k) expected.push_back("x.rtl.~" + std::to_string(k) + "~");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> entries = DirectoryEntries();
    std::erase(entries, "source.rtl");
    EXPECT_EQ(entries, expected);
    for (int k = 3; k <= 12; ++k)
      EXPECT_EQ(ReadFile("x.rtl.~" + std::to_string(k) + "~"), before[static_cast<size_t>(k - 1)]);

    // The next number follows the highest one there, gaps or not.
    WriteFile("x.rtl.~41~", "an old backup");
    before.push_back(ReadFile("x.rtl"));
    writer.write("x.rtl", 13);
    EXPECT_EQ(ReadFile("x.rtl.~42~"), before.back());
    EXPECT_FALSE(fs::exists("x.rtl.~3~")); // eleven would be kept otherwise
    EXPECT_EQ(testing_support::ReadText("other.rtl.~1~"), "a backup of another file");
    fs::remove("other.rtl.~1~");
    fs::remove("x.rtl.~old~");
  }
}

// A new file gets no backup, and neither does one that is replaced by the
// catalogue writer (tests/objects).
TEST_F(SafeWritesTest, ANewFileHasNoBackup) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    writer.write(std::string("new-") + writer.name + ".rtl", 1);
    EXPECT_FALSE(fs::exists(std::string("new-") + writer.name + ".rtl.~1~"));
  }
}

TEST_F(SafeWritesTest, SymbolicLinksAreWrittenThrough) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    fs::remove_all("levels");
    fs::create_directory("levels");
    const std::vector<uint8_t> oldLevel = BuildLevelFile({MarkedLevel("Old", 2)});
    WriteFile("levels/real.rtl", oldLevel);
    fs::create_symlink("levels/real.rtl", "link.rtl");
    fs::create_symlink("link.rtl", "chain.rtl"); // a link to a link

    int mark = 3;
    for (const char* name : {"link.rtl", "chain.rtl"}) {
      SCOPED_TRACE(name);
      const std::vector<uint8_t> old = ReadFile("levels/real.rtl");
      writer.write(name, mark++);
      EXPECT_TRUE(fs::is_symlink(name));
      EXPECT_EQ(fs::read_symlink(name),
                name == std::string("link.rtl") ? "levels/real.rtl" : "link.rtl");
      EXPECT_NE(ReadFile("levels/real.rtl"), old);
      EXPECT_EQ(ReadFile(name), ReadFile("levels/real.rtl"));
      // The backup lies beside the file replaced, not beside the link.
      EXPECT_FALSE(fs::exists(std::string(name) + ".~1~"));
    }
    EXPECT_EQ(ReadFile("levels/real.rtl.~1~"), oldLevel);
    EXPECT_TRUE(fs::exists("levels/real.rtl.~2~"));
    fs::remove("link.rtl");
    fs::remove("chain.rtl");
  }
}

// Names that are not a regular file, or lead to none, get the open error
// at once and nothing is created.
TEST_F(SafeWritesTest, TargetsThatAreNoRegularFileAreRefused) {
  fs::create_symlink("nowhere/missing.rtl", "dangling.rtl");
  fs::create_symlink("loop-b.rtl", "loop-a.rtl");
  fs::create_symlink("loop-a.rtl", "loop-b.rtl");
  fs::create_directory("folder.rtl");
  fs::create_symlink("folder.rtl", "to-folder.rtl");
  ASSERT_EQ(::mkfifo("fifo.rtl", 0644), 0);
  const std::vector<std::string> before = DirectoryEntries();
  for (const Writer& writer : kWriters) {
    for (const char* name :
         {"dangling.rtl", "loop-a.rtl", "folder.rtl", "to-folder.rtl", "fifo.rtl", "/dev/null"}) {
      SCOPED_TRACE(std::string(writer.name) + " to " + name);
      const std::string transcript = writer.write(name, 1);
      EXPECT_TRUE(transcript.ends_with("Error opening file '" + std::string(name) + "'.\n"))
          << transcript;
      EXPECT_FALSE(transcript.starts_with("Adding")) << transcript;
      std::vector<std::string> entries = DirectoryEntries();
      std::erase(entries, "source.rtl");
      EXPECT_EQ(entries, before);
      EXPECT_FALSE(fs::exists("nowhere"));
      EXPECT_TRUE(fs::is_empty("folder.rtl"));
    }
  }
}

// A file the user may not write is not replaced, though its directory
// would allow a rename over it. Root may write any file, so as root the
// writer runs in a child that has given up root.
TEST_F(SafeWritesTest, AFileThatMayNotBeWrittenIsRefused) {
  fs::permissions(".", fs::perms::all);
  WriteFile("source.rtl", BuildLevelFile({MarkedLevel("L1", 1)}));
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    const std::vector<uint8_t> locked = BuildLevelFile({MarkedLevel("Locked", 3)});
    WriteFile("locked.rtl", locked);
    fs::permissions("locked.rtl",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(channel[0]);
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
      const std::string transcript = writer.write("locked.rtl", 2);
      const bool sent = ::write(channel[1], transcript.data(), transcript.size()) ==
                        static_cast<ssize_t>(transcript.size());
      ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    std::string transcript;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
      transcript.append(buffer, static_cast<size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(transcript.ends_with("Error opening file 'locked.rtl'.\n")) << transcript;
    EXPECT_EQ(ReadFile("locked.rtl"), locked);
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"locked.rtl", "source.rtl"}));
    fs::remove("locked.rtl");
  }
}

void SaveBusyLevel(const Plane& busy) {
  const Result<LevelDirectory> written =
      WriteLevelFile("disk/out.rtl", "big", {&busy, &busy, &busy}, Options{});
  if (!written) PrintError(written.error());
}

// A full disk while the file is written (a write fails with ENOSPC, or
// the sync that flushes it): the write error, the old file byte for byte,
// nothing else on the disk.
TEST_F(SafeWritesTest, AFullDiskLeavesTheOldFile) {
  fs::create_directory("disk");
  // Four levels of 9 KB packed data each, for Built.
  std::vector<FixtureLevel> levels;
  for (uint8_t n = 0; n < 4; ++n) {
    FixtureLevel level = MarkedLevel("Big" + std::to_string(n), n);
    for (auto& plane : level.data) plane.resize(3000, static_cast<uint8_t>(n + 1));
    levels.push_back(level);
  }
  WriteFile("big.rtl", BuildLevelFile(levels));
  // Planes whose packed form is 32 KB each, for a save.
  const auto busy = PlaneOf([](int i) { return static_cast<uint16_t>(i); });
  const std::vector<uint8_t> old = BuildLevelFile({MarkedLevel("Old", 9)});

  const auto built = [] {
    script::Reset();
    script::PushKeys("disk/out.rtl\rbig.rtl\rbig.rtl\r\r");
    BuiltCommand();
  };
  // Built writes the header, then each level's planes and its slot.
  const struct {
    const char* name;
    platform::FileCall call;
    int nth;
    std::function<void()> write;
    const char* lastLine;
  } cases[] = {
      {"Built, the first level's planes", platform::FileCall::kWrite, 2, built,
       "Adding Big0...\nError writing to file 'disk/out.rtl'.\n"},
      {"Built, the fourth level's planes", platform::FileCall::kWrite, 8, built,
       "Adding Big3...\nError writing to file 'disk/out.rtl'.\n"},
      {"Built, the sync", platform::FileCall::kSync, 1, built,
       "Next level filename: \nError writing to file 'disk/out.rtl'.\n"},
      {"save, the planes", platform::FileCall::kWrite, 2, [&busy] { SaveBusyLevel(*busy); },
       "Error writing to file 'disk/out.rtl'.\n"},
      {"save, the sync", platform::FileCall::kSync, 1, [&busy] { SaveBusyLevel(*busy); },
       "Error writing to file 'disk/out.rtl'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("disk/out.rtl", old);
    script::ClearTranscript();
    platform::ClearFileFaults();
    platform::FailFileCall(c.call, c.nth, ENOSPC);
    c.write();
    platform::ClearFileFaults();
    const std::string& transcript = script::Transcript();
    EXPECT_TRUE(transcript.ends_with(c.lastLine)) << transcript;
    EXPECT_EQ(ReadFile("disk/out.rtl"), old);
    EXPECT_EQ(EntriesOf("disk"), (std::vector<std::string>{"out.rtl"}));
  }
}

// Runs a writer in a child process that stops in the middle of its file and
// is then ended by `signal`, or, when `signal` is 0, ends itself by `end`.
// Returns how the child ended; `sawTemporary` tells whether a named
// temporary file was visible while it waited.
int InterruptWrite(bool unnamed, int signal, void (*end)(), bool& sawTemporary) {
  int channel[2], go[2];
  if (::pipe(channel) != 0 || ::pipe(go) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    ::close(go[1]);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ReplacementFile::AllowUnnamedFiles(unnamed);
    ReplacementFile file;
    const std::vector<uint8_t> half(100000, 0x5A);
    if (!file.Create("out.rtl") || !file.WriteAt(0, half)) ::_exit(2);
    if (::write(channel[1], "w", 1) != 1) ::_exit(3);
    char byte = 0;
    if (signal == 0 && ::read(go[0], &byte, 1) >= 0) end();
    for (;;) ::pause();
  }
  ::close(channel[1]);
  ::close(go[0]);
  char ready = 0;
  const bool waiting = ::read(channel[0], &ready, 1) == 1;
  ::close(channel[0]);
  sawTemporary = false;
  for (const std::string& name : DirectoryEntries())
    sawTemporary = sawTemporary || name.starts_with("out.rtl.tmp");
  if (waiting && signal != 0) ::kill(child, signal);
  ::close(go[1]); // lets the cases that end themselves go on
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

[[noreturn]] void ExitAsWhenMemoryRunsOut() { std::exit(203); }

TEST_F(SafeWritesTest, AnInterruptedWriteLeavesNoTemporaryFile) {
  const struct {
    const char* name;
    bool unnamed;
    int signal;    // 0: the program ends itself by `end`
    void (*end)(); // with this exit code, or with `endSignal`
    int exitCode;
    int endSignal;
  } cases[] = {
      {"unnamed file, kill -9", true, SIGKILL, nullptr, 0, SIGKILL},
      {"unnamed file, SIGTERM", true, SIGTERM, nullptr, 0, SIGTERM},
      {"named temporary, SIGINT", false, SIGINT, nullptr, 0, SIGINT},
      {"named temporary, SIGTERM", false, SIGTERM, nullptr, 0, SIGTERM},
      {"named temporary, SIGHUP", false, SIGHUP, nullptr, 0, SIGHUP},
      {"named temporary, SIGQUIT", false, SIGQUIT, nullptr, 0, SIGQUIT},
      {"named temporary, exit()", false, 0, ExitAsWhenMemoryRunsOut, 203, 0},
      {"named temporary, out of memory", false, 0, platform::OutOfMemory, 203, 0},
      // What an exception that nothing catches comes to.
      {"named temporary, std::terminate", false, 0, std::terminate, 0, SIGABRT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("out.rtl", "old contents");
    bool sawTemporary = true;
    const int status = InterruptWrite(c.unnamed, c.signal, c.end, sawTemporary);
    // Tells the two ways of writing apart: only the fallback has a name.
    EXPECT_EQ(sawTemporary, !c.unnamed);
    if (c.endSignal != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.endSignal);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    }
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"out.rtl"});
    EXPECT_EQ(testing_support::ReadText("out.rtl"), "old contents");
  }
}

// The fallback writes and replaces like the unnamed file does.
TEST_F(SafeWritesTest, TheNamedTemporaryFallbackReplacesTheTarget) {
  ReplacementFile::AllowUnnamedFiles(false);
  WriteFile("x.rtl", "old");
  const std::string transcript = SaveLevel("x.rtl", 1);
  ReplacementFile::AllowUnnamedFiles(true);
  EXPECT_EQ(transcript, "");
  EXPECT_EQ(testing_support::ReadText("x.rtl.~1~"), "old");
  EXPECT_TRUE(ReadLevelDirectory("x.rtl"));
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"x.rtl", "x.rtl.~1~"}));
}

} // namespace
