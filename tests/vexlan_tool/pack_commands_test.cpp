// The pack commands of vexlan-tool on small level files: each change laid
// out as Built lays out a file, with its backup; each failure one error line,
// its exit code and the file as it was; diff's lines and exit codes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/file_lock.h"
#include "programs/vexlan-tool/tool.h"
#include "tests/support/level_fixture.h"
#include "tests/support/test_support.h"
#include "tests/vexlan_tool/tool_fixture.h"

namespace {

using namespace level_fixture;
using testing_support::ReadFile;
using testing_support::WriteFile;

using tool_fixture::Tool;
using tool_fixture::ToolRun;

// Each test starts with Alpha, Beta and Gamma in pack.rtl and Extra and Yonder in src.rtl. A pack
// that a command rewrote is compared with BuildLevelFile's layout, one it must not touch with
// original_, so the two layouts have to differ.
class PackCommandTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // The pack's levels stored out of slot order with bytes between them.
    WriteFile("pack.rtl", original_);
    // A combat file, so that levels taken from it show whether its kind slips into a game pack or
    // a game build.
    WriteFile("src.rtl", BuildLevelFile({x_, y_}, "RTC"));
  }
  // Settings that make combat level files.
  static void CombatSettings() { WriteFile("vexlan.ini", "\"CreateGameLevels\" \"0\"\n"); }

  const FixtureLevel a_ = MarkedLevel("Alpha", 1, -5), b_ = MarkedLevel("Beta", 2, 9),
                     c_ = MarkedLevel("Gamma", 3, 0), x_ = MarkedLevel("Extra", 4, 77),
                     y_ = MarkedLevel("Yonder", 5, 1), none_ = EmptySlot();
  // Has to stay below a_, b_ and c_, because members are initialised in order of declaration and
  // this one reads all three.
  const std::vector<uint8_t> original_ =
      BuildLevelFileStoring({a_, b_, c_}, {{2, 0, 1}, {1, 2, 0}, {0, 1, 2}}, 3);
};

// A level as import reads it: the name and three planes of zeros.
std::string LevelJsonOf(const std::string& name) {
  // The first zero is written here and the loop adds the others with their commas, giving
  // kPlaneSide values and no trailing comma. The plane is joined from rows the same way.
  std::string row = "[0";
  for (int x = 1; x < kPlaneSide; ++x) row += ",0";
  row += "]";
  std::string plane = "[" + row;
  for (int y = 1; y < kPlaneSide; ++y) plane += "," + row;
  plane += "]";
  // The name goes in unescaped, so callers must pass one without quotes, backslashes or control
  // characters.
  return "{\"name\": \"" + name + "\", \"walls\": " + plane + ", \"sprites\": " + plane +
         ", \"info\": " + plane + "}";
}

FixtureLevel Renamed(FixtureLevel level, const std::string& name) {
  level.name = name;
  return level;
}

TEST_F(PackCommandTest, EachCommandWritesTheLayoutOfBuiltWithABackup) {
  // The cases fix these rules: put without a selector takes the source's first level; a selector
  // is a slot or a name whose case may differ. A put past the end fills the gap with empty slots.
  // remove leaves a hole at 0 but drops the empty slot at the end. move shifts the levels between,
  // so 0 to 2 turns a, b, c into b, c, a.
  const struct {
    std::vector<std::string> arguments;
    std::vector<FixtureLevel> expected;
  } cases[] = {
      {{"put", "pack.rtl", "1", "src.rtl"}, {a_, x_, c_}},
      {{"put", "pack.rtl", "5", "src.rtl", "1"}, {a_, b_, c_, none_, none_, y_}},
      {{"put", "pack.rtl", "0", "src.rtl", "yonder"}, {y_, b_, c_}},
      {{"put", "pack.rtl", "3", "pack.rtl", "Alpha"}, {a_, b_, c_, a_}},
      {{"remove", "pack.rtl", "0", "2"}, {none_, b_}},
      {{"move", "pack.rtl", "0", "2"}, {b_, c_, a_}},
      {{"move", "pack.rtl", "2", "0"}, {c_, a_, b_}},
      {{"move", "pack.rtl", "1", "99"},
       [&] {
         // 99 is the last slot, hence 100 entries. Lifting Beta out of slot 1 lets Gamma slide
         // from 2 to 1, and the slots between it and 99 stay empty.
         std::vector<FixtureLevel> levels(100, none_);
         levels[0] = a_, levels[1] = c_, levels[99] = b_;
         return levels;
       }()},
      {{"rename", "pack.rtl", "1", "Beta two"}, {a_, Renamed(b_, "Beta two"), c_}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[2]);
    // An older backup would hold the same original_ bytes, so without this the check of
    // pack.rtl.~1~ could pass on a file left by the case before.
    RemoveBackups();
    WriteFile("pack.rtl", original_);
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile("pack.rtl"), BuildLevelFile(c.expected)) << "a game pack stays one";
    EXPECT_EQ(ReadFile("pack.rtl.~1~"), original_);
  }
}

// build gathers as Built does; put makes a missing pack; both take the kind
// from vexlan.ini of the current directory or of -C DIR.
TEST_F(PackCommandTest, BuildAndANewPackTakeTheKindOfTheSettings) {
  // With no combat setting written yet the output is a game file, although src.rtl is combat.
  // Levels follow the order of the arguments, and a source named twice contributes twice.
  ToolRun run = Tool({"build", "out.rtl", "src.rtl", "pack.rtl", "src.rtl"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadFile("out.rtl"), BuildLevelFile({x_, y_, a_, b_, c_, x_, y_}, "RTL"));
  CombatSettings();
  run = Tool({"build", "out.rtl", "pack.rtl"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadFile("out.rtl"), BuildLevelFile({a_, b_, c_}, "RTC"));
  EXPECT_EQ(ReadFile("out.rtl.~1~"), BuildLevelFile({x_, y_, a_, b_, c_, x_, y_}, "RTL"));
  run = Tool({"put", "new.rtl", "2", "pack.rtl", "Beta"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadFile("new.rtl"), BuildLevelFile({none_, none_, b_}, "RTC"));

  // The two settings files disagree, combat here and game in sub, so an RTL result shows that -C
  // decides which one is read. The output path is taken from sub too.
  std::filesystem::create_directory("sub");
  WriteFile("sub/vexlan.ini", "\"CreateGameLevels\" \"1\"\n");
  std::filesystem::copy_file("pack.rtl", "sub/pack.rtl");
  run = Tool({"-C", "sub", "build", "built.rtl", "pack.rtl"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadFile("sub/built.rtl"), BuildLevelFile({a_, b_, c_}, "RTL"));
}

TEST_F(PackCommandTest, AFailureIsOneLineAndLeavesTheFiles) {
  WriteFile("text.rtl", "not a level file");
  std::vector<uint8_t> damaged = BuildLevelFile({x_});
  damaged.resize(damaged.size() - 1);
  WriteFile("damaged.rtl", damaged);
  const std::vector<uint8_t> older = BuildLevelFile({y_});
  WriteFile("out.rtl", older);
  // Code 2 means that the arguments are wrong in themselves, such as slot 100 or a name of 24
  // bytes; code 1 means that a file or a level in it failed. Where remove gets two slots or build
  // two sources, the first is good, so those cases also show that nothing is done halfway.
  const struct {
    std::vector<std::string> arguments;
    int code;
    std::string error;
  } cases[] = {
      {{"put", "pack.rtl", "100", "src.rtl"}, 2, "'100' is no slot number from 0 to 99"},
      {{"put", "pack.rtl", "x", "src.rtl"}, 2, "'x' is no slot number"},
      {{"put", "pack.rtl", "1"}, 2, "wrong number of arguments for put"},
      {{"put", "pack.rtl", "1", "gone.rtl"}, 1, "gone.rtl: "},
      {{"put", "pack.rtl", "1", "src.rtl", "Nothing"}, 1, "src.rtl: no level 'Nothing'"},
      {{"put", "pack.rtl", "1", "damaged.rtl"}, 1, "damaged.rtl: cut short or damaged"},
      {{"put", "text.rtl", "1", "src.rtl"},
       1,
       "text.rtl: not a level file (Invalid file format); --force replaces it"},
      {{"remove", "pack.rtl", "1", "7"}, 1, "pack.rtl: slot 7 is empty"},
      {{"remove", "pack.rtl"}, 2, "wrong number of arguments for remove"},
      {{"remove", "pack.rtl", "1a"}, 2, "'1a' is no slot number"},
      {{"move", "pack.rtl", "0"}, 2, "wrong number of arguments for move"},
      {{"move", "pack.rtl", "0", "123"}, 2, "'123' is no slot number"},
      {{"move", "gone.rtl", "0", "1"}, 1, "gone.rtl: "},
      {{"rename", "pack.rtl", "1", ""}, 2, "a level name has 1 to 23 bytes"},
      {{"rename", "pack.rtl", "1", std::string(24, 'n')}, 2, "a level name has 1 to 23 bytes"},
      {{"rename", "pack.rtl", "9", "Name"}, 1, "pack.rtl: slot 9 is empty"},
      {{"build", "out.rtl", "src.rtl", "gone.rtl"}, 1, "gone.rtl: "},
      {{"build", "out.rtl", "src.rtl", "damaged.rtl"}, 1, "damaged.rtl: cut short or damaged"},
      {{"build", "out.rtl"}, 2, "wrong number of arguments for build"},
  };
  const std::vector<std::string> files = DirectoryEntries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + (c.arguments.size() > 2 ? c.arguments[2] : ""));
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("vexlan-tool: ")) << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadFile("pack.rtl"), original_);
    EXPECT_EQ(ReadFile("out.rtl"), older);
    EXPECT_EQ(DirectoryEntries(), files) << "no backup, no new file";
  }
}

// A level file is written over a file that is none (text, a level file cut
// short inside its directory, an empty file) only with --force; build
// leaves an existing output as it was when its sources hold no level.
TEST_F(PackCommandTest, NoLevelFileIsReplacedWithoutForce) {
  std::vector<uint8_t> cut = BuildLevelFile({x_});
  cut.resize(3000);
  WriteFile("level.json", LevelJsonOf("Imported"));
  WriteFile("empty.rtl", BuildLevelFile({}));
  // An empty written means that the bytes are not compared; for import the test checks instead
  // that the output reads as a level file.
  const struct {
    std::vector<std::string> arguments;
    std::vector<uint8_t> written; // what the file holds after --force
  } cases[] = {
      {{"put", "out.dat", "2", "src.rtl"}, BuildLevelFile({none_, none_, x_})},
      {{"build", "out.dat", "src.rtl"}, BuildLevelFile({x_, y_})},
      {{"import", "level.json", "-o", "out.dat"}, {}},
  };
  for (const auto& contents : {std::vector<uint8_t>{'t', 'e', 'x', 't'}, cut, {}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.arguments[0] + " over " + std::to_string(contents.size()) + " bytes");
      // The forced run of the case before leaves a backup, which would break the check that a
      // refusal makes none.
      RemoveBackups();
      WriteFile("out.dat", contents);
      const ToolRun refused = Tool(c.arguments);
      EXPECT_EQ(refused.code, 1);
      EXPECT_TRUE(refused.err.starts_with("vexlan-tool: out.dat: not a level file ("))
          << refused.err;
      EXPECT_TRUE(refused.err.ends_with("); --force replaces it\n")) << refused.err;
      EXPECT_EQ(ReadFile("out.dat"), contents);
      EXPECT_FALSE(std::filesystem::exists("out.dat.~1~"));

      std::vector<std::string> forced = c.arguments;
      forced.push_back("--force");
      const ToolRun run = Tool(forced);
      EXPECT_EQ(run.code, 0) << run.err;
      if (!c.written.empty()) {
        EXPECT_EQ(ReadFile("out.dat"), c.written);
      }
      const Result<LevelDirectory> directory = ReadLevelDirectory("out.dat");
      EXPECT_TRUE(directory) << "a level file now";
      EXPECT_EQ(ReadFile("out.dat.~1~"), contents);
    }
  }

  // Sources without a level leave an existing output as it was, and make
  // a new one of no level.
  WriteFile("out.rtl", original_);
  const ToolRun kept = Tool({"build", "out.rtl", "empty.rtl"});
  EXPECT_EQ(kept.code, 1);
  EXPECT_EQ(kept.err, "vexlan-tool: out.rtl: no level given; it is left as it was\n");
  EXPECT_EQ(ReadFile("out.rtl"), original_);
  EXPECT_FALSE(std::filesystem::exists("out.rtl.~1~"));
  // Here there is no older output to lose, so the same empty source succeeds and gives a level
  // file without levels.
  const ToolRun fresh = Tool({"build", "fresh.rtl", "empty.rtl"});
  EXPECT_EQ(fresh.code, 0) << fresh.err;
  EXPECT_EQ(ReadFile("fresh.rtl"), BuildLevelFile({}));
}

// While another program holds the pack's lock, every change waits, says so
// once, and gives up with the files as they were.
TEST_F(PackCommandTest, AChangeWaitsForAnotherProgramsLockAndGivesUp) {
  const ShortLockWaits waits;
  platform::FileLock other;
  // The test itself plays the other program. It asserts, because without the lock the commands
  // below would go through and change the pack.
  ASSERT_EQ(other.TakeWithin("pack.rtl", std::chrono::milliseconds{0}),
            platform::LockState::kLocked);
  WriteFile("level.json", LevelJsonOf("Imported"));
  const std::vector<std::vector<std::string>> changes = {
      {"put", "pack.rtl", "1", "src.rtl"},
      {"remove", "pack.rtl", "0"},
      {"move", "pack.rtl", "0", "2"},
      {"rename", "pack.rtl", "0", "New"},
      {"build", "pack.rtl", "src.rtl"},
      {"import", "level.json", "-o", "pack.rtl"},
      {"replace", "pack.rtl", "0", "walls", "1", "2"},
  };
  // Listed while the lock is held, so that a file the lock may keep beside the pack counts as
  // expected.
  const std::vector<std::string> files = DirectoryEntries();
  for (const auto& arguments : changes) {
    SCOPED_TRACE(arguments[0]);
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err,
              "vexlan-tool: Waiting for 'pack.rtl', which another program is changing...\n"
              "vexlan-tool: pack.rtl: being changed by another program; nothing was written\n");
    EXPECT_EQ(ReadFile("pack.rtl"), original_);
    EXPECT_EQ(DirectoryEntries(), files);
  }
  // Shows that the lock alone stood in the way: the first command, unchanged, now succeeds without
  // the waiting message.
  other.Release();
  const ToolRun run = Tool(changes[0]);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile("pack.rtl"), BuildLevelFile({a_, x_, c_}));
}

TEST_F(PackCommandTest, DiffPrintsOneLinePerDifference) {
  FixtureLevel renamed = Renamed(b_, "Be\"ta\x01");
  renamed.flags = -9;
  // Against the pack, slot 2 is empty here and slot 3 lies past the pack's end, which diff reports
  // as an empty slot on that side.
  WriteFile("other.rtl", BuildLevelFile({a_, renamed, none_, x_}));
  // The same levels as pack.rtl in another layout: diff has to find no difference, since it
  // compares levels and not bytes.
  WriteFile("same.rtl", BuildLevelFile({a_, b_, c_}));
  // UTF-8 names shown as they are; other bytes, C1 controls and \ escaped.
  WriteFile("utf8.rtl", BuildLevelFile({a_,
                                        Renamed(b_,
                                                "\xC3\x9C"
                                                "ber\\\xDC\xC2\x85"),
                                        c_}));
  // A cell apart: walls (3, 1) 7 instead of 0.
  FixtureLevel plain = UniformLevel("Plain", 0);
  WriteFile("plain.rtl", BuildLevelFile({plain}, "RTC"));
  plain.data[0].clear();
  // Plain words without a run. After 131 zeros the 7 lands at index 131 = 1 * 128 + 3, which is
  // column 3 of row 1. The cells after the last word count as 0, so no other cell differs.
  for (int i = 0; i < 131; ++i) PutU16(plain.data[0], 0);
  PutU16(plain.data[0], 7);
  WriteFile("cell.rtl", BuildLevelFile({plain}));
  // The literals break after \x9C because a hex escape runs on over hex digits and would take in
  // the b and e of "ber".
  const struct {
    const char* a;
    const char* b;
    int code;
    std::string out;
  } cases[] = {
      {"pack.rtl", "same.rtl", 0, ""},
      {"pack.rtl", "other.rtl", 1,
       "1 name \"Beta\" \"Be\\\"ta\\x01\"\n1 flags 9 -9\n2 slot used empty\n3 slot empty used\n"},
      {"plain.rtl", "cell.rtl", 1, "kind combat game\n0 walls 3 1 0 7\n"},
      {"pack.rtl", "utf8.rtl", 1,
       "1 name \"Beta\" \"\xC3\x9C"
       "ber\\\\\\xDC\\xC2\\x85\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.b);
    const ToolRun run = Tool({"diff", c.a, c.b});
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  // diff uses 1 for differences found, so a file it cannot read gives 2, where put, move and build
  // give 1.
  const ToolRun trouble = Tool({"diff", "pack.rtl", "gone.rtl"});
  EXPECT_EQ(trouble.code, 2);
  EXPECT_EQ(trouble.out, "");
  EXPECT_TRUE(trouble.err.starts_with("vexlan-tool: gone.rtl: ")) << trouble.err;
}

// FILE:SLOT compares one level with one: a file of one level against the
// slot of the pack it came from, either way round; a name that is a file
// stays a file. -L names the two sides first, as diff -u does.
TEST_F(PackCommandTest, DiffComparesASlotWithALevelAndNamesTheSides) {
  // Beta sits in slot 0 here and in slot 1 of the pack, so a clean diff shows that the slot
  // numbers themselves are not compared.
  WriteFile("beta.rtl", BuildLevelFile({b_}));
  WriteFile("beta2.rtl", BuildLevelFile({Renamed(b_, "Beta 2")}));
  WriteFile("copy.rtl:1", original_); // a file whose name looks like FILE:SLOT
  const std::string renamed = "1 name \"Beta\" \"Beta 2\"\n";
  // A difference line carries the slot of the first side: 1 for pack.rtl:1, 0 for beta2.rtl:0.
  // Labels print a header only if something differs, and a single label names the first side while
  // the second keeps its file name.
  const struct {
    std::vector<std::string> arguments;
    int code;
    std::string out;
    std::string err; // its beginning
  } cases[] = {
      {{"diff", "beta.rtl", "pack.rtl:1"}, 0, "", ""},
      {{"diff", "pack.rtl:01", "beta.rtl"}, 0, "", ""},
      {{"diff", "pack.rtl:1", "beta2.rtl"}, 1, renamed, ""},
      {{"diff", "beta2.rtl:0", "pack.rtl:1"}, 1, "0 name \"Beta 2\" \"Beta\"\n", ""},
      {{"diff", "copy.rtl:1", "pack.rtl"}, 0, "", ""},
      {{"diff", "pack.rtl:1", "src.rtl"}, 2, "", "vexlan-tool: src.rtl: holds 2 levels, not one\n"},
      {{"diff", "pack.rtl:7", "beta.rtl"}, 2, "", "vexlan-tool: pack.rtl: slot 7 is empty\n"},
      {{"diff", "beta.rtl", "pack.rtl:100"}, 2, "", "vexlan-tool: pack.rtl:100: "},
      {{"diff", "-L", "a/p.rtl", "--label=b/p.rtl", "beta.rtl", "pack.rtl:1"}, 0, "", ""},
      {{"diff", "--label", "a/p.rtl", "-Lb/p.rtl", "pack.rtl:1", "beta2.rtl"},
       1,
       "--- a/p.rtl\n+++ b/p.rtl\n" + renamed,
       ""},
      {{"diff", "-L", "old", "pack.rtl:1", "beta2.rtl"},
       1,
       "--- old\n+++ beta2.rtl\n" + renamed,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(run.out, c.out);
    // starts_with is true for an empty err, so the second condition is what demands silence where
    // no message is expected.
    EXPECT_TRUE(run.err.starts_with(c.err) && (c.err.empty() == run.err.empty())) << run.err;
  }
}

TEST_F(PackCommandTest, HelpForEveryPackCommand) {
  for (const char* command : {"build", "put", "remove", "move", "rename", "diff"}) {
    const ToolRun help = Tool({command, "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.starts_with(std::string("usage: vexlan-tool ") + command)) << help.out;
    // The two spaces before and the one after make the name match as an entry of its own in the
    // general help, not as part of another word.
    EXPECT_NE(Tool({"--help"}).out.find(std::string("  ") + command + " "), std::string::npos);
  }
}

} // namespace
