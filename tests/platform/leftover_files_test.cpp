// Temporary files left by programs that were killed while they saved: which
// names are ours, and that a write into their folder removes exactly those
// whose program has ended.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/pending_files.h"
#include "platform/replacement_file.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::WriteFile;

TEST(TemporaryNames, OnlyTheExactPatternNamesItsOwner) {
  const struct {
    const char* name;
    std::optional<int> owner;
  } cases[] = {
      {"demo.rtl.tmp1234-0", 1234},
      {"wall.bin.tmp7-12", 7},
      {"a.tmp5-0.tmp12-3", 12}, // the target's own name may look like one
      {"x.tmp2147483647-4294967295", 2147483647},
      {"x.tmp2147483648-0", std::nullopt}, // no PID
      {"x.tmp12-4294967296", std::nullopt},
      {"x.tmp0-0", std::nullopt},
      {"x.tmp012-0", std::nullopt},
      {"x.tmp12-01", std::nullopt},
      {"x.tmp12-", std::nullopt},
      {"x.tmp-3", std::nullopt},
      {"x.tmp12", std::nullopt},
      {"x.tmp1a-0", std::nullopt},
      {"x.tmp+1-0", std::nullopt},
      {"x.tmp12-0~", std::nullopt},
      {"x.tmp12-0-1", std::nullopt},
      {"x.TMP12-0", std::nullopt},
      {".tmp12-0", std::nullopt}, // no target name
      {"x.rtl.~1~", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::TemporaryFileOwner(c.name), c.owner) << c.name;
}

// The PID of a process that has certainly ended: a child, waited for.
int EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LeftoverFiles, AWriteRemovesThoseOfEndedProgramsAndKeepsTheRest) {
  testing_support::TempDir dir;
  fs::create_directory("levels");
  const std::string ended = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getppid());
  const std::string own = std::to_string(::getpid());
  const std::vector<std::string> gone = {"demo.rtl.tmp" + ended + "-0",
                                         "wall.bin.tmp" + ended + "-3"};
  std::vector<std::string> kept = {
      "demo.rtl",
      "demo.rtl.tmp" + alive + "-0",     // its program still runs
      "demo.rtl.tmp" + own + "-7",       // this program's own
      "demo.rtl.tmp0" + ended + "-0",    // not our pattern
      "demo.rtl.tmp" + ended + "-0.bak", // not our pattern
      "link.rtl.tmp" + ended + "-0",     // a symbolic link
      "folder.rtl.tmp" + ended + "-0",   // a directory
  };
  for (const std::string& name : gone) WriteFile("levels/" + name, "half a level");
  for (const std::string& name : kept) {
    if (name.starts_with("link")) {
      fs::create_symlink("demo.rtl", "levels/" + name);
    } else if (name.starts_with("folder")) {
      fs::create_directory("levels/" + name);
    } else {
      WriteFile("levels/" + name, "someone's");
    }
  }
  WriteFile("other.rtl.tmp" + ended + "-0", "in another folder");
  ASSERT_TRUE(platform::TakeRemovedLeftovers().empty());

  ReplacementFile file;
  ASSERT_TRUE(file.Create("levels/demo.rtl"));
  file.Discard();

  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Entries("levels"), kept);
  std::vector<std::string> removed = platform::TakeRemovedLeftovers();
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{"levels/" + gone[0], "levels/" + gone[1]}));
  EXPECT_TRUE(platform::TakeRemovedLeftovers().empty()); // each is told once
  EXPECT_TRUE(fs::exists("other.rtl.tmp" + ended + "-0"));

  // In the current folder the name stands alone.
  ASSERT_TRUE(file.Create("new.rtl"));
  file.Discard();
  EXPECT_EQ(platform::TakeRemovedLeftovers(),
            std::vector<std::string>{"other.rtl.tmp" + ended + "-0"});
}

} // namespace
