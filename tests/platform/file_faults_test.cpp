// Each file call of a replacement failing at each of its steps: the target
// keeps its old bytes and no temporary file or stray backup is left, or the
// call was one the replacement recovers from and the new bytes are in place.
#include "platform/file_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/replacement_file.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::FileCall;
using testing_support::ReadText;

std::vector<std::string> DirectoryEntries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Replaces out.rtl with two writes; the errno of the step that failed, or
// 0 when the replacement was made.
int Replace() {
  static const std::string kFirst = "new head ", kSecond = "new tail";
  const auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  ReplacementFile file;
  platform::FileResult result = file.Create("out.rtl");
  if (result) result = file.WriteAt(0, bytes(kFirst));
  if (result) result = file.WriteAt(kFirst.size(), bytes(kSecond));
  if (result) result = file.Commit();
  return result ? 0 : result.systemError();
}

struct CallCase {
  FileCall call;
  const char* name;
  int systemError;
  bool recoverable; // the replacement may go another way round a failure
};

class FileFaultsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ReplacementFile::AllowUnnamedFiles(GetParam()); }
  void TearDown() override {
    platform::ClearFileFaults();
    ReplacementFile::AllowUnnamedFiles(true);
  }
  testing_support::TempDir dir_;
};

TEST_P(FileFaultsTest, EachCallFailingAtEachStepLeavesTheOldFile) {
  const CallCase calls[] = {
      {FileCall::kOpen, "open", EMFILE, true}, // an unnamed file falls back to a named one
      {FileCall::kWrite, "write", ENOSPC, false},
      {FileCall::kSync, "sync", EIO, false},
      {FileCall::kRename, "rename", EXDEV, false},
      {FileCall::kLink, "link", EMLINK, true}, // a backup is then made by a rename
  };
  for (const bool hadFile : {false, true}) {
    for (const CallCase& c : calls) {
      // A clean run counts the calls of this kind that a replacement makes.
      for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
      if (hadFile) testing_support::WriteFile("out.rtl", "old");
      platform::ClearFileFaults();
      ASSERT_EQ(Replace(), 0);
      const int steps = platform::FileCallCount(c.call);
      // With no old file, an unnamed file is linked straight under the
      // target's name (no rename) and a named temporary is renamed (no link).
      const bool unnamed = GetParam();
      const bool skipped = !hadFile && ((c.call == FileCall::kRename && unnamed) ||
                                        (c.call == FileCall::kLink && !unnamed));
      EXPECT_EQ(steps > 0, !skipped) << c.name;
      for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(step) + " of " +
                     std::to_string(steps) + (hadFile ? ", old file" : ", no file"));
        for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
        if (hadFile) testing_support::WriteFile("out.rtl", "old");
        const std::vector<std::string> before = DirectoryEntries();
        platform::ClearFileFaults();
        platform::FailFileCall(c.call, step, c.systemError);
        const int failure = Replace();
        if (failure == 0) {
          EXPECT_TRUE(c.recoverable) << "the failed call went unnoticed";
          EXPECT_EQ(ReadText("out.rtl"), "new head new tail");
          const std::vector<std::string> expected =
              hadFile ? std::vector<std::string>{"out.rtl", "out.rtl.~1~"}
                      : std::vector<std::string>{"out.rtl"};
          EXPECT_EQ(DirectoryEntries(), expected);
          if (hadFile) {
            EXPECT_EQ(ReadText("out.rtl.~1~"), "old");
          }
        } else {
          EXPECT_EQ(failure, c.systemError);
          EXPECT_EQ(DirectoryEntries(), before);
          if (hadFile) {
            EXPECT_EQ(ReadText("out.rtl"), "old");
          }
        }
      }
    }
  }
}

// The countdown: only the armed call fails, the ones before and after it
// are made, and reading files goes through the same opens.
TEST(FileFaults, OnlyTheNthCallFails) {
  testing_support::TempDir dir;
  testing_support::WriteFile("in.bin", "x");
  platform::ClearFileFaults();
  platform::FailFileCall(FileCall::kOpen, 2, EACCES);
  EXPECT_TRUE(platform::OpenForReading("in.bin"));
  const platform::OpenedFile refused = platform::OpenForReading("in.bin");
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.systemError, EACCES);
  EXPECT_TRUE(platform::OpenForReading("in.bin"));
  EXPECT_EQ(platform::FileCallCount(FileCall::kOpen), 3);
  platform::ClearFileFaults();
}

INSTANTIATE_TEST_SUITE_P(UnnamedAndNamed, FileFaultsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnnamedFile" : "NamedTemporary";
                         });

} // namespace
