// Start-up, the command loop, Help, Quit, Status, OPTions and shutdown.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/console.h"
#include "level/level.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "shell/report.h"
#include "startup/settings.h"
#include "tests/support/startup_files.h"
#include "tests/support/test_support.h"
#include "wad/wad.h"

namespace {

using startup_files::CatalogueBytes;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Startup prints this before it opens the settings file, so a missing 'vexlan.ini' is reported
// after it. The start-up tests put it in front of whatever each case adds.
const std::string kBanner = "\fVexlan Editor v1.0\n\nReading initialization file...\n";

// The capitals mark the shortest word that selects a command where a single letter is not enough:
// the loop tests refuse "o" and "op" but run OPTions on "opt".
const std::string kHelp =
    "Commands\n"
    "  Built:   Built a level file containing multiple levels.\n"
    "  Edit:    Edit a level in the currently opened level file.\n"
    "  Help:    Show this information.\n"
    "  New:     Create a new level.\n"
    "  OPEn:    Open an existing level file.\n"
    "  OPTions: Set program options.\n"
    "  Status:  Show the current program status.\n"
    "  Quit:    Quit the program.\n"
    "  Wads:    List or view entries in the wad file.\n";

// The exit code with which `step` ended the program, or none when it returned.
std::optional<int> ExitCodeOf(const std::function<void()>& step) {
  // Only ProgramExit is turned into a code. Any other exception passes through to the test
  // framework and fails the test.
  try {
    step();
  } catch (const script::ProgramExit& exit) {
    return exit.code;
  }
  // An empty optional compares unequal to every int, so a step that returns normally cannot be
  // mistaken for one that exited with code 0 or 1.
  return std::nullopt;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The number printed after `label` up to the next space.
int64_t NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  // The figures read here can be negative, so -1 would not do as the mark for a missing label.
  if (at == std::string::npos) return INT64_MIN;
  // strtoll takes an optional sign and stops at the first character that is not a digit, so "
  // -1234 bytes" gives -1234.
  return std::strtoll(text.c_str() + at + label.size(), nullptr, 10);
}

// Every kind of error as the commands print it: the file lines with the
// name, a faulty line before its message.
TEST(PrintError, PrintsTheConsoleLinesOfEachKind) {
  // The transcript collects the output of all the calls below, so the single comparison also fixes
  // their order and shows that nothing is printed between them.
  testing_support::ResetAll();
  PrintError(OpenError("a.wad"));
  PrintError(ReadError("b.bin", EIO));
  PrintError(WriteError(""));
  // A format error prints its message alone; the file name 'c.rtl' must not appear in the output.
  PrintError(FormatError("c.rtl", "Invalid file format."));
  PrintError(SyntaxError("walls.def", "WALL x", "Invalid number."));
  EXPECT_EQ(script::Transcript(),
            "Error opening file 'a.wad'.\n"
            "Error reading from file 'b.bin'.\n"
            "Error writing to file ''.\n"
            "Invalid file format.\n"
            "WALL x\nInvalid number.\n");
}

// The test framework builds a new fixture for each test. The directory is a member, so it exists
// before SetUp runs and lasts until the test body has ended.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetAll(); }
  testing_support::TempDir dir;
};

TEST_F(StartupTest, ReadsSettingsWadAndTheThreeCompiledCatalogues) {
  startup_files::WriteWad("game.wad", 2);
  WriteFile("wall.def", "\"9\"\r\n"); // not newer than wall.bin: never compiled
  WriteFile("wall.bin", CatalogueBytes({1, 2}));
  WriteFile("sprite.bin", CatalogueBytes({3}));
  WriteFile("info.bin", CatalogueBytes({4}));
  WriteFile("vexlan.ini", "\"WadFilename\" \"game.wad\"\r\n");
  // Read as the last step before Startup, because the comparison below is exact and an allocation
  // in between could shift it.
  const int32_t freeBefore = platform::FreeMemory();
  Startup();
  EXPECT_EQ(script::Transcript(), kBanner +
                                      "Reading wad file...\n"
                                      "Reading 'wall.bin'...\n"
                                      "Reading 'sprite.bin'...\n"
                                      "Reading 'info.bin'...\n");
  EXPECT_EQ(gProgram.startupFreeMemory, freeBefore);
  EXPECT_EQ(gProgram.defaultCommand, "Help");
  // The fatal form stops the test here, so that the next line does not dereference a null pointer.
  ASSERT_TRUE(gProgram.wadDirectory);
  EXPECT_EQ(gProgram.wadDirectory->count, 2);
  ASSERT_TRUE(gProgram.catalogues[PlaneId::Walls] && gProgram.catalogues[PlaneId::Sprites] &&
              gProgram.catalogues[PlaneId::Info]);
  ASSERT_EQ(gProgram.catalogues[PlaneId::Walls]->objects.size(), 2u);
  EXPECT_EQ(gProgram.catalogues[PlaneId::Walls]->objects[0].id, 1);
  EXPECT_EQ(gProgram.catalogues[PlaneId::Walls]->objects[1].id, 2);
  // The size is asserted before objects[0] is read below, since indexing an empty vector is
  // undefined.
  ASSERT_FALSE(gProgram.catalogues[PlaneId::Sprites]->objects.empty());
  ASSERT_FALSE(gProgram.catalogues[PlaneId::Info]->objects.empty());
  EXPECT_EQ(gProgram.catalogues[PlaneId::Sprites]->objects[0].id, 3);
  EXPECT_EQ(gProgram.catalogues[PlaneId::Info]->objects[0].id, 4);
}

// Covers two ways to reach the compiler: a missing compiled file prints an open error first, while
// an empty one goes straight to "Compiling" without an error line.
TEST_F(StartupTest, FirstStartCompilesTheDefinitionFilesAndWritesTheCompiledOnes) {
  startup_files::WriteWad("zuzezad.wad", 0);
  // A settings file with nothing but a comment leaves the defaults in force, so 'zuzezad.wad' is
  // the file that gets opened.
  WriteFile("vexlan.ini", "; defaults\r\n");
  WriteFile("wall.def", "\"7\"\r\n");
  WriteFile("sprite.def", "\"8\"\r\n");
  // The dollar sign marks a hexadecimal number; the compiled file must hold the id 0xE200.
  WriteFile("info.def", "\"$E200\"\r\n");
  WriteFile("sprite.bin", ""); // an empty compiled file counts as unreadable
  Startup();
  EXPECT_EQ(script::Transcript(), kBanner +
                                      "Reading wad file...\n"
                                      "Reading 'wall.bin'...\n"
                                      "Error opening file 'wall.bin'.\n"
                                      "Compiling 'wall.def'...\n"
                                      "Reading 'sprite.bin'...\n"
                                      "Compiling 'sprite.def'...\n"
                                      "Reading 'info.bin'...\n"
                                      "Error opening file 'info.bin'.\n"
                                      "Compiling 'info.def'...\n");
  // The compiled files must have the same bytes as the ones the other tests write by hand, so the
  // next start can read them directly.
  EXPECT_EQ(ReadFile("wall.bin"), CatalogueBytes({7}));
  EXPECT_EQ(ReadFile("sprite.bin"), CatalogueBytes({8}));
  EXPECT_EQ(ReadFile("info.bin"), CatalogueBytes({0xE200}));
  ASSERT_TRUE(gProgram.catalogues[PlaneId::Info] &&
              !gProgram.catalogues[PlaneId::Info]->objects.empty());
  EXPECT_EQ(gProgram.catalogues[PlaneId::Info]->objects[0].id, 0xE200);
}

// One way for the start to fail. The prepare step runs in an empty directory of its own, and the
// output must match to the last character, so it also shows how far Startup got.
struct FailedStartCase {
  const char* what;
  std::function<void()> prepare;
  std::string outputAfterBanner;
};

TEST_F(StartupTest, EndsWithExitCodeOneWithoutWadOrCatalogue) {
  const FailedStartCase cases[] = {
      {"no WAD, no settings file", [] {},
       "Error opening file 'vexlan.ini'.\n"
       "Reading wad file...\n"
       "Error opening file 'zuzezad.wad'.\n"},
      {"settings name an empty WAD file name",
       [] {
         // The default WAD is present on purpose: the start must still fail, which shows that an
         // empty name from the settings is used as given and not replaced by the default.
         startup_files::WriteWad("zuzezad.wad", 0);
         WriteFile("vexlan.ini", "\"WadFilename\" \"\"\r\n");
       },
       "Reading wad file...\nError opening file ''.\n"},
      {"not a WAD",
       [] {
         // The length 12 has to be passed, because the text contains zero bytes and a plain C
         // string would end after "PWAD".
         WriteFile("zuzezad.wad", std::string("PWAD\0\0\0\0\x0c\0\0\0", 12));
         WriteFile("vexlan.ini", "");
       },
       "Reading wad file...\nInvalid file format.\n"},
      {"sprite catalogue neither compiled nor defined",
       [] {
         startup_files::WriteWad("zuzezad.wad", 0);
         WriteFile("vexlan.ini", "");
         // Walls and info are available, so only the sprites can stop the start. The expected
         // output ends at 'sprite.def', hence 'info.bin' is never reached.
         WriteFile("wall.bin", CatalogueBytes({1}));
         WriteFile("info.bin", CatalogueBytes({2}));
       },
       "Reading wad file...\n"
       "Reading 'wall.bin'...\n"
       "Reading 'sprite.bin'...\n"
       "Error opening file 'sprite.bin'.\n"
       "Compiling 'sprite.def'...\n"
       "Error opening file 'sprite.def'.\n"},
  };
  for (const FailedStartCase& c : cases) {
    testing_support::ResetAll();
    // A directory for each case keeps the files of one case from rescuing the next, which relies
    // on some of them being absent.
    testing_support::TempDir caseDir;
    c.prepare();
    EXPECT_EQ(ExitCodeOf(Startup), 1) << c.what;
    EXPECT_EQ(script::Transcript(), kBanner + c.outputAfterBanner) << c.what;
    // Info is the last catalogue to be read, so it must be unset however far the start got.
    EXPECT_FALSE(gProgram.catalogues[PlaneId::Info]) << c.what;
  }
}

// ---- Command loop -----------------------------------------------------------

class CommandLoopTest : public ::testing::Test {
 protected:
  // Sets up by hand the state the loop needs, without running Startup. Tests that go through
  // several cases call it again to start each one afresh.
  void SetUp() override {
    testing_support::ResetAll();
    gProgram.defaultCommand = "Help";
    // The values are, in order, the WAD file name, the game level switch, the game flags and the
    // combat flags.
    gProgram.options = Options{"zuzezad.wad", true, 1, 0};
    gProgram.wadDirectory = NewWadDirectory(0);
  }
  // Runs the loop on `keys`; the end of input ends it.
  std::string Run(const std::string& keys) {
    // No quit command is needed in the keys. When they run out, the prompt reads an Escape and the
    // loop ends, which is why expected transcripts finish with one more empty prompt.
    script::PushKeys(keys);
    CommandLoop();
    return script::Transcript();
  }
};

TEST_F(CommandLoopTest, HelpPrintsTheCommandList) {
  EXPECT_EQ(Run("h\r"), "\nCommand <Help>: h\n" + kHelp + "\nCommand <Help>: \n");
}

TEST_F(CommandLoopTest, EscapeAtThePromptAsksAgainWithTheSameDefault) {
  // Escape, then the end of input (which reads as Escape too).
  EXPECT_EQ(Run("\x1b"), "\nCommand <Help>: \n\nCommand <Help>: \n");
}

// One run of the loop. The count is compared exactly, so a command that runs once too often fails
// as well as one that does not run.
struct LoopCase {
  const char* keys;
  const char* defaultAfter;
  std::string shows; // a part of the transcript
  size_t times;      // how often it is shown
};

TEST_F(CommandLoopTest, RunsTheFirstCommandThatTheWordAbbreviates) {
  // The prompt holds eight characters: of "abcdefghi" the "i" is dropped and the backspace then
  // removes the "h", leaving "abcdefg". A backspace echoes as "\b \b", which wipes the character.
  // An empty word runs the default, so "s", Enter, Enter shows the status twice.
  const LoopCase cases[] = {
      {"\r", "Help", "Command <Help>: \nCommands\n", 1},
      {"HeLp\r", "Help", "Commands\n", 1},
      {"x\b\r", "Help", "x\b \b\nCommands\n", 1},
      {"s\r\r", "Status", "Command <Status>: \nMemory\n", 1},
      {"s\r\r", "Status", "Memory\n", 2},
      {"st\b\r", "Status", "st\b \b\nMemory\n", 1},
      {"status\r", "Status", "Memory\n", 1},
      {"s\rh\r", "Help", "Command <Status>: h\nCommands\n", 1},
      {"opt\r", "OPTions", "Create game levels <Yes>: ", 1},
      {"OPTIONS\r\x1b\r\x1b", "OPTions", "Create game levels <Yes>: ", 2},
      {"opti\r\x1b\r", "OPTions", "Command <OPTions>: \nCreate game levels", 1},
      // Words that match nothing leave the default as it was.
      {"builtx\r", "Help", "Unknown command 'builtx'.\n", 1},
      {"o\r", "Help", "Unknown command 'o'.\n", 1},
      {"op\r", "Help", "Unknown command 'op'.\n", 1},
      {"quitx\r", "Help", "Unknown command 'quitx'.\n", 1},
      {" h\r", "Help", "Unknown command ' h'.\n", 1},
      {"h \r", "Help", "Unknown command 'h '.\n", 1},
      {"abcdefghi\b\r", "Help", "Unknown command 'abcdefg'.\n", 1},
      {"s\rzz\r\r", "Status", "Unknown command 'zz'.\n\nCommand <Status>: \nMemory\n", 1},
  };
  for (const LoopCase& c : cases) {
    // Run returns the whole transcript since the last reset, so without this the counts would
    // include the earlier cases.
    SetUp();
    const std::string shown = Run(c.keys);
    EXPECT_EQ(Count(shown, c.shows), c.times) << c.keys << "\n" << shown;
    EXPECT_EQ(gProgram.defaultCommand, c.defaultAfter) << c.keys;
  }
}

TEST_F(CommandLoopTest, QuitEndsTheLoopAtOnce) {
  for (const char* word : {"q", "qu", "QUI", "Quit"}) {
    SetUp();
    // The "h" behind the quit word would print the help if the loop went on reading.
    const std::string keys = std::string(word) + "\rh\r";
    EXPECT_EQ(Run(keys), "\nCommand <Help>: " + std::string(word) + "\n") << word;
    EXPECT_EQ(script::PendingInput(), 2u) << word; // "h" and Enter are never read
    // Quit does not become the default command, unlike Status and OPTions.
    EXPECT_EQ(gProgram.defaultCommand, "Help") << word;
  }
}

// A command that asks its own question may be the first to meet the end of input. It must return,
// and the loop must then stop at its next prompt.
TEST_F(CommandLoopTest, EndOfInputEndsTheLoopLikeQuit) {
  // The end of input reaches OPTions first, which gives up; the loop then ends.
  EXPECT_EQ(Run("opt\r"),
            "\nCommand <Help>: opt\nCreate game levels <Yes>: \n\nCommand <OPTions>: \n");
  EXPECT_TRUE(platform::InputEnded());
  SetUp();
  // With no keys at all, the first prompt is also the last.
  EXPECT_EQ(Run(""), "\nCommand <Help>: \n");
}

// ---- Whole program and shutdown --------------------------------------------

TEST_F(StartupTest, RunProgramQuitsWithExitCodeZero) {
  for (const char* keys : {"h\rq\r", "h\r"}) { // Quit, and the end of input
    testing_support::ResetAll();
    startup_files::WriteStartableDirectory();
    script::PushKeys(keys);
    EXPECT_EQ(RunProgram(), 0) << keys;
    const std::string shown = script::Transcript();
    // The leading newline closes the last prompt line; the form feed is the first character that
    // Shutdown itself prints.
    const std::string farewell = "\n\fThanks for using Vexlan Editor.\n";
    // Without this check a short transcript would make the subtraction below wrap around, and
    // substr would throw.
    ASSERT_GE(shown.size(), farewell.size());
    EXPECT_EQ(shown.substr(shown.size() - farewell.size()), farewell) << keys;
    // The one help text shows that the program reached the loop and ran the "h" before it ended.
    EXPECT_EQ(Count(shown, "Commands\n"), 1u) << keys;
    EXPECT_FALSE(gProgram.wadDirectory || gProgram.catalogues[PlaneId::Walls] ||
                 gProgram.catalogues[PlaneId::Sprites] || gProgram.catalogues[PlaneId::Info])
        << keys;
  }
}

TEST_F(StartupTest, ShutdownReleasesEverythingTheStateHolds) {
  // Grow the transcript beforehand so that printing allocates nothing.
  platform::ConsolePrint(std::string(4096, '.'));
  // Drops the dots so that the transcript below holds only what Shutdown prints.
  script::ClearTranscript();
  const int64_t before = platform::AllocatedBytes();
  // Long enough that the text lies on the heap. A short one could sit inside the string object and
  // would not show up in the allocation count.
  gProgram.options.wadFilename = std::string(200, 'w');
  gProgram.wadDirectory = NewWadDirectory(10);
  for (auto* catalogue :
       {&gProgram.catalogues[PlaneId::Walls], &gProgram.catalogues[PlaneId::Sprites],
        &gProgram.catalogues[PlaneId::Info]}) {
    *catalogue = std::make_unique<ObjectCatalogue>();
    // emplace_back returns a reference to the new object, which is named at once; nothing is added
    // to the vector afterwards that could invalidate it.
    SetObjectName(**catalogue, (*catalogue)->objects.emplace_back(), std::string(100, 'n'));
  }
  gProgram.openLevelFileName = std::string(60, 'l');
  gProgram.openLevelDirectory = std::make_unique<LevelDirectory>();
  // Guards the final comparison, which would hold trivially if nothing had been allocated in the
  // first place.
  ASSERT_GT(platform::AllocatedBytes(), before);
  Shutdown();
  EXPECT_EQ(script::Transcript(), "\fThanks for using Vexlan Editor.\n");
  // Equality requires that the buffer of the WAD file name is given back too; merely clearing the
  // string would keep it.
  EXPECT_EQ(platform::AllocatedBytes(), before);
  EXPECT_FALSE(gProgram.openLevelFileName);
  EXPECT_FALSE(gProgram.openLevelDirectory);
}

// ---- Status -----------------------------------------------------------------

class StatusTest : public CommandLoopTest {};

TEST_F(StatusTest, PrintsTheReport) {
  gProgram.options = Options{"demo.wad", false, -5, 16};
  gProgram.wadDirectory = NewWadDirectory(3);
  // The empty string stands for no open level: the name is then left unset and the report must say
  // "*none*".
  for (const char* level : {"", "castle.lvl"}) {
    script::ClearTranscript();
    if (*level != '\0') gProgram.openLevelFileName = level;
    StatusCommand();
    const std::string shown = script::Transcript();
    // The memory figures differ between runs, so they are read out and put back into the expected
    // text. The comparison then checks the layout, and the next test checks the values.
    const int64_t free = NumberAfter(shown, "  Free: ");
    const int64_t used = NumberAfter(shown, "  Used: ");
    EXPECT_EQ(shown,
              "Memory\n"
              "  Free: " +
                  std::to_string(free) +
                  " bytes\n"
                  "  Used: " +
                  std::to_string(used) +
                  " bytes\n"
                  "\n"
                  "Wad file\n"
                  "  Name:    demo.wad\n"
                  "  Entries: 3\n"
                  "\n"
                  "Level file\n"
                  "  Name: " +
                  std::string(*level != '\0' ? level : "*none*") +
                  "\n"
                  "\n"
                  "Options\n"
                  "  Create game levels: No\n"
                  "  Game flags:         -5\n"
                  "  Combat flags:       16\n");
    EXPECT_EQ(gProgram.defaultCommand, "Status");
  }
}

TEST_F(StatusTest, UsedIsWhatTheProgramAllocatedSinceStartUp) {
  // "Used" is this figure minus the memory free now, so taking it here makes the report count just
  // the allocations that follow.
  gProgram.startupFreeMemory = platform::FreeMemory();
  const int64_t atStart = platform::AllocatedBytes();
  gProgram.wadDirectory = NewWadDirectory(500);
  gProgram.options.wadFilename = std::string(100, 'w');
  // Both figures are taken before the report is made, since building and reading the output
  // allocates memory itself.
  const int64_t held = platform::AllocatedBytes() - atStart;
  const int32_t freeNow = platform::FreeMemory();
  StatusCommand();
  const std::string shown = script::Transcript();
  EXPECT_EQ(NumberAfter(shown, "  Used: "), held);
  EXPECT_EQ(NumberAfter(shown, "  Free: "), freeNow);
  EXPECT_GT(freeNow, 0);

  // Memory released below the start-up figure shows as a negative "Used".
  FreeWadDirectory(gProgram.wadDirectory);
  gProgram.options.wadFilename.clear();
  // clear alone keeps the buffer; this asks the string to give it back.
  gProgram.options.wadFilename.shrink_to_fit();
  // With F bytes free, "Used" becomes (F - 1234) - F = -1234.
  gProgram.startupFreeMemory = platform::FreeMemory() - 1234;
  // The first report also has a "Used" line, so it is removed before the search below.
  script::ClearTranscript();
  StatusCommand();
  EXPECT_NE(script::Transcript().find("  Used: -1234 bytes\n"), std::string::npos);
}

TEST_F(StatusTest, TwoIdenticalRunsShowTheSameUsedFigure) {
  std::string used[2];
  for (std::string& figure : used) {
    // Both runs start from the same reset state and a new directory, so that a difference can only
    // come from the program.
    testing_support::ResetAll();
    testing_support::TempDir runDir;
    startup_files::WriteStartableDirectory();
    // Written after the startable directory so that this is the settings content Startup finds.
    WriteFile("vexlan.ini", "\"GameFlags\" \"4\"\r\n");
    script::PushKeys("s\rq\r");
    RunProgram();
    const std::string shown = script::Transcript();
    const size_t at = shown.find("  Used: ");
    ASSERT_NE(at, std::string::npos);
    // Cuts out the line without its newline, so that it can be compared with plain text below.
    figure = shown.substr(at, shown.find('\n', at) - at);
  }
  EXPECT_EQ(used[0], used[1]);
  EXPECT_NE(used[0], "  Used: 0 bytes"); // the WAD directory and the catalogues are held
}

// ---- OPTions ------------------------------------------------------------------

struct OptionsCase {
  Options before;
  std::string keys;
  Options after;
  std::string shown;
};

class OptionsTest : public CommandLoopTest {};

TEST_F(OptionsTest, DialogueSetsEachAnswerAtOnce) {
  const Options defaults{"zuzezad.wad", true, 1, 0};
  const std::string three = "Create game levels <Yes>: \nGame flags <1>: \nCombat flags <0>: \n";
  // An empty answer keeps the value. "y", "ye" and "YES" in any case mean yes, and the tested
  // others, even " y", mean no. The first prompt holds three characters, so "YESS" becomes "YES";
  // the number prompts hold eleven, so "123456789012" loses its last digit and is still too large
  // for 32 bits. "$10" is hexadecimal and gives 16.
  const OptionsCase cases[] = {
      {defaults, "\r\r\r", defaults, three},
      {defaults, "\x1b", defaults, "Create game levels <Yes>: \n"},
      {{"zuzezad.wad", false, 1, 0},
       "\r\x1b",
       {"zuzezad.wad", false, 1, 0},
       "Create game levels <No>: \nGame flags <1>: \n"},
      {defaults,
       "n\r\x1b",
       {"zuzezad.wad", false, 1, 0},
       "Create game levels <Yes>: n\nGame flags <1>: \n"},
      {defaults,
       "x\r\x1b",
       {"zuzezad.wad", false, 1, 0},
       "Create game levels <Yes>: x\nGame flags <1>: \n"},
      {defaults,
       " y\r\x1b",
       {"zuzezad.wad", false, 1, 0},
       "Create game levels <Yes>:  y\nGame flags <1>: \n"},
      {{"zuzezad.wad", false, 1, 0},
       "Y\r\x1b",
       defaults,
       "Create game levels <No>: Y\nGame flags <1>: \n"},
      {{"zuzezad.wad", false, 1, 0},
       "ye\r\x1b",
       defaults,
       "Create game levels <No>: ye\nGame flags <1>: \n"},
      {{"zuzezad.wad", false, 1, 0},
       "YESS\r\x1b",
       defaults,
       "Create game levels <No>: YES\nGame flags <1>: \n"},
      {defaults,
       "\r$10\r\x1b",
       {"zuzezad.wad", true, 16, 0},
       "Create game levels <Yes>: \nGame flags <1>: $10\nCombat flags <0>: \n"},
      {defaults, "\r1x\r\r", defaults,
       "Create game levels <Yes>: \nGame flags <1>: 1x\nInvalid numeric format.\n"},
      {defaults,
       "no\r\x1b",
       {"zuzezad.wad", false, 1, 0},
       "Create game levels <Yes>: no\nGame flags <1>: \n"},
      {{"zuzezad.wad", true, -7, 5},
       "\r\r\r",
       {"zuzezad.wad", true, -7, 5},
       "Create game levels <Yes>: \nGame flags <-7>: \nCombat flags <5>: \n"},
      {{"zuzezad.wad", true, INT32_MIN, 0},
       "\r\r-$80000000\r",
       {"zuzezad.wad", true, INT32_MIN, INT32_MIN},
       "Create game levels <Yes>: \nGame flags <-2147483648>: \n"
       "Combat flags <0>: -$80000000\n"},
      {defaults, "\r\r123456789012\r", defaults,
       "Create game levels <Yes>: \nGame flags <1>: \nCombat flags <0>: 12345678901\n"
       "Invalid numeric format.\n"},
      // Earlier answers stay when a later one is refused.
      {defaults,
       "n\r-3\r1 \r",
       {"zuzezad.wad", false, -3, 0},
       "Create game levels <Yes>: n\nGame flags <1>: -3\nCombat flags <0>: 1 \n"
       "Invalid numeric format.\n"},
  };
  for (const OptionsCase& c : cases) {
    // The reset clears leftover keys as well: a refused number ends the dialogue early and can
    // leave an Enter unread.
    testing_support::ResetAll();
    gProgram.options = c.before;
    script::PushKeys(c.keys);
    OptionsCommand();
    EXPECT_EQ(script::Transcript(), c.shown) << c.keys;
    EXPECT_EQ(gProgram.options.createGameLevels, c.after.createGameLevels) << c.keys;
    EXPECT_EQ(gProgram.options.gameFlags, c.after.gameFlags) << c.keys;
    EXPECT_EQ(gProgram.options.combatFlags, c.after.combatFlags) << c.keys;
    // OPTions becomes the default even when the dialogue was left by Escape or by a refused
    // number.
    EXPECT_EQ(gProgram.defaultCommand, "OPTions") << c.keys;
  }
}

} // namespace
