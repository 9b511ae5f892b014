// The New and Edit commands: the level list, the look-up by name, the map
// editor on the level, and the save questions with their Esc paths.
#include <chrono>
#include <filesystem>
#include <functional>

#include "core/console.h"
#include "platform/file_lock.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "shell/shell.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/level_fixture.h"
#include "tests/support/wad_builder.h"

namespace editor_test {
namespace {

using testing_support::PutU16;
using testing_support::PutU32;

struct FileLevel {
  int slot;
  std::string name;
  uint16_t wall; // every walls cell
};

// A level file whose levels have every cell of a plane equal: walls the
// given value, sprites and info 0, each plane one run.
std::vector<uint8_t> LevelFileBytes(const std::vector<FileLevel>& levels) {
  std::vector<uint8_t> out = {'R', 'T', 'L', 0, 1, 1, 0, 0};
  std::vector<uint8_t> data;
  // A slot without a level stays 64 zero bytes. A used one fills the same size: four words, three
  // offsets, three lengths and 24 name bytes, or 16 + 12 + 12 + 24.
  std::vector<std::vector<uint8_t>> slots(kLevelSlots, std::vector<uint8_t>(64, 0));
  for (const FileLevel& level : levels) {
    std::vector<uint8_t> slot;
    PutU32(slot, 1);
    PutU32(slot, 0);
    PutU32(slot, 0x4344);
    PutU32(slot, 0);
    // Offsets count from the start of the file. Each plane takes 6 bytes, so a level's planes lie
    // at start, start + 6 and start + 12, and the next level begins 18 bytes on.
    const uint32_t start = kLevelDataStart + static_cast<uint32_t>(data.size());
    for (uint32_t p = 0; p < 3; ++p) PutU32(slot, start + 6 * p);
    for (int p = 0; p < 3; ++p) PutU32(slot, 6);
    // The name is padded with zeros to 24 bytes, so one of up to 23 characters keeps a closing
    // zero.
    for (size_t i = 0; i < 24; ++i)
      slot.push_back(i < level.name.size() ? static_cast<uint8_t>(level.name[i]) : 0);
    slots[static_cast<size_t>(level.slot)] = slot;
    // One run is the tag, the number of cells and the value, two bytes each. Sprites and info get
    // the value 0.
    for (uint16_t value : {level.wall, uint16_t{0}, uint16_t{0}}) {
      PutU16(data, 0x4344);
      PutU16(data, kPlaneCells);
      PutU16(data, value);
    }
  }
  // The data follows the slots directly, which is what the offsets based on kLevelDataStart rely
  // on.
  for (const auto& slot : slots) out.insert(out.end(), slot.begin(), slot.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

class CommandTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The commands make or read the planes themselves.
    gProgram.levelPlanes = LevelPlanes{};
  }

  static void Open(const std::string& fileName, const std::vector<FileLevel>& levels) {
    testing_support::WriteFile(fileName, LevelFileBytes(levels));
    gProgram.openLevelFileName = fileName;
    Result<LevelDirectory> directory = ReadLevelDirectory(fileName.c_str());
    ASSERT_TRUE(directory);
    gProgram.openLevelDirectory = std::make_unique<LevelDirectory>(std::move(*directory));
    script::ClearTranscript();
  }

  static const std::string& Said() { return script::Transcript(); }
  static size_t Count(const std::string& text) {
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping hits count too.
    for (size_t at = Said().find(text); at != std::string::npos; at = Said().find(text, at + 1))
      ++n;
    return n;
  }
  static bool Said(const std::string& text) { return Said().find(text) != std::string::npos; }

  static void ExpectPlanesReleased() {
    EXPECT_EQ(gProgram.levelPlanes[PlaneId::Walls], nullptr);
    EXPECT_EQ(gProgram.levelPlanes[PlaneId::Sprites], nullptr);
    EXPECT_EQ(gProgram.levelPlanes[PlaneId::Info], nullptr);
  }

  // The walls plane of slot 0 of a level file.
  static std::unique_ptr<Plane> SavedWalls(const std::string& fileName) {
    // Reads the file and not the directory in gProgram, so it shows what was really saved. Null
    // stands for an unreadable file, an empty slot 0 or a plane that fails to read.
    auto directory = ReadLevelDirectory(fileName.c_str());
    if (!directory || !directory->slots[0]) return nullptr;
    const LevelSlot& slot = *directory->slots[0];
    auto walls = ReadPlane(fileName.c_str(), slot.planeOffset[0], slot.planeLength[0], slot.rleTag);
    return walls ? std::move(*walls) : nullptr;
  }
};

TEST_F(CommandTest, NewPaintsAndSavesIntoANewOpenFile) {
  gProgram.defaultCommand = "Help";
  Extended(0x42);
  Keys("3\r");
  Click(CellX(1), CellY(2));
  Keys("\x1b");
  Keys("new.rtl\rFirst\r");
  NewCommand();
  EXPECT_EQ(gProgram.defaultCommand, "New");
  EXPECT_TRUE(Said("Level filename: ")) << "a default offered with no file open";
  EXPECT_FALSE(Said("Level filename <"));
  ExpectPlanesReleased();
  ASSERT_TRUE(gProgram.openLevelFileName.has_value());
  EXPECT_EQ(*gProgram.openLevelFileName, "new.rtl");
  ASSERT_NE(gProgram.openLevelDirectory, nullptr);
  ASSERT_NE(gProgram.openLevelDirectory->slots[0], nullptr);
  EXPECT_STREQ(gProgram.openLevelDirectory->slots[0]->name, "First");
  auto walls = SavedWalls("new.rtl");
  ASSERT_NE(walls, nullptr);
  EXPECT_EQ(walls->cells[2 * 128 + 1], 3);
  EXPECT_EQ(walls->cells[2 * 128 + 2], 0);
  EXPECT_EQ(script::PendingInput(), 0u);
}

TEST_F(CommandTest, SaveQuestionsEscAndRetry) {
  const struct {
    const char* what;
    const char* answers;
    const char* written; // the file that now holds the level, or none
    size_t fileQuestions;
  } cases[] = {
      {"Esc at the file name discards the level", "\x1b", nullptr, 1},
      {"Esc at the level name goes back to the file name", "a.rtl\r\x1b\rSecond\rn\r", "old.rtl",
       2},
      {"a failed save asks again", "nodir/x.rtl\rL\rgood.rtl\rL\r", "good.rtl", 2},
      {"an empty level name is allowed", "empty.rtl\r\r", "empty.rtl", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open("old.rtl", {{0, "Old", 4}});
    Extended(0x42);
    Keys("9\r");
    Click(CellX(4), CellY(4));
    Keys("\x1b");
    Keys(c.answers);
    NewCommand();
    ExpectPlanesReleased();
    EXPECT_EQ(Count("Level filename <old.rtl>: "), c.fileQuestions);
    EXPECT_FALSE(std::filesystem::exists("a.rtl"));
    EXPECT_EQ(Said("Error opening file 'nodir/x.rtl'.\nLevel filename"),
              std::string(c.answers).starts_with("nodir"));
    if (c.written == nullptr) {
      EXPECT_EQ(*gProgram.openLevelFileName, "old.rtl");
      EXPECT_STREQ(gProgram.openLevelDirectory->slots[0]->name, "Old");
      EXPECT_EQ(SavedWalls("old.rtl")->cells[0], 4) << "file touched";
    } else {
      EXPECT_EQ(*gProgram.openLevelFileName, c.written);
      auto walls = SavedWalls(c.written);
      ASSERT_NE(walls, nullptr);
      EXPECT_EQ(walls->cells[4 * 128 + 4], 9);
      EXPECT_EQ(walls->cells[0], 0);
      EXPECT_EQ(gProgram.openLevelDirectory->slots[0]->planeOffset[0], kLevelDataStart);
    }
    EXPECT_EQ(script::PendingInput(), 0u);
  }
}

TEST_F(CommandTest, NoSaveQuestionsWithoutDisplayOrAfterTheInputEnds) {
  script::SetDisplayAvailable(false);
  Keys("x.rtl\rL\r");
  NewCommand();
  EXPECT_TRUE(Said("No graphics display available."));
  EXPECT_FALSE(Said("Level filename"));
  EXPECT_EQ(script::PendingInput(), 8u);
  ExpectPlanesReleased();

  // When the input ends in the editor, every question reads Esc: the save
  // is given up.
  testing_support::ResetAll();
  SetUp();
  NewCommand();
  ExpectPlanesReleased();
  EXPECT_EQ(Count("Level filename"), 1u);
  EXPECT_FALSE(gProgram.openLevelFileName.has_value());
}

// Level names are read up to 23 characters and file names up to 79; the
// characters typed beyond are ignored.
TEST_F(CommandTest, QuestionsTakeTheirMaximumLengths) {
  const std::string name23 = "abcdefghijklmnopqrstuvw";
  const std::string file79 = std::string(75, 'f') + ".rtl";
  Open("long.rtl", {{4, name23, 21}});
  Keys(name23 + "xyz\r"); // Edit's question
  Keys("\x1b");           // leaves the editor
  Keys(file79 + "gh.rtl\r" + name23 + "XYZ\r");
  EditCommand();
  EXPECT_TRUE(Said("Reading level data...\n")) << "typed name not cut to 23";
  ASSERT_TRUE(gProgram.openLevelFileName.has_value());
  EXPECT_EQ(*gProgram.openLevelFileName, file79);
  ASSERT_NE(SavedWalls(file79), nullptr);
  EXPECT_EQ(SavedWalls(file79)->cells[0], 21);
  EXPECT_EQ(std::string(gProgram.openLevelDirectory->slots[0]->name), name23);
  EXPECT_EQ(script::PendingInput(), 0u);
}

TEST_F(CommandTest, EditWithoutOpenFile) {
  Keys("\r");
  EditCommand();
  EXPECT_EQ(gProgram.defaultCommand, "Edit");
  EXPECT_EQ(Said(), "No level file opened. Use the 'Open' command.\n");
  // The Enter is still queued: the command stopped before its first question.
  EXPECT_EQ(script::PendingInput(), 1u);
}

TEST_F(CommandTest, LevelListPausesEveryTwentyThreeLines) {
  std::vector<FileLevel> levels;
  for (int n = 0; n < 100; ++n) levels.push_back({n, "level " + std::to_string(n), 1});
  const struct {
    const char* what;
    std::string keys; // at the pauses
    int listed;       // lines listed
    // A pause follows each full 23 lines: 100 lines make four full pages, 92 lines, and 8 more
    // without a pause. Esc at the second pause stops after 46.
    size_t pauses;
  } cases[] = {
      {"all 100 with four pauses", "    ", 100, 4},
      {"Esc at the second pause", " \x1b", 46, 2},
      {"Esc at the first pause", "\x1b", 23, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open("many.rtl", levels);
    // The first Enter accepts the default "?" and brings up the list. The last Esc answers the
    // question that comes after it.
    Keys("\r" + c.keys + "\x1b");
    EditCommand();
    EXPECT_TRUE(Said("Level name <?>: \n0: level 0\n1: level 1\n"));
    EXPECT_EQ(Count(kPressAnyKey), c.pauses);
    const std::string last =
        std::to_string(c.listed - 1) + ": level " + std::to_string(c.listed - 1);
    EXPECT_TRUE(Said(last + "\n"));
    // Numbers start at 0, so after 23 lines the last is 22 and "23: level" must be missing.
    EXPECT_FALSE(Said(std::to_string(c.listed) + ": level"));
    // The empty line and the question without default follow the list.
    const size_t question = Said().rfind("\nLevel name: ");
    ASSERT_NE(question, std::string::npos);
    // The match begins at the line break before the question. Another break just before it proves
    // the empty line.
    EXPECT_EQ(Said()[question - 1], '\n');
    EXPECT_EQ(script::GraphicsEntries(), 0);
    EXPECT_EQ(script::PendingInput(), 0u);
  }
}

TEST_F(CommandTest, LevelLookUpByName) {
  const std::vector<FileLevel> levels = {{0, "Other", 10}, {3, "Alpha", 13}, {5, "ALPHA", 15},
                                         {7, "alpha", 17}, {8, "?", 18},     {20, "zed", 40}};
  const struct {
    std::string keys;
    int colour; // the walls shown by the editor, or -1: no level found
  } cases[] = {
      {"aLpHa\r", 13}, {"ALPHA\r", 13}, {"OTHER\r", 10}, {"ZED\r", 40},
      {"\r?\r", 18},   {"\r\r", -1},    {"alph\r", -1},  {"alpha \r", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing_support::ResetAll();
    SetUp();
    Open("names.rtl", levels);
    Keys(c.keys + "\x1b\x1b");
    EditCommand();
    ExpectPlanesReleased();
    if (c.colour < 0) {
      EXPECT_TRUE(Said("Invalid level name.\n"));
      EXPECT_EQ(script::GraphicsEntries(), 0);
      continue;
    }
    EXPECT_TRUE(Said("Reading level data...\n"));
    EXPECT_EQ(script::GraphicsEntries(), 1);
    EXPECT_EQ(Pixel(5, 5), c.colour);
    EXPECT_EQ(Count("Level filename <names.rtl>: "), 1u);
    EXPECT_EQ(*gProgram.openLevelFileName, "names.rtl");
  }
}

TEST_F(CommandTest, EditOfAnEmptyFileListsNothing) {
  Open("none.rtl", {});
  Keys("\rx\r");
  EditCommand();
  // Enter asks for a list, which here consists of nothing but its closing empty line, and the
  // second question offers no default.
  EXPECT_EQ(Said(), "Level name <?>: \n\nLevel name: x\nInvalid level name.\n");
}

TEST_F(CommandTest, UnreadablePlaneEndsTheCommand) {
  std::vector<uint8_t> bytes = LevelFileBytes({{2, "Cut", 5}});
  bytes.resize(bytes.size() - 7); // the info plane is cut short
  testing_support::WriteFile("cut.rtl", bytes);
  Result<LevelDirectory> directory = ReadLevelDirectory("cut.rtl");
  ASSERT_TRUE(directory);
  gProgram.openLevelFileName = "cut.rtl";
  gProgram.openLevelDirectory = std::make_unique<LevelDirectory>(std::move(*directory));
  Keys("cut\r");
  EditCommand();
  EXPECT_TRUE(Said("Reading level data...\nError reading from file 'cut.rtl'.\n"));
  ExpectPlanesReleased();
  EXPECT_EQ(script::GraphicsEntries(), 0);
  EXPECT_EQ(*gProgram.openLevelFileName, "cut.rtl");
}

// A plane whose length the file cannot hold, or that would fill more than
// the plane, is a read error and the loop asks for the next command. The
// length is never allocated: the command runs in a child with far less
// memory than the 3 GB of zeros that the sparse file holds, where such an
// allocation would end the program with exit code 203.
TEST_F(CommandTest, AnImpossiblePlaneLengthIsAReadErrorAndTheLoopGoesOn) {
  std::vector<uint8_t> bytes = LevelFileBytes({{0, "Big", 5}});
  const uint32_t claimed = 3'000'000'000u;
  // Slot 0 starts at byte 8 and its lengths 28 bytes further, after four words and three offsets.
  // The walls length is overwritten there, lowest byte first.
  for (size_t i = 0; i < 4; ++i) bytes[8 + 28 + i] = static_cast<uint8_t>(claimed >> (8 * i));
  testing_support::WriteFile("short.rtl", bytes);
  testing_support::WriteFile("sparse.rtl", bytes);
  // The file now really reaches past offset plus length, so the end of the file cannot be the
  // reason for the refusal. In short.rtl it can.
  std::filesystem::resize_file("sparse.rtl", uint64_t{claimed} + 100'000);
  for (const std::string file : {"short.rtl", "sparse.rtl"}) {
    SCOPED_TRACE(file);
    bool finished = false;
    const std::string said = level_fixture::RunWithLittleMemory(
        uint64_t{512} << 20,
        [&file] {
          script::ClearTranscript();
          // The child runs the commands from the prompt. Once these keys are used up the input has
          // ended, and the loop returns after printing one more prompt.
          script::PushKeys("open\r" + file + "\redit\rbig\r");
          CommandLoop();
        },
        finished);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(
        said.ends_with("Level name <?>: big\nReading level data...\n"
                       "Error reading from file '" +
                       file + "'.\n\nCommand <Edit>: \n"))
        << said;
  }
}

// Answering No to keeping the other levels.
TEST_F(CommandTest, SavingUnderTheOpenNameKeepsOnlyTheEditedLevel) {
  Open("three.rtl", {{0, "one", 1}, {1, "two", 2}, {2, "three", 3}});
  Keys("two\r\x1b\rtwo again\rn\r");
  EditCommand();
  EXPECT_EQ(*gProgram.openLevelFileName, "three.rtl");
  script::ClearTranscript();
  Keys("\r\x1b");
  EditCommand();
  EXPECT_EQ(Said(), "Level name <?>: \n0: two again\n\nLevel name: \n");
  EXPECT_EQ(SavedWalls("three.rtl")->cells[100], 2);
}

// ---- Saving into a file that holds other levels ------------------------------

using level_fixture::BuildLevelFile;
using level_fixture::EmptySlot;
using level_fixture::FixtureLevel;
using level_fixture::UniformLevel;

// The level as the save writes it: walls `wall` but 9 in cell (4, 4),
// sprites and info 0, packed with the first tag.
FixtureLevel SavedLevel(const std::string& name, uint16_t wall, int32_t flags) {
  const auto walls =
      level_fixture::PlaneOf([wall](int i) -> uint16_t { return i == 4 * 128 + 4 ? 9 : wall; });
  FixtureLevel level = UniformLevel(name, 0, flags);
  // The uniform walls are replaced by the packed ones, because the tests compare whole files byte
  // for byte.
  level.data[0] = PackPlane(*walls, 0x4344)->bytes;
  return level;
}

void OpenBytes(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  testing_support::WriteFile(fileName, bytes);
  gProgram.openLevelFileName = fileName;
  Result<LevelDirectory> directory = ReadLevelDirectory(fileName.c_str());
  ASSERT_TRUE(directory);
  gProgram.openLevelDirectory = std::make_unique<LevelDirectory>(std::move(*directory));
}

// Paints 9 into cell (4, 4) of the walls and leaves the editor.
void PaintAndLeave() {
  Extended(0x42);
  Keys("9\r");
  Click(CellX(4), CellY(4));
  Keys("\x1b");
}

// The third question and its answers; the saved file is compared with the
// file that Built would lay out for the levels expected in it.
TEST_F(CommandTest, SavingIntoAFileThatHoldsOtherLevels) {
  const FixtureLevel entry = UniformLevel("Entry hall", 1, 7, 0xAA, 0x4D4B);
  const FixtureLevel garden = UniformLevel("Garden court", 2, -2, 3);
  const FixtureLevel copper = UniformLevel("Copper works", 3, 0, 0, 0x4344, 6);
  const FixtureLevel none = EmptySlot();
  const std::vector<FixtureLevel> pack = {entry, none, garden, copper};
  std::vector<FixtureLevel> full;
  for (int n = 0; n < 100; ++n) full.push_back(UniformLevel("L" + std::to_string(n), 40));
  std::vector<FixtureLevel> fullAfterEdit = full;
  fullAfterEdit[50] = SavedLevel("L50", 40, 11);
  const struct {
    const char* what;
    const char* magic;
    std::vector<FixtureLevel> levels;
    bool fromOtherFile; // Edit of "Other" in other.rtl instead of the pack
    std::string edit;   // the level Edit reads, empty: New
    std::string answers;
    std::vector<FixtureLevel> expected; // empty: the pack is unchanged
    std::string said;                   // in the transcript
  } cases[] = {
      {"Yes into the slot of origin",
       "RTL",
       pack,
       false,
       "garden court",
       "\r\r\r",
       {entry, none, SavedLevel("Garden court", 2, 11), copper},
       "Level name <Garden court>: \nKeep the other 2 levels of 'pack.rtl' <Yes>: \n"},
      {"Yes into the first empty slot for New",
       "RTL",
       pack,
       false,
       "",
       "\rFresh\ryes\r",
       {entry, SavedLevel("Fresh", 0, 11), garden, copper},
       "Level name: Fresh\nKeep the other 3 levels of 'pack.rtl' <Yes>: yes\n"},
      {"Yes into the first empty slot for a level of another file",
       "RTL",
       pack,
       true,
       "other",
       "pack.rtl\r\rY\r",
       {entry, SavedLevel("Other", 5, 11), garden, copper},
       "Keep the other 3 levels of 'pack.rtl' <Yes>: Y\n"},
      {"a combat pack under game settings",
       "RTC",
       pack,
       false,
       "Garden court",
       "\r\r\r",
       {entry, none, SavedLevel("Garden court", 2, 22), copper},
       "Keep the other 2 levels of 'pack.rtl' <Yes>: \n"},
      {"No: the file holds only this level",
       "RTL",
       pack,
       false,
       "Garden court",
       "\r\rn\r",
       {SavedLevel("Garden court", 2, 11)},
       "<Yes>: n\nThe earlier 'pack.rtl' is kept as 'pack.rtl.~1~'.\n"},
      {"Esc goes back to the first question",
       "RTL",
       pack,
       false,
       "Garden court",
       "\r\r\x1b\x1by\r",
       {},
       "<Yes>: \nLevel filename <pack.rtl>: \nDiscard the changes <No>: y\n"},
      {"a full file the level would not replace",
       "RTL",
       full,
       false,
       "",
       "\rNew\r\r\x1by\r",
       {},
       "Keep the other 100 levels of 'pack.rtl' <Yes>: \n'pack.rtl' holds 100 levels.\n"
       "Level filename <pack.rtl>: "},
      {"a full file, the level into its own slot", "RTL", full, false, "L50", "\r\r\r",
       fullAfterEdit, "Keep the other 99 levels of 'pack.rtl' <Yes>: \n"},
      {"one other level",
       "RTL",
       {entry, garden},
       false,
       "garden court",
       "\r\r\r",
       {entry, SavedLevel("Garden court", 2, 11)},
       "Keep the other 1 level of 'pack.rtl' <Yes>: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetAll();
    SetUp();
    level_fixture::RemoveBackups();
    gProgram.options.createGameLevels = true;
    gProgram.options.gameFlags = 11;
    gProgram.options.combatFlags = 22;
    const std::vector<uint8_t> original = BuildLevelFile(c.levels, c.magic);
    testing_support::WriteFile("pack.rtl", original);
    if (c.fromOtherFile) {
      Open("other.rtl", {{0, "Other", 5}});
    } else {
      OpenBytes("pack.rtl", original);
    }
    script::ClearTranscript();
    if (!c.edit.empty()) Keys(c.edit + "\r");
    PaintAndLeave();
    Keys(c.answers);
    c.edit.empty() ? NewCommand() : EditCommand();
    ExpectPlanesReleased();
    EXPECT_EQ(script::PendingInput(), 0u);
    EXPECT_TRUE(Said(c.said)) << Said();
    if (c.expected.empty()) {
      EXPECT_EQ(testing_support::ReadFile("pack.rtl"), original);
      EXPECT_FALSE(std::filesystem::exists("pack.rtl.~1~"));
      continue;
    }
    EXPECT_EQ(testing_support::ReadFile("pack.rtl"), BuildLevelFile(c.expected, c.magic));
    EXPECT_EQ(testing_support::ReadFile("pack.rtl.~1~"), original);
    ASSERT_EQ(*gProgram.openLevelFileName, "pack.rtl");
    const Result<LevelDirectory> written = ReadLevelDirectory("pack.rtl");
    ASSERT_TRUE(written);
    for (int slot = 0; slot < kLevelSlots; ++slot) {
      const LevelSlot* open = gProgram.openLevelDirectory->slots[static_cast<size_t>(slot)].get();
      const LevelSlot* file = written->slots[static_cast<size_t>(slot)].get();
      ASSERT_EQ(open == nullptr, file == nullptr) << "the open directory is the file's";
      if (open != nullptr) {
        EXPECT_EQ(LevelSlotName(*open), LevelSlotName(*file));
      }
    }
  }
}

// Esc at the first question asks before it throws changed planes away;
// unchanged planes go at once.
TEST_F(CommandTest, DiscardingChangesIsAskedFirst) {
  // Each answer that keeps the changes leads back to the file question, which is why those cases
  // count it twice. "Yes" ends the command after one.
  const struct {
    const char* what;
    bool paint;
    const char* answers;
    size_t discardQuestions;
    size_t fileQuestions;
    bool saved; // as "kept.rtl"
  } cases[] = {
      {"changed, Yes", true, "\x1by\r", 1, 1, false},
      {"changed, Enter keeps them", true, "\x1b\rkept.rtl\rK\r", 1, 2, true},
      {"changed, No keeps them", true, "\x1bno\rkept.rtl\rK\r", 1, 2, true},
      {"changed, Esc keeps them", true, "\x1b\x1bkept.rtl\rK\r", 1, 2, true},
      {"unchanged", false, "\x1b", 0, 1, false},
      {"painted and taken back", false, "\x1b", 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetAll();
    SetUp();
    // The file would otherwise survive from an earlier case and make an unsaved one look saved.
    std::filesystem::remove("kept.rtl");
    Open("old.rtl", {{0, "Old", 4}});
    Keys("old\r");
    if (c.paint) {
      PaintAndLeave();
    } else if (std::string(c.what).starts_with("painted")) {
      Extended(0x42);
      Keys("9\r");
      Click(CellX(4), CellY(4));
      // Taking the stroke back must count as no change, so the following Esc at the file name
      // discards without asking.
      Keys("\x1a\x1b"); // Ctrl-Z
    } else {
      Keys("\x1b");
    }
    Keys(c.answers);
    EditCommand();
    ExpectPlanesReleased();
    EXPECT_EQ(script::PendingInput(), 0u);
    EXPECT_EQ(Count("Discard the changes <No>: "), c.discardQuestions);
    EXPECT_EQ(Count("Level filename <old.rtl>: "), c.fileQuestions);
    EXPECT_EQ(std::filesystem::exists("kept.rtl"), c.saved);
    // Holds in the saved cases too, since those write to kept.rtl.
    EXPECT_EQ(SavedWalls("old.rtl")->cells[4 * 128 + 4], 4) << "the open file untouched";
    if (c.saved) {
      EXPECT_EQ(SavedWalls("kept.rtl")->cells[4 * 128 + 4], 9);
    }
  }
}

// A plain number picks the slot of that number when no level bears it as
// its name; a name wins over a number.
TEST_F(CommandTest, EditBySlotNumber) {
  // Slot 3 is named "0" while slot 0 has another name, so "0" must show 13 and not 10.
  const std::vector<FileLevel> levels = {
      {0, "one", 10}, {2, "two", 12}, {3, "0", 13}, {10, "ten", 20}, {99, "last", 30}};
  // Only the plain decimal form counts as a number. "1" names an empty slot and "100" lies past
  // the last slot, 99; a leading zero, a sign, a blank or a "$" makes the answer an unknown name.
  const struct {
    std::string keys;
    int colour; // the walls shown, or -1: no level found
  } cases[] = {
      {"2\r", 12},  {"10\r", 20}, {"99\r", 30},  {"0\r", 13},  {"\r2\r", 12},
      {"1\r", -1},  {"02\r", -1}, {"100\r", -1}, {"-2\r", -1}, {" 2\r", -1},
      {"+2\r", -1}, {"2 \r", -1}, {"$2\r", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing_support::ResetAll();
    SetUp();
    Open("numbers.rtl", levels);
    // As in the look-up by name, one Esc is for the editor and one for the file question; they
    // stay unread when no level is found.
    Keys(c.keys + "\x1b\x1b");
    EditCommand();
    if (c.colour < 0) {
      EXPECT_TRUE(Said("Invalid level name.\n"));
      EXPECT_EQ(script::GraphicsEntries(), 0);
      continue;
    }
    EXPECT_TRUE(Said("Reading level data...\n"));
    EXPECT_EQ(Pixel(5, 5), c.colour);
  }
}

// Another program changes the open level file after OPEn: Edit says so
// once, takes the level by name or slot from the file as it is now and
// shows that level's planes; an unchanged file is taken without a word.
TEST_F(CommandTest, EditReadsAFileChangedSinceItWasOpenedAfresh) {
  const std::vector<FileLevel> opened = {{0, "one", 10}, {2, "two", 12}};
  // Other offsets for the same names, and levels more.
  const std::vector<FileLevel> changed = {
      {0, "zero", 20}, {1, "new", 30}, {2, "two", 40}, {3, "one", 50}};
  const auto replaceByRename = [&changed] {
    testing_support::WriteFile("pack.new", LevelFileBytes(changed));
    std::filesystem::rename("pack.new", "pack.rtl");
  };
  const auto writeInPlace = [&changed] {
    testing_support::WriteFile("pack.rtl", LevelFileBytes(changed)); // same file, other size
  };
  const std::string line =
      "'pack.rtl' was changed by another program since it was opened; its levels are read "
      "again.\n";
  const struct {
    const char* what;
    std::function<void()> change;
    std::string keys;
    int colour; // the walls shown
    bool said;  // the line about the change
  } cases[] = {
      {"unchanged, by name", [] {}, "two\r", 12, false},
      {"replaced, by name", replaceByRename, "two\r", 40, true},
      {"replaced, by slot", replaceByRename, "1\r", 30, true},
      {"replaced, the lowest slot of the name", replaceByRename, "ONE\r", 50, true},
      {"written in place", writeInPlace, "two\r", 40, true},
      {"replaced, the list", replaceByRename, "\rnew\r", 30, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetAll();
    SetUp();
    testing_support::WriteFile("pack.rtl", LevelFileBytes(opened));
    Keys("pack.rtl\r");
    OpenCommand();
    c.change();
    script::ClearTranscript();
    Keys(c.keys + "\x1b\x1b");
    EditCommand();
    EXPECT_EQ(Count(line), c.said ? 1u : 0u) << Said();
    if (c.said) {
      EXPECT_TRUE(Said().starts_with(line + "Level name <?>: ")) << Said();
    }
    EXPECT_TRUE(Said("Reading level data...\n")) << Said();
    EXPECT_EQ(Pixel(5, 5), c.colour);
    ASSERT_NE(gProgram.openLevelDirectory, nullptr);
    EXPECT_EQ(gProgram.openLevelDirectory->slots[1] != nullptr, c.said)
        << "the open directory is that of the file as it is now";
    if (c.keys[0] == '\r') {
      EXPECT_TRUE(Said("1: new\n2: two\n3: one\n")) << Said();
    }

    // Once read again, the file counts as unchanged.
    script::ClearTranscript();
    Keys("two\r\x1b\x1b");
    EditCommand();
    EXPECT_EQ(Count(line), 0u) << Said();
  }

  // A file that is gone: the line, the error, and the open file as it was.
  testing_support::ResetAll();
  SetUp();
  testing_support::WriteFile("pack.rtl", LevelFileBytes(opened));
  Keys("pack.rtl\r");
  OpenCommand();
  std::filesystem::remove("pack.rtl");
  script::ClearTranscript();
  Keys("two\r");
  EditCommand();
  EXPECT_EQ(Said(), line + "Error opening file 'pack.rtl'.\n");
  EXPECT_EQ(*gProgram.openLevelFileName, "pack.rtl");
  EXPECT_NE(gProgram.openLevelDirectory->slots[2], nullptr);
  EXPECT_EQ(script::PendingInput(), 4u) << "nothing asked";
}

// A save over a regular file that is no level file asks first; No, Enter
// and Esc go back to the first question, Yes replaces it with a backup.
TEST_F(CommandTest, ASaveOverAFileThatIsNoLevelFileAsks) {
  std::vector<uint8_t> cut = LevelFileBytes({{0, "Cut", 3}});
  cut.resize(500);
  const std::string question = "'target.dat' is not a level file. Replace it <No>: ";
  for (const std::vector<uint8_t>& contents :
       {std::vector<uint8_t>{'I', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0}, cut}) {
    for (const char* answer : {"\r", "no\r", "\x1b", "y\r"}) {
      SCOPED_TRACE(answer);
      testing_support::ResetAll();
      SetUp();
      level_fixture::RemoveBackups();
      testing_support::WriteFile("target.dat", contents);
      PaintAndLeave();
      Keys(std::string("target.dat\rMine\r") + answer);
      const bool yes = answer[0] == 'y';
      if (!yes) Keys("\x1by\r"); // Esc at the file name, and the changes go
      NewCommand();
      ExpectPlanesReleased();
      EXPECT_EQ(script::PendingInput(), 0u);
      EXPECT_TRUE(Said("Level name: Mine\n" + question)) << Said();
      if (!yes) {
        EXPECT_TRUE(Said(question +
                         (answer[0] == 27    ? ""
                          : answer[0] == 'n' ? "no"
                                             : "") +
                         "\nLevel filename: "))
            << Said();
        EXPECT_EQ(testing_support::ReadFile("target.dat"), contents);
        EXPECT_FALSE(std::filesystem::exists("target.dat.~1~"));
        continue;
      }
      EXPECT_TRUE(Said(question + "y\nThe earlier 'target.dat' is kept as 'target.dat.~1~'.\n"))
          << Said();
      EXPECT_EQ(testing_support::ReadFile("target.dat.~1~"), contents);
      ASSERT_NE(SavedWalls("target.dat"), nullptr);
      EXPECT_EQ(SavedWalls("target.dat")->cells[4 * 128 + 4], 9);
      EXPECT_EQ(*gProgram.openLevelFileName, "target.dat");
    }
  }
}

// New and Edit hand the program's WAD to the editor: the walk view then
// draws a wall with the lump that wall.def names, not with its icon.
TEST_F(CommandTest, TheWalkViewOfNewAndEditDrawsTheWadsWallPictures) {
  const struct {
    const char* command;
    void (*run)();
    const char* levelName; // Edit's answer, before the editor
  } cases[] = {{"New", NewCommand, ""}, {"Edit", EditCommand, "Open\r"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    testing_support::ResetAll();
    SetUp();
    testing_support::WriteFile(
        "walls.wad",
        wad_builder::BuildWad(
            {{"WALLSTRT", {}}, {"BRICK", wad_builder::ColumnLump(64, 64, 0)}, {"WALLSTOP", {}}}));
    testing_support::WriteFile("wall.def", std::string("\"1\" \"BRICK\" \"0\" \"Brick\"\n"));
    Result<std::unique_ptr<WadDirectory>> wad = ReadWadDirectory("walls.wad");
    ASSERT_TRUE(wad);
    gProgram.wadDirectory = std::move(*wad);
    gProgram.catalogues[PlaneId::Walls] = MakeCatalogue({{1, "Brick", IconKind::Brick, 20}});
    if (c.run == EditCommand) Open("open.rtl", {{0, "Open", 0}});

    // Wall 1 painted at (12, 5); W at (10, 5) faces its west face.
    Keys(c.levelName);
    Extended(0x42);
    Keys("1\r");
    Click(CellX(12), CellY(5));
    Mouse(0, CellX(10), CellY(5));
    Keys("w");
    Mouse(0, CellX(10), CellY(5));
    script::PushScreenCapture();
    Mouse(0, CellX(10), CellY(5));
    c.run(); // the input's end leaves the walk view, the editor and the save
    ASSERT_EQ(script::ScreenCaptures().size(), 1u);

    std::unique_ptr<Plane> walls = NewPlane();
    walls->cells[5 * kPlaneSide + 12] = 1;
    const PlaneViews level{walls.get(), nullptr, nullptr};
    Palette palette;
    const std::vector<uint8_t> rgb = PaletteFile();
    for (size_t i = 0; i < 768; ++i) palette.rgb[i] = static_cast<uint8_t>(rgb[i] / 4);
    const auto mapArea = [&](const WadDirectory* from) {
      const WalkPictures pictures =
          LoadWalkPictures(from, ViewsOf(gProgram.catalogues), ReadWalkLumpNames());
      std::vector<uint8_t> view(walk::kViewPixels);
      ComposeWalkView(BuildWalkScene(level, pictures, palette), {1050, 550, 0},
                      std::span<uint8_t, walk::kViewPixels>(view));
      view.resize(static_cast<size_t>(190) * walk::kViewWidth);
      return view;
    };
    const std::vector<uint8_t> shown(script::ScreenCaptures()[0].begin(),
                                     script::ScreenCaptures()[0].begin() + 190 * 320);
    EXPECT_EQ(shown, mapArea(gProgram.wadDirectory.get()));
    EXPECT_NE(shown, mapArea(nullptr)) << "the icon would look the same";
    // The middle column is the lump's column 32 (the face's middle).
    EXPECT_EQ(shown[96 * 320 + 160], wad_builder::PatternPixel(32, 32));
  }
}

// While another program holds the file's lock, a save waits, says so, and
// gives up; the save then asks again from its first question.
TEST_F(CommandTest, ASaveWaitsForAnotherProgramsLockAndGivesUp) {
  const level_fixture::ShortLockWaits waits;
  for (const bool pack : {false, true}) {
    SCOPED_TRACE(pack ? "into a pack" : "a file of its own");
    testing_support::ResetAll();
    SetUp();
    const std::vector<uint8_t> original = LevelFileBytes({{0, "one", 10}, {1, "two", 12}});
    testing_support::WriteFile("pack.rtl", original);
    platform::FileLock other;
    ASSERT_EQ(other.TakeWithin("pack.rtl", std::chrono::milliseconds{0}),
              platform::LockState::kLocked);
    PaintAndLeave();
    Keys(std::string("pack.rtl\rMine\r") + (pack ? "\r" : "n\r") + "\x1by\r");
    NewCommand();
    EXPECT_TRUE(Said("<Yes>: " + std::string(pack ? "" : "n") +
                     "\nWaiting for 'pack.rtl', which another program is changing...\n"
                     "'pack.rtl' is being changed by another program; nothing was written.\n"
                     "Level filename: "))
        << Said();
    EXPECT_EQ(testing_support::ReadFile("pack.rtl"), original);
  }
}

} // namespace
} // namespace editor_test
