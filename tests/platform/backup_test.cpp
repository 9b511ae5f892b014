// Numbered backups: which names beside a file are ours, what number the
// next backup takes and that the newest ten are kept whatever else lies
// beside the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/replacement_file.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Two table-driven tests cover backup names and pruning. The first feeds names straight to
// ParseBackupNumber. The second lays out a directory, runs one Save through ReplacementFile and
// compares the whole listing with the names that should remain. It then reads contents back, so a
// backup with the right name but the wrong bytes fails as well.
struct NameCase {
  const char* name;
  std::optional<uint32_t> number; // none: not one of our backups of "x.rtl"
};

// Each number has one accepted spelling: a lenient parser would read "07", "+7" and " 7" as 7 too.
// "x.rtl.~7~.~8~" is refused because it is a backup of "x.rtl.~7~", not of "x.rtl".
TEST(BackupNames, OnlyPlainNumbersOfAtMostNineDigitsAreOurs) {
  const NameCase cases[] = {
      {"x.rtl.~1~", 1u},
      {"x.rtl.~42~", 42u},
      {"x.rtl.~999999999~", 999'999'999u},
      {"x.rtl.~1000000000~", std::nullopt}, // ten digits
      {"x.rtl.~999999999999999999~", std::nullopt},
      {"x.rtl.~99999999999999999999999~", std::nullopt}, // beyond 64 bits
      {"x.rtl.~0~", std::nullopt},
      {"x.rtl.~07~", std::nullopt},
      {"x.rtl.~+7~", std::nullopt},
      {"x.rtl.~-7~", std::nullopt},
      {"x.rtl.~ 7~", std::nullopt},
      {"x.rtl.~7a~", std::nullopt},
      {"x.rtl.~~", std::nullopt},
      {"x.rtl.~", std::nullopt},
      {"x.rtl.~~~", std::nullopt},
      {"x.rtl.~7", std::nullopt},
      {"x.rtl~7~", std::nullopt},
      {"x.rtl", std::nullopt},
      {"y.rtl.~7~", std::nullopt},
      {"xx.rtl.~7~", std::nullopt},
      {"x.rtl.~7~.~8~", std::nullopt},
      {"x.rtl.~old~", std::nullopt},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(ParseBackupNumber("x.rtl", c.name), c.number) << c.name;
  }
}

// Directory iteration has no fixed order, so the names are sorted. The order is textual, "~10~"
// before "~2~", and the expected list is sorted the same way.
std::vector<std::string> DirectoryEntries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A failed ASSERT returns from Save only; the calling test goes on to its own checks.
void Save(const std::string& contents) {
  ReplacementFile file;
  ASSERT_TRUE(file.Create("x.rtl"));
  const std::vector<uint8_t> bytes(contents.begin(), contents.end());
  ASSERT_TRUE(file.WriteAt(0, bytes));
  ASSERT_TRUE(file.Commit());
}

// Both number lists must ascend, since the test takes back() as the highest number.
struct PruneCase {
  const char* what;
  std::vector<uint32_t> ours;          // our backups beside the file before the save
  std::vector<std::string> strangers;  // other names beside it, left alone
  std::vector<uint32_t> keptAfterSave; // our backups after one more save
};

TEST(Backups, TheNewestTenOfOursAreKeptWhateverLiesBeside) {
  // Both ends are included: range(4, 13) gives ten numbers.
  auto range = [](uint32_t first, uint32_t last) {
    std::vector<uint32_t> numbers;
    for (uint32_t n = first; n <= last; ++n) numbers.push_back(n);
    return numbers;
  };
  const std::vector<std::string> strays = {"x.rtl.~999999999999999999~",
                                           "x.rtl.~1000000000~",
                                           "x.rtl.~0~",
                                           "x.rtl.~007~",
                                           "x.rtl.~old~",
                                           "x.rtl.~+99~"};
  // With 1 to 12 present the save adds 13, and the newest ten of those thirteen are 4 to 13.
  const PruneCase cases[] = {
      {"no backups yet", {}, {}, {1}},
      {"ten: the oldest goes", range(1, 10), {}, range(2, 11)},
      {"a 19-digit stray neither counts nor stops the pruning",
       range(1, 12),
       {"x.rtl.~999999999999999999~"},
       range(4, 13)},
      {"every kind of stray beside a full set", range(5, 14), strays, range(6, 15)},
      {"strays alone: numbering starts at 1", {}, strays, {1}},
      {"a gap: the next follows the highest", {2, 40}, {}, {2, 40, 41}},
      {"the highest nine-digit number is taken", {999'999'998}, {}, {999'999'998, 999'999'999}},
      {"past nine digits no backup is made", {999'999'999}, {"x.rtl.~1000000000~"}, {999'999'999}},
  };
  for (const PruneCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    testing_support::WriteFile("x.rtl", "current");
    // Every old backup gets a text other than "current", so the new backup can be told from them.
    for (const uint32_t n : c.ours) {
      testing_support::WriteFile("x.rtl.~" + std::to_string(n) + "~", "old " + std::to_string(n));
    }
    for (const std::string& name : c.strangers) testing_support::WriteFile(name, "stranger");
    Save("new");

    std::vector<std::string> expected = {"x.rtl"};
    for (const uint32_t n : c.keptAfterSave)
      expected.push_back("x.rtl.~" + std::to_string(n) + "~");
    expected.insert(expected.end(), c.strangers.begin(), c.strangers.end());
    std::sort(expected.begin(), expected.end());
    // The match is exact, so a working file left behind by the save would fail here as well.
    EXPECT_EQ(DirectoryEntries(), expected);
    EXPECT_EQ(testing_support::ReadText("x.rtl"), "new");
    // A new highest number means a backup was made: {2, 40} becomes {2, 40, 41}, and 41 differs
    // from 40. With 999999999 already taken the last number stays the same, and there is no new
    // backup to read.
    const bool backedUp = c.ours.empty() || c.keptAfterSave.back() != c.ours.back();
    if (backedUp) {
      EXPECT_EQ(testing_support::ReadText("x.rtl.~" + std::to_string(c.keptAfterSave.back()) + "~"),
                "current");
    }
    // The listing proves only that the names survived; this shows they were not overwritten.
    for (const std::string& name : c.strangers) {
      EXPECT_EQ(testing_support::ReadText(name), "stranger") << name;
    }
  }
}

} // namespace
