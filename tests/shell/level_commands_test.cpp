// The OPEn and Built commands.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/file_lock.h"
#include "platform/script.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "tests/support/level_fixture.h"

namespace {

using namespace level_fixture;
using testing_support::ReadFile;
using testing_support::WriteFile;

using LevelCommandTest = LevelTest;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(LevelCommandTest, OpenReplacesTheOpenFileOnlyOnSuccess) {
  WriteFile("a.rtl", BuildLevelFile({MarkedLevel("one", 1)}));
  WriteFile("bad.rtl", "RTX");
  script::PushKeys("a.rtl\r");
  OpenCommand();
  EXPECT_EQ(gProgram.defaultCommand, "OPEn");
  EXPECT_TRUE(Contains(script::Transcript(), "Level filename: a.rtl\n"));
  ASSERT_EQ(gProgram.openLevelFileName, "a.rtl");
  ASSERT_NE(gProgram.openLevelDirectory, nullptr);
  EXPECT_EQ(LevelSlotName(*gProgram.openLevelDirectory->slots[0]), "one");
  const LevelDirectory* opened = gProgram.openLevelDirectory.get();

  for (const char* keys : {"bad.rtl\r", "missing.rtl\r", "\r", "x\x1b"}) {
    SCOPED_TRACE(keys);
    gProgram.defaultCommand = "Help";
    script::ClearTranscript();
    script::PushKeys(keys);
    OpenCommand();
    EXPECT_EQ(gProgram.defaultCommand, "OPEn");
    EXPECT_EQ(gProgram.openLevelFileName, "a.rtl");
    EXPECT_EQ(gProgram.openLevelDirectory.get(), opened);
  }
}

// Runs Built with these answers, each ended by Enter.
std::string RunBuilt(const std::vector<std::string>& answers) {
  script::ClearTranscript();
  std::string keys;
  for (const auto& answer : answers) keys += answer + "\r";
  script::PushKeys(keys);
  BuiltCommand();
  return script::Transcript();
}

// Each file name question takes 79 characters; a further key is not taken.
TEST_F(LevelCommandTest, FileNameQuestionsTakeUpTo79Characters) {
  const std::string source = std::string(75, 's') + ".rtl", output = std::string(75, 'o') + ".rtl";
  ASSERT_EQ(source.size(), 79u);
  const FixtureLevel a = MarkedLevel("Alpha", 1);
  WriteFile(source, BuildLevelFile({a}));

  script::PushKeys(source + "X\r");
  OpenCommand();
  EXPECT_EQ(gProgram.openLevelFileName, source);

  RunBuilt({output + "X", source + "X", source + "X", ""});
  EXPECT_EQ(ReadFile(output), BuildLevelFile({a, a}));
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{output, source}));
}

TEST_F(LevelCommandTest, BuiltGathersLevelsInOrder) {
  const FixtureLevel a = MarkedLevel("Alpha", 1, 3), b = MarkedLevel("Beta", 2, -9),
                     c = MarkedLevel("Gamma", 3, 0);
  WriteFile("a.rtl", BuildLevelFile({a}));
  WriteFile("bc.rtl", BuildLevelFile({b, c}, "RTC"));
  FixtureLevel gap = MarkedLevel("gap", 5);
  gap.used = false;
  WriteFile("holes.rtl", BuildLevelFile({MarkedLevel("Delta", 4), gap, MarkedLevel("Eps", 6)}));
  WriteFile("emptyfirst.rtl", BuildLevelFile({gap, MarkedLevel("Zeta", 7)}));

  const std::string transcript =
      RunBuilt({"out.rtl", "a.rtl", "bc.rtl", "holes.rtl", "emptyfirst.rtl", "a.rtl", ""});
  EXPECT_EQ(gProgram.defaultCommand, "Built");
  EXPECT_TRUE(Contains(transcript,
                       "Adding Alpha...\nNext level filename: bc.rtl\n"
                       "Adding Beta...\nAdding Gamma...\n"))
      << transcript;
  EXPECT_FALSE(Contains(transcript, "Eps"));
  EXPECT_FALSE(Contains(transcript, "Zeta"));

  // Two levels copied byte for byte: the first at 6408, the second right
  // behind it, each keeping flags, tag, reserved word and name.
  const std::vector<uint8_t> out = ReadFile("out.rtl");
  EXPECT_EQ(out, BuildLevelFile({a, b, c, MarkedLevel("Delta", 4), a}));
  EXPECT_EQ(U32At(out, 8 + 16), 6408u);
  EXPECT_EQ(U32At(out, 64 + 8 + 16),
            6408u + a.data[0].size() + a.data[1].size() + a.data[2].size());
}

// Each plane is copied from its own place: levels stored in each of the six
// orders of their planes, with other bytes between them, come out with
// walls, sprites and info back to back, as in a file written so.
TEST_F(LevelCommandTest, BuiltCopiesEachPlaneFromItsOwnPlace) {
  const std::vector<std::array<int, 3>> orders = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                                  {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  std::vector<FixtureLevel> levels;
  std::string adding;
  for (size_t n = 0; n < orders.size(); ++n) {
    const std::string name =
        std::to_string(orders[n][0]) + std::to_string(orders[n][1]) + std::to_string(orders[n][2]);
    levels.push_back(MarkedLevel(name, static_cast<uint8_t>(n + 1)));
    adding += "Adding " + name + "...\n";
  }
  WriteFile("stored.rtl", BuildLevelFileStoring(levels, orders, 5));
  EXPECT_EQ(RunBuilt({"out.rtl", "stored.rtl", ""}),
            "Built filename: out.rtl\nFirst level filename: stored.rtl\n" + adding +
                "Next level filename: \n");
  EXPECT_EQ(ReadFile("out.rtl"), BuildLevelFile(levels));
}

// Flags, tag, reserved word and a name that fills all 24 bytes of its slot
// without a terminator go over unchanged; the name is shown whole.
TEST_F(LevelCommandTest, BuiltMagicFollowsTheSettingAndLevelsGoOverUnchanged) {
  gProgram.options.createGameLevels = false;
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWX";
  const FixtureLevel a = MarkedLevel(name, 1, 0x7EADBEEF);
  WriteFile("a.rtl", BuildLevelFile({a}, "RTL"));
  EXPECT_TRUE(Contains(RunBuilt({"out.rtl", "a.rtl", ""}),
                       "\nAdding " + name + "...\nNext level filename: \n"));
  EXPECT_EQ(ReadFile("out.rtl"), BuildLevelFile({a}, "RTC"));
}

TEST_F(LevelCommandTest, BuiltStopsAtOneHundredLevels) {
  std::vector<FixtureLevel> hundred;
  for (int n = 0; n < kLevelSlots; ++n) {
    hundred.push_back(MarkedLevel("L" + std::to_string(n), static_cast<uint8_t>(n)));
  }
  WriteFile("hundred.rtl", BuildLevelFile(hundred));
  WriteFile("one.rtl", BuildLevelFile({MarkedLevel("extra", 200)}));
  WriteFile("none.rtl", BuildLevelFile({}));

  const std::string transcript =
      RunBuilt({"out.rtl", "hundred.rtl", "none.rtl", "one.rtl", "never.rtl"});
  EXPECT_TRUE(Contains(transcript,
                       "Adding L99...\nNext level filename: none.rtl\n"
                       "Next level filename: one.rtl\n"
                       "Too many levels. Built aborted.\n"))
      << transcript;
  EXPECT_FALSE(Contains(transcript, "Adding extra"));
  EXPECT_EQ(script::PendingInput(), std::string("never.rtl\r").size()); // not asked for
  EXPECT_EQ(ReadFile("out.rtl"), BuildLevelFile(hundred));
  script::Reset();

  // 101 levels from several files: the first 100 land in order.
  std::vector<FixtureLevel> first(hundred.begin(), hundred.begin() + 60);
  std::vector<FixtureLevel> second(hundred.begin() + 60, hundred.end());
  second.push_back(MarkedLevel("over", 201));
  WriteFile("first.rtl", BuildLevelFile(first));
  WriteFile("second.rtl", BuildLevelFile(second));
  EXPECT_TRUE(Contains(RunBuilt({"two.rtl", "first.rtl", "second.rtl"}),
                       "Adding L99...\nToo many levels. Built aborted.\n"));
  EXPECT_EQ(ReadFile("two.rtl"), BuildLevelFile(hundred));
}

TEST_F(LevelCommandTest, BuiltEndings) {
  const FixtureLevel a = MarkedLevel("Alpha", 1);
  WriteFile("a.rtl", BuildLevelFile({a}));
  std::vector<uint8_t> damaged = BuildLevelFile({MarkedLevel("Cut", 2)});
  damaged.resize(damaged.size() - 1); // its planes run past the end of the file
  WriteFile("cut.rtl", damaged);
  WriteFile("text.txt", "not a level file");
  const std::vector<uint8_t> old = BuildLevelFile({MarkedLevel("Old", 9), MarkedLevel("Older", 8)});
  const std::string kept = "No level given: 'out.rtl' is left as it was.\n";

  const struct {
    const char* name;
    std::vector<std::string> answers;
    std::string line;                 // the last lines before the command ends
    std::vector<FixtureLevel> levels; // none: the old output is kept as it was
  } cases[] = {
      {"empty first answer", {"out.rtl", ""}, "First level filename: \n" + kept, {}},
      {"a first source without a level",
       {"out.rtl", "gone.rtl"},
       "Error opening file 'gone.rtl'.\n" + kept,
       {}},
      {"missing source", {"out.rtl", "a.rtl", "gone.rtl"}, "Error opening file 'gone.rtl'.\n", {a}},
      {"not a level file", {"out.rtl", "a.rtl", "text.txt"}, "Invalid file format.\n", {a}},
      {"level data cut short",
       {"out.rtl", "a.rtl", "cut.rtl"},
       "Adding Cut...\nError reading from file 'cut.rtl'.\n",
       {a}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveBackups();
    WriteFile("out.rtl", old);
    const std::string transcript = RunBuilt(c.answers);
    EXPECT_TRUE(transcript.ends_with(c.line)) << transcript;
    std::vector<std::string> files = {"a.rtl", "cut.rtl", "out.rtl", "text.txt"};
    if (c.levels.empty()) {
      EXPECT_EQ(ReadFile("out.rtl"), old);
    } else {
      EXPECT_EQ(ReadFile("out.rtl"), BuildLevelFile(c.levels));
      EXPECT_EQ(ReadFile("out.rtl.~1~"), old);
      files.insert(files.begin() + 3, "out.rtl.~1~");
    }
    EXPECT_EQ(DirectoryEntries(), files);
  }

  // Esc at the first source leaves an existing output as it was and makes
  // a new output of no level; Esc at the output's name creates nothing.
  script::ClearTranscript();
  WriteFile("esc.rtl", BuildLevelFile({a}));
  script::PushKeys("esc.rtl\r\x1b");
  BuiltCommand();
  EXPECT_TRUE(script::Transcript().ends_with("No level given: 'esc.rtl' is left as it was.\n"));
  EXPECT_EQ(ReadFile("esc.rtl"), BuildLevelFile({a}));
  EXPECT_FALSE(std::filesystem::exists("esc.rtl.~1~"));
  script::PushKeys("fresh.rtl\r\x1b");
  BuiltCommand();
  EXPECT_EQ(ReadFile("fresh.rtl"), BuildLevelFile({}));
  EXPECT_EQ(ReadFile("fresh.rtl").size(), kLevelDataStart);
  script::PushKeys("never\x1b");
  BuiltCommand();
  EXPECT_FALSE(std::filesystem::exists("never"));

  WriteFile("blocker", "x");
  EXPECT_EQ(RunBuilt({"blocker/out.rtl"}),
            "Built filename: blocker/out.rtl\nError opening file 'blocker/out.rtl'.\n");
}

// An output that is a regular file but no level file is replaced only
// after Yes to a question; No, Enter and Esc ask for the output's name again.
TEST_F(LevelCommandTest, BuiltAsksBeforeReplacingAFileThatIsNoLevelFile) {
  const FixtureLevel a = MarkedLevel("Alpha", 1);
  WriteFile("a.rtl", BuildLevelFile({a}));
  std::vector<uint8_t> header = BuildLevelFile({a});
  header.resize(100); // ends inside the directory
  const struct {
    const char* what;
    std::vector<uint8_t> contents;
  } files[] = {
      {"text", {'n', 'o', 't', 'e', 's', '\n'}},
      {"a level file cut short", header},
      {"another version", {'R', 'T', 'L', 0, 2, 1, 0, 0}},
      {"empty", {}},
  };
  const std::string question = "'out.dat' is not a level file. Replace it <No>: ";
  for (const auto& file : files) {
    SCOPED_TRACE(file.what);
    RemoveBackups();
    for (const char* answer : {"", "no", "\x1b"}) {
      WriteFile("out.dat", file.contents);
      script::ClearTranscript();
      script::PushKeys(std::string("out.dat\r") + answer + (answer[0] == 27 ? "" : "\r") + "\x1b");
      BuiltCommand();
      EXPECT_TRUE(script::Transcript().starts_with("Built filename: out.dat\n" + question))
          << script::Transcript();
      EXPECT_TRUE(script::Transcript().ends_with("\nBuilt filename: \n")) << script::Transcript();
      EXPECT_EQ(ReadFile("out.dat"), file.contents);
      EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"a.rtl", "out.dat"}));
    }
    EXPECT_EQ(RunBuilt({"out.dat", "y", "a.rtl", ""}),
              "Built filename: out.dat\n" + question +
                  "y\nFirst level filename: a.rtl\nAdding Alpha...\nNext level filename: \n");
    EXPECT_EQ(ReadFile("out.dat"), BuildLevelFile({a}));
    EXPECT_EQ(ReadFile("out.dat.~1~"), file.contents);
  }
}

// While another program holds the output's lock, Built waits for it at the
// end, says so, and gives up with the output as it was.
TEST_F(LevelCommandTest, BuiltWaitsForAnotherProgramsChangeOfTheOutput) {
  const FixtureLevel a = MarkedLevel("Alpha", 1);
  WriteFile("a.rtl", BuildLevelFile({a}));
  const std::vector<uint8_t> old = BuildLevelFile({MarkedLevel("Old", 9)});
  WriteFile("out.rtl", old);
  const ShortLockWaits waits;
  platform::FileLock other;
  ASSERT_EQ(other.TakeWithin("out.rtl", std::chrono::milliseconds{0}),
            platform::LockState::kLocked);
  EXPECT_EQ(RunBuilt({"out.rtl", "a.rtl", ""}),
            "Built filename: out.rtl\nFirst level filename: a.rtl\nAdding Alpha...\n"
            "Next level filename: \n"
            "Waiting for 'out.rtl', which another program is changing...\n"
            "'out.rtl' is being changed by another program; nothing was written.\n");
  EXPECT_EQ(ReadFile("out.rtl"), old);
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{".out.rtl.lock", "a.rtl", "out.rtl"}));
  other.Release();
  RunBuilt({"out.rtl", "a.rtl", ""});
  EXPECT_EQ(ReadFile("out.rtl"), BuildLevelFile({a}));
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"a.rtl", "out.rtl", "out.rtl.~1~"}))
      << "the lock file is gone with the lock";
}

// The output is written beside the target and moved over it at the end, so
// a source with the output's name is read as it was.
TEST_F(LevelCommandTest, BuiltReadsASourceNamedLikeTheOutputAsItWas) {
  const FixtureLevel a = MarkedLevel("Alpha", 1), b = MarkedLevel("Beta", 2);
  WriteFile("out.rtl", BuildLevelFile({a, b}));
  WriteFile("c.rtl", BuildLevelFile({MarkedLevel("Gamma", 3)}));
  RunBuilt({"out.rtl", "c.rtl", "out.rtl", "out.rtl", ""});
  EXPECT_EQ(ReadFile("out.rtl"), BuildLevelFile({MarkedLevel("Gamma", 3), a, b, a, b}));
  EXPECT_EQ(ReadFile("out.rtl.~1~"), BuildLevelFile({a, b}));
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"c.rtl", "out.rtl", "out.rtl.~1~"}));
}

// A write to the output that fails ends the command and leaves the old
// output as it was, wherever the limit is met.
TEST_F(LevelCommandTest, BuiltWriteFailureLeavesTheOldOutput) {
  // Levels of about 30 KB each.
  std::vector<FixtureLevel> levels;
  for (uint8_t n = 0; n < 4; ++n) {
    FixtureLevel level = MarkedLevel("Big" + std::to_string(n), n);
    for (auto& plane : level.data) plane.resize(10000, static_cast<uint8_t>(n + 1));
    levels.push_back(level);
  }
  WriteFile("big.rtl", BuildLevelFile(levels));
  const std::vector<uint8_t> old = BuildLevelFile({MarkedLevel("Old", 9)});

  const struct {
    const char* name;
    rlim_t limit;
    std::string line;
  } cases[] = {
      {"limit inside the third level", 6408 + 2 * 30000 + 100,
       "Adding Big2...\nError writing to file 'out.rtl'.\n"},
      {"limit inside the first level", 6408 + 10,
       "Adding Big0...\nError writing to file 'out.rtl'.\n"},
      {"limit inside the header", 3000, "Error writing to file 'out.rtl'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("out.rtl", old);
    bool finished = false;
    const std::string transcript = RunWithFileSizeLimit(
        c.limit,
        [] {
          // The command ends at the failure: the answers after it are
          // never asked for.
          RunBuilt({"out.rtl", "big.rtl", "big.rtl", ""});
        },
        finished);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(transcript.ends_with(c.line)) << transcript;
    EXPECT_EQ(ReadFile("out.rtl"), old);
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"big.rtl", "out.rtl"}));
  }
}

} // namespace
