// The start-up floors against the real program: in two copies of one data
// directory, `vexlan` (first start, then Quit) and floor_first_start must
// leave byte-identical "wall.bin", "sprite.bin" and "info.bin", and
// floor_warm_start must read back every object the generator defined. The
// console lines of a first and a warm start are exactly those below, and a
// warm start leaves the compiled files as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ReadText;

namespace {

const std::string kBuild = VEXLAN_BUILD_DIR;

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

struct DataSet {
  const char* label;
  std::string make;    // program that writes the set into the folder given after it
  const char* size;    // what follows the folder
  int objectsEach;     // objects per definition file, 0 when not checked
  const char* entries; // the WAD's entry count, as floor_warm_start prints it
};

class FloorTest : public ::testing::TestWithParam<DataSet> {};

TEST_P(FloorTest, FirstStartWritesTheEditorsCatalogueBytes) {
  const DataSet& set = GetParam();
  testing_support::TempDir temp;
  const fs::path source = temp.path() / "set";
  const fs::path editor = temp.path() / "editor";
  const fs::path floor = temp.path() / "floor";
  ASSERT_EQ(RunShell(set.make + " " + Quoted(source) + set.size + " >/dev/null"), 0);
  fs::copy(source, editor, fs::copy_options::recursive);
  fs::copy(source, floor, fs::copy_options::recursive);

  ASSERT_EQ(RunShell("cd " + Quoted(editor) + " && printf 'q\\r' | " + Quoted(kBuild + "/vexlan") +
                     " >output.txt 2>&1"),
            0)
      << ReadText((editor / "output.txt").string());
  const std::string output = ReadText((editor / "output.txt").string());
  const std::string head =
      "Vexlan Editor v1.0\n\nReading initialization file...\nReading wad file...\n";
  const std::string tail = "\nCommand <Help>: q\nThanks for using Vexlan Editor.\n";
  std::string compiled;
  for (const char* name : {"wall", "sprite", "info"}) {
    compiled += std::string("Reading '") + name + ".bin'...\nError opening file '" + name +
                ".bin'.\nCompiling '" + name + ".def'...\n";
  }
  EXPECT_EQ(output, head + compiled + tail);
  ASSERT_EQ(RunShell("cd " + Quoted(floor) + " && " + Quoted(kBuild + "/floor_first_start")), 0);

  for (const char* name : {"wall.bin", "sprite.bin", "info.bin"}) {
    const auto expected = ReadFile((editor / name).string());
    const auto got = ReadFile((floor / name).string());
    // Most objects carry a 16x16 icon: 262 bytes and more per record.
    if (set.objectsEach > 0) {
      EXPECT_GT(expected.size(), 200u * set.objectsEach) << name;
    }
    EXPECT_FALSE(expected.empty()) << name;
    EXPECT_TRUE(expected == got) << name << ": " << got.size() << " bytes from the floor, "
                                 << expected.size() << " from the editor";
  }

  // A warm start reads the three files and writes none of them.
  std::vector<std::vector<uint8_t>> written;
  for (const char* name : {"wall.bin", "sprite.bin", "info.bin"})
    written.push_back(ReadFile((editor / name).string()));
  ASSERT_EQ(RunShell("cd " + Quoted(editor) + " && printf 'q\\r' | " + Quoted(kBuild + "/vexlan") +
                     " >warm-output.txt 2>&1"),
            0);
  EXPECT_EQ(
      ReadText((editor / "warm-output.txt").string()),
      head + "Reading 'wall.bin'...\nReading 'sprite.bin'...\nReading 'info.bin'...\n" + tail);
  size_t k = 0;
  for (const char* name : {"wall.bin", "sprite.bin", "info.bin"})
    EXPECT_TRUE(ReadFile((editor / name).string()) == written[k++]) << name;

  if (set.objectsEach > 0) {
    ASSERT_EQ(RunShell("cd " + Quoted(editor) + " && " + Quoted(kBuild + "/floor_warm_start") +
                       " >warm.txt"),
              0);
    const std::string each = std::to_string(set.objectsEach);
    EXPECT_EQ(
        ReadText((editor / "warm.txt").string()),
        std::string(set.entries) + " entries; " + each + " " + each + " " + each + " objects\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, FloorTest,
    ::testing::Values(DataSet{"demo", Quoted(kBuild + "/vexlan-demo"), "", 0, ""},
                      DataSet{"generated", Quoted(kBuild + "/vexlan-bigdata"), " 60", 60, "192"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
