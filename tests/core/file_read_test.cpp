// Opening files for reading: the open error and its errno.
#include "core/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/test_support.h"

namespace {

TEST(OpenFileForReadingTest, FailuresAreTheOpenErrorWithTheSystemsReason) {
  testing_support::TempDir dir;
  testing_support::WriteFile("plain.txt", std::string("abc"));
  std::filesystem::create_directory("folder");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  const struct {
    const char* name;
    int systemError; // -1: opens
  } cases[] = {
      {"plain.txt", -1},
      {"missing.txt", ENOENT},
      {"folder/missing.txt", ENOENT},
      {"plain.txt/inside", ENOTDIR},
      {"folder", 0}, // no regular file: no call failed
      {"pipe", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errno = EINTR; // an errno left from before is not taken
    const Result<platform::File> file = OpenFileForReading(c.name);
    if (c.systemError < 0) {
      ASSERT_TRUE(file);
      EXPECT_NE(file->get(), nullptr);
      continue;
    }
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().kind, ErrorKind::Open);
    EXPECT_EQ(file.error().file, c.name);
    EXPECT_EQ(file.error().message, std::string("Error opening file '") + c.name + "'.");
    EXPECT_EQ(file.error().systemError, c.systemError);
  }
}

} // namespace
