// The level file builder: levels gathered from several files, each plane
// copied from its own place, the output complete after every level.
#include "level/level_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "core/console.h"
#include "level/level.h"
#include "platform/file.h"
#include "platform/script.h"
#include "tests/support/level_fixture.h"

namespace {

using namespace level_fixture;
using testing_support::ReadFile;
using testing_support::WriteFile;

using LevelBuilderTest = LevelTest;

// Builds `output` from the levels of `sources`, in order.
void Build(const std::string& output, const std::vector<std::string>& sources,
           Backups backups = Backups::kNumbered) {
  LevelFileBuilder builder;
  ASSERT_TRUE(StartLevelFile(builder, output, true, backups));
  for (const std::string& source : sources) ASSERT_TRUE(AddLevelsOf(builder, source)) << source;
  ASSERT_TRUE(FinishLevelFile(builder));
}

// The six orders in which a level's planes can be stored, with and without
// other bytes between them: the output always has walls, sprites and info
// back to back, exactly as a file whose planes lay so from the start.
TEST_F(LevelBuilderTest, PlanesGoBackToBackWhateverOrderTheSourceKeptThem) {
  const std::vector<std::array<int, 3>> orders = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                                  {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  std::vector<FixtureLevel> levels;
  for (size_t n = 0; n < orders.size(); ++n) {
    levels.push_back(MarkedLevel("Order" + std::to_string(n), static_cast<uint8_t>(n + 1)));
  }
  for (const size_t gap : {size_t{0}, size_t{3}}) {
    SCOPED_TRACE("gap " + std::to_string(gap));
    WriteFile("stored.rtl", BuildLevelFileStoring(levels, orders, gap));
    WriteFile("usual.rtl", BuildLevelFile({levels[0], levels[1]}, "RTC"));
    RemoveBackups();
    Build("out.rtl", {"stored.rtl", "usual.rtl"});
    std::vector<FixtureLevel> expected = levels;
    expected.insert(expected.end(), {levels[0], levels[1]});
    EXPECT_EQ(ReadFile("out.rtl"), BuildLevelFile(expected));
  }
  EXPECT_EQ(script::Transcript(), ""); // the builder prints nothing
}

// A failure while a level is copied leaves the levels before it; reading
// failures keep the output going, and the output is a level file after
// every level.
TEST_F(LevelBuilderTest, FailuresAreValuesAndKeepTheLevelsBefore) {
  const FixtureLevel a = MarkedLevel("Alpha", 1), b = MarkedLevel("Beta", 2);
  WriteFile("ab.rtl", BuildLevelFile({a, b}));
  WriteFile("text.txt", "not a level file");
  const Result<LevelDirectory> source = ReadLevelDirectory("ab.rtl");
  ASSERT_TRUE(source);
  LevelSlot pastTheEnd = *source->slots[1];
  pastTheEnd.planeOffset[1] = static_cast<uint32_t>(ReadFile("ab.rtl").size()) - 1;

  const platform::File ab = platform::OpenForReading("ab.rtl").file;
  ASSERT_TRUE(ab);

  LevelFileBuilder builder;
  ASSERT_TRUE(StartLevelFile(builder, "out.rtl", false, Backups::kNone));
  ASSERT_TRUE(AddLevel(builder, ab.get(), "ab.rtl", *source->slots[1]));
  const struct {
    const char* name;
    Result<void> result;
    ErrorKind kind;
    std::string message;
    int systemError;
  } cases[] = {
      {"a plane past the end", AddLevel(builder, ab.get(), "ab.rtl", pastTheEnd), ErrorKind::Read,
       "Error reading from file 'ab.rtl'.", 0},
      {"a missing file", AddLevelsOf(builder, "gone.rtl"), ErrorKind::Open,
       "Error opening file 'gone.rtl'.", ENOENT},
      {"no level file", AddLevelsOf(builder, "text.txt"), ErrorKind::Format, "Invalid file format.",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.result);
    EXPECT_EQ(c.result.error().kind, c.kind);
    EXPECT_EQ(c.result.error().message, c.message);
    EXPECT_EQ(c.result.error().systemError, c.systemError);
  }
  ASSERT_TRUE(AddLevel(builder, ab.get(), "ab.rtl", *source->slots[0]));
  EXPECT_EQ(builder.levels, 2);
  ASSERT_TRUE(FinishLevelFile(builder));
  EXPECT_EQ(ReadFile("out.rtl"), BuildLevelFile({b, a}, "RTC"));
  EXPECT_EQ(script::Transcript(), "");

  // The output cannot be made.
  WriteFile("blocker", "x");
  LevelFileBuilder blocked;
  const Result<void> started = StartLevelFile(blocked, "blocker/out.rtl", true);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().message, "Error opening file 'blocker/out.rtl'.");
}

// The 101st level is refused, whichever way it comes; the output keeps the
// first 100. Backups follow the builder's setting.
TEST_F(LevelBuilderTest, OneHundredLevelsAtMostAndBackupsOnRequest) {
  std::vector<FixtureLevel> hundred;
  for (int n = 0; n < kLevelSlots; ++n) {
    hundred.push_back(MarkedLevel("L" + std::to_string(n), static_cast<uint8_t>(n)));
  }
  std::vector<FixtureLevel> first(hundred.begin(), hundred.begin() + 99);
  WriteFile("first.rtl", BuildLevelFile(first));
  WriteFile("two.rtl", BuildLevelFile({hundred[99], MarkedLevel("over", 200)}));
  const Result<LevelDirectory> two = ReadLevelDirectory("two.rtl");
  ASSERT_TRUE(two);

  for (const Backups backups : {Backups::kNumbered, Backups::kNone}) {
    RemoveBackups();
    WriteFile("out.rtl", "old");
    LevelFileBuilder builder;
    ASSERT_TRUE(StartLevelFile(builder, "out.rtl", true, backups));
    ASSERT_TRUE(AddLevelsOf(builder, "first.rtl"));
    EXPECT_FALSE(LevelFileFull(builder));
    const Result<void> over = AddLevelsOf(builder, "two.rtl");
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, kTooManyLevels);
    EXPECT_TRUE(LevelFileFull(builder));
    const platform::File twoFile = platform::OpenForReading("two.rtl").file;
    const Result<void> again = AddLevel(builder, twoFile.get(), "two.rtl", *two->slots[0]);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, kTooManyLevels);
    ASSERT_TRUE(FinishLevelFile(builder));
    EXPECT_EQ(ReadFile("out.rtl"), BuildLevelFile(hundred));
    if (backups == Backups::kNumbered) {
      EXPECT_EQ(DirectoryEntries(),
                (std::vector<std::string>{"first.rtl", "out.rtl", "out.rtl.~1~", "two.rtl"}));
    } else {
      EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"first.rtl", "out.rtl", "two.rtl"}));
    }
  }
}

// A write that fails removes the new file: the target stays as it was, and
// so it stays after FinishLevelFile.
TEST_F(LevelBuilderTest, AFailedWriteLeavesTheTarget) {
  FixtureLevel big = MarkedLevel("Big", 1);
  for (auto& plane : big.data) plane.resize(10000, 7);
  WriteFile("big.rtl", BuildLevelFile({big}));
  const std::vector<uint8_t> old = BuildLevelFile({MarkedLevel("Old", 9)});
  WriteFile("out.rtl", old);
  bool finished = false;
  const std::string said = RunWithFileSizeLimit(
      kLevelDataStart + 100,
      [] {
        LevelFileBuilder builder;
        if (!StartLevelFile(builder, "out.rtl", true)) return;
        const Result<void> added = AddLevelsOf(builder, "big.rtl");
        const Result<void> done = FinishLevelFile(builder);
        PrintLine(added ? "added" : added.error().message);
        PrintLine(done ? "done" : done.error().message);
      },
      finished);
  EXPECT_TRUE(finished);
  EXPECT_EQ(said, "Error writing to file 'out.rtl'.\nError writing to file 'out.rtl'.\n");
  EXPECT_EQ(ReadFile("out.rtl"), old);
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"big.rtl", "out.rtl"}));
}

} // namespace
