// The catalogue writer under real faults: a failed write leaves no
// compiled file, or the earlier one as it was, and never a cut one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "objects/objects.h"
#include "platform/file_faults.h"
#include "platform/script.h"
#include "tests/support/result_value.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

class CatalogueWriteFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetAll(); }
  testing_support::TempDir dir_;
};

// `count` objects with an icon and a name: 270 bytes each.
ObjectCatalogue IconCatalogue(int count) {
  ObjectCatalogue catalogue;
  for (int n = 0; n < count; ++n) {
    ObjectDef& object = catalogue.objects.emplace_back();
    object.id = static_cast<uint16_t>(n + 1);
    SetObjectIcon(catalogue, object, 16, 16, NewImage(16, 16)->pixels);
    SetObjectName(catalogue, object, "Obj" + std::to_string(n % 10) + "x");
  }
  return catalogue;
}

std::vector<std::string> EntriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs WriteCatalogue in a child whose files may not grow beyond `limit`
// bytes (SIGXFSZ ignored); the child's exit code tells the result: 0 for
// a write reported as failed with the write error, 1 otherwise.
int WriteUnderFileSizeLimit(rlim_t limit, const ObjectCatalogue& catalogue) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    const Result<void> written = WriteCatalogue("wall.bin", &catalogue);
    ::_exit(FailedWith(written, ErrorKind::Write, "wall.bin", "Error writing to file 'wall.bin'.")
                ? 0
                : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A full disk met by the write, or only by the sync that flushes it.
TEST_F(CatalogueWriteFaultsTest, AFullDiskLeavesNoCutFile) {
  fs::create_directory("disk");
  const ObjectCatalogue catalogue = IconCatalogue(100); // 27,000 bytes
  const std::vector<uint8_t> earlier = {1, 0, 0, 0, 0, 0, 0, 0};
  for (const bool hadFile : {false, true}) {
    for (const platform::FileCall call : {platform::FileCall::kWrite, platform::FileCall::kSync}) {
      SCOPED_TRACE(std::string(hadFile ? "earlier file, " : "no file, ") +
                   (call == platform::FileCall::kWrite ? "the write fails" : "the sync fails"));
      fs::remove("disk/wall.bin");
      if (hadFile) WriteFile("disk/wall.bin", earlier);
      platform::ClearFileFaults();
      platform::FailFileCall(call, 1, ENOSPC);
      const Result<void> written = WriteCatalogue("disk/wall.bin", &catalogue);
      platform::ClearFileFaults();
      EXPECT_TRUE(FailedWith(written, ErrorKind::Write, "disk/wall.bin",
                             "Error writing to file 'disk/wall.bin'."));
      EXPECT_EQ(written.error().systemError, ENOSPC);
      if (hadFile) {
        EXPECT_EQ(ReadFile("disk/wall.bin"), earlier);
        EXPECT_EQ(EntriesOf("disk"), (std::vector<std::string>{"wall.bin"}));
      } else {
        EXPECT_TRUE(EntriesOf("disk").empty());
      }
    }
  }
  // With room, the file is replaced and no backup of it is kept.
  EXPECT_TRUE(WriteCatalogue("disk/wall.bin", &catalogue));
  EXPECT_EQ(fs::file_size("disk/wall.bin"), 27000u);
  EXPECT_EQ(EntriesOf("disk"), std::vector<std::string>{"wall.bin"});
}

TEST_F(CatalogueWriteFaultsTest, TheFileSizeLimitLeavesNoCutFile) {
  const ObjectCatalogue catalogue = IconCatalogue(100);
  for (const rlim_t limit : {rlim_t{0}, rlim_t{270 * 3 + 5}, rlim_t{26999}}) {
    SCOPED_TRACE(limit);
    fs::remove("wall.bin");
    EXPECT_EQ(WriteUnderFileSizeLimit(limit, catalogue), 0);
    EXPECT_TRUE(fs::is_empty(".")) << "a compiled file or a temporary one was left";
  }
  WriteFile("wall.bin", "earlier");
  EXPECT_EQ(WriteUnderFileSizeLimit(1000, catalogue), 0);
  EXPECT_EQ(testing_support::ReadText("wall.bin"), "earlier");
  EXPECT_EQ(EntriesOf("."), std::vector<std::string>{"wall.bin"});
}

} // namespace
