// The Wads command: its sub-prompt, the entry list and the picture viewer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

#include "core/console.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/script.h"
#include "shell/commands.h"
#include "tests/support/wad_fixture.h"

namespace {

using testing_support::WriteFile;
using wad_builder::PostLump;
using wad_fixture::ColumnLump;
using wad_fixture::PixelValue;
using Bytes = std::vector<uint8_t>;

const std::string kPrompt = "Wads List/View/Exit <Exit>: ";

// Pads the expected lists. Names start 16 columns apart, so a name of n characters is followed by
// 16 - n spaces.
std::string Spaces(size_t n) { return std::string(n, ' '); }

// Splits at newlines. A newline at the very end adds no empty line, but one in the middle of an
// empty row does: "a\n\nb\n" gives three lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class WadsCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetAll(); }
  // Entries named by `names`, all of size 1.
  void Names(const std::vector<std::string>& names) {
    // The names go into the member first, because the specs below hold bare pointers into these
    // strings, which must stay alive and unmoved while the directory is set.
    names_ = names;
    std::vector<wad_fixture::EntrySpec> specs;
    specs.reserve(names_.size());
    // The loop takes references; a copy of each name would be gone after its turn and leave its
    // pointer dangling.
    for (const auto& n : names_) specs.push_back({n.c_str(), 1});
    wad_fixture::SetDirectory(specs);
  }
  // Names the entries N0, N1 and so on, so that the number in a listed name tells its position in
  // the directory.
  void NumberedNames(int count) {
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) names.push_back("N" + std::to_string(i));
    Names(names);
  }
  std::vector<std::string> names_;
};

TEST_F(WadsCommandTest, SubPromptMatchesListViewAndExit) {
  struct Case {
    const char* keys;
    std::string transcript;
  };
  // Two names do not fill a row, so the newline after "B" ends the row and no empty line precedes
  // the count.
  const std::string list = "A" + Spaces(15) + "B\n2 entries listed.\n";
  // Enter alone takes the default and leaves, while Escape asks again. The word is cut to eight
  // characters, and one that is longer than the command, such as "exits", is refused rather than
  // shortened.
  const Case cases[] = {
      {"\r", kPrompt + "\n"},
      {"e\r", kPrompt + "e\n"},
      {"E\r", kPrompt + "E\n"},
      {"exit\r", kPrompt + "exit\n"},
      {"ex\r", kPrompt + "ex\n"},
      {"\x1b\x1b\r", kPrompt + "\n" + kPrompt + "\n" + kPrompt + "\n"},
      {"lx\re\r", kPrompt + "lx\nUnknown command 'lx'.\n" + kPrompt + "e\n"},
      {"exits\re\r", kPrompt + "exits\nUnknown command 'exits'.\n" + kPrompt + "e\n"},
      {"123456789\re\r", kPrompt + "12345678\nUnknown command '12345678'.\n" + kPrompt + "e\n"},
      {"l\re\r", kPrompt + "l\n" + list + kPrompt + "e\n"},
      {"li\rLIST\r\r", kPrompt + "li\n" + list + kPrompt + "LIST\n" + list + kPrompt + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing_support::ResetAll();
    // The reset also drops the directory, so each case has to set it again.
    Names({"A", "B"});
    script::PushKeys(c.keys);
    script::PushKeys("q\r"); // must still be waiting when the command has ended
    WadsCommand();
    EXPECT_EQ(script::Transcript(), c.transcript);
    // The "q" and its Enter must be left for the main loop, which shows that leaving the
    // sub-prompt reads no key too many.
    EXPECT_EQ(script::PendingInput(), 2u);
    EXPECT_EQ(gProgram.defaultCommand, "Wads");
  }
}

TEST_F(WadsCommandTest, ViewRunsTheViewerAndComesBack) {
  Names({"A", "B"});
  // The first Escape leaves the viewer, not the sub-prompt, which then reads "vi". After the
  // second visit the single Enter takes the default, Exit.
  script::PushKeys("v\r\x1bvi\r\x1b\r");
  WadsCommand();
  EXPECT_EQ(script::GraphicsEntries(), 2);
  // Mode 3 is the colour text mode of 80 by 25 characters, so the prompt is readable again after
  // the viewer.
  EXPECT_EQ(script::VideoMode(), 0x03);
  // The viewer itself adds nothing to the console output.
  EXPECT_EQ(script::Transcript(), kPrompt + "v\n" + kPrompt + "vi\n" + kPrompt + "\n");
}

TEST_F(WadsCommandTest, EndOfInputLeavesTheSubPrompt) {
  Names({"A"});
  // The refused word uses up all the input, so the end of input is met at the second prompt.
  script::PushKeys("lx\r");
  WadsCommand(); // would ask again forever if an ended input were taken as Escape only
  EXPECT_TRUE(platform::InputEnded());
}

TEST_F(WadsCommandTest, ListPutsFiveNamesToARowAtFixedColumns) {
  // Seven names make one full row and one of two. The fifth name ends its row without padding,
  // which would otherwise run to column 80.
  Names({"WALLSTRT", "B", "CC", "DDD", "EEEE", "F", "GGGGGGGG"});
  ListWadEntries();
  EXPECT_EQ(script::Transcript(), "WALLSTRT" + Spaces(8) + "B" + Spaces(15) + "CC" + Spaces(14) +
                                      "DDD" + Spaces(13) + "EEEE\n" + "F" + Spaces(15) +
                                      "GGGGGGGG\n7 entries listed.\n");
}

TEST_F(WadsCommandTest, ListOfFullRowsEndsWithAnEmptyLine) {
  // Ten names fill two rows exactly. The fifth name of each row has already ended the line, so the
  // closing newline before the count shows as an empty line.
  NumberedNames(10);
  ListWadEntries();
  const std::string row0 =
      "N0" + Spaces(14) + "N1" + Spaces(14) + "N2" + Spaces(14) + "N3" + Spaces(14) + "N4\n";
  const std::string row1 =
      "N5" + Spaces(14) + "N6" + Spaces(14) + "N7" + Spaces(14) + "N8" + Spaces(14) + "N9\n";
  EXPECT_EQ(script::Transcript(), row0 + row1 + "\n10 entries listed.\n");
}

TEST_F(WadsCommandTest, EmptyListSaysSo) {
  Names({});
  ListWadEntries();
  EXPECT_EQ(script::Transcript(), "\n0 entries listed.\n");
  // A missing directory must list like an empty one instead of being dereferenced.
  gProgram.wadDirectory.reset();
  script::ClearTranscript();
  ListWadEntries();
  EXPECT_EQ(script::Transcript(), "\n0 entries listed.\n");
}

TEST_F(WadsCommandTest, ListPausesAfterEveryHundredAndFifteenNames) {
  // 115 names are 23 rows of five, so the pauses fall after names 115 and 230, the second one with
  // nothing left to list.
  NumberedNames(230);
  script::PushExtended(0x50); // an extended key goes on
  script::PushKeys("x");      // so does any other key, also at the last pause
  script::PushKeys("z");      // left unread
  ListWadEntries();
  const auto lines = Lines(script::Transcript());
  // 23 rows and a pause, twice, make 48 lines; the empty line and the count bring them to 50.
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[22], "N110" + Spaces(12) + "N111" + Spaces(12) + "N112" + Spaces(12) + "N113" +
                           Spaces(12) + "N114");
  EXPECT_EQ(lines[23], kPressAnyKey);
  EXPECT_EQ(lines[24].substr(0, 5), "N115 ");
  EXPECT_EQ(lines[47], kPressAnyKey);
  EXPECT_EQ(lines[48], "");
  EXPECT_EQ(lines[49], "230 entries listed.");
  // Just the "z" is left, so the first pause took the extended key whole and did not leave its
  // second byte to answer the next pause.
  EXPECT_EQ(script::PendingInput(), 1u);
}

TEST_F(WadsCommandTest, EscapeAtAPauseEndsTheList) {
  NumberedNames(230);
  script::PushKeys("\x1b");
  ListWadEntries();
  const auto lines = Lines(script::Transcript());
  // 23 rows, the pause, an empty line and the count.
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[23], kPressAnyKey);
  EXPECT_EQ(lines[24], "");
  // The count is that of the names listed so far, not the 230 in the directory.
  EXPECT_EQ(lines[25], "115 entries listed.");
}

// ---- The viewer -------------------------------------------------------------

constexpr int kGlyphWidth = 4;
constexpr int kGlyphHeight = 6;
// The glyphs are drawn in this colour, and the test palette makes it white.
constexpr uint8_t kInk = 15;

// A font of 4x6 glyphs: digits, capitals and "x" drawn 3x5 in kInk, so
// that the pictures are legible; pixel (3, 5) of glyph c, in the gap after
// the glyph, has colour c, so that text can be read back from the screen.
constexpr int kMarkX = 3;
constexpr int kMarkY = 5;

// The five rows of each glyph, top first, '#' for ink.
const char* GlyphRows(char c) {
  // The table is built once, and the returned rows are string literals, so the pointer stays valid
  // after the call.
  static const std::pair<char, const char*> kGlyphs[] = {
      {'0', "### #.# #.# #.# ###"}, {'1', ".#. ##. .#. .#. ###"}, {'2', "### ..# ### #.. ###"},
      {'3', "### ..# ### ..# ###"}, {'4', "#.# #.# ### ..# ..#"}, {'5', "### #.. ### ..# ###"},
      {'6', "### #.. ### #.# ###"}, {'7', "### ..# ..# ..# ..#"}, {'8', "### #.# ### #.# ###"},
      {'9', "### #.# ### ..# ###"}, {'A', ".#. #.# ### #.# #.#"}, {'B', "##. #.# ##. #.# ##."},
      {'C', ".## #.. #.. #.. .##"}, {'D', "##. #.# #.# #.# ##."}, {'E', "### #.. ##. #.. ###"},
      {'F', "### #.. ##. #.. #.."}, {'G', ".## #.. #.# #.# .##"}, {'H', "#.# #.# ### #.# #.#"},
      {'I', "### .#. .#. .#. ###"}, {'J', "..# ..# ..# #.# .#."}, {'K', "#.# #.# ##. #.# #.#"},
      {'L', "#.. #.. #.. #.. ###"}, {'M', "#.# ### ### #.# #.#"}, {'N', "##. #.# #.# #.# #.#"},
      {'O', ".#. #.# #.# #.# .#."}, {'P', "##. #.# ##. #.. #.."}, {'Q', ".#. #.# #.# ##. .##"},
      {'R', "##. #.# ##. #.# #.#"}, {'S', ".## #.. .#. ..# ##."}, {'T', "### .#. .#. .#. .#."},
      {'U', "#.# #.# #.# #.# ###"}, {'V', "#.# #.# #.# #.# .#."}, {'W', "#.# #.# ### ### #.#"},
      {'X', "#.# #.# .#. #.# #.#"}, {'Y', "#.# #.# .#. .#. .#."}, {'Z', "### ..# .#. #.. ###"},
      {'x', "... #.# .#. #.# ..."},
  };
  for (const auto& [code, rows] : kGlyphs)
    if (code == c) return rows;
  return "### #.# #.# #.# ###"; // a box for every other character
}

// Builds the font file: width and height as 16-bit numbers, then one sheet with 16 glyphs to a
// row, one byte per pixel. That is 4 + 256 * 4 * 6 = 6148 bytes.
Bytes MakeFont() {
  Bytes out;
  testing_support::PutU16(out, kGlyphWidth);
  testing_support::PutU16(out, kGlyphHeight);
  Bytes sheet(256 * kGlyphWidth * kGlyphHeight, 255);
  // Gives the offset of pixel (i, j) of glyph c in the sheet, whose rows are 64 pixels wide. For
  // 'A' (65), in glyph row 4 and column 1, pixel (3, 5) is at (4 * 6 + 5) * 64 + 4 + 3 = 1863.
  auto at = [](int c, int i, int j) {
    return ((c / 16) * kGlyphHeight + j) * 16 * kGlyphWidth + (c % 16) * kGlyphWidth + i;
  };
  // Glyph 0 is left blank; its mark would be colour 0, the same as an empty screen.
  for (int c = 1; c < 256; ++c) {
    const std::string rows = GlyphRows(static_cast<char>(c)); // "abc def ..."
    // Each row takes four characters, three pixels and a space, so k % 4 is the column and k / 4
    // the row. The space falls on column 3 and is never ink.
    for (size_t k = 0; k < rows.size(); ++k)
      if (rows[k] == '#') sheet[at(c, static_cast<int>(k % 4), static_cast<int>(k / 4))] = kInk;
    sheet[at(c, kMarkX, kMarkY)] = static_cast<uint8_t>(c);
  }
  out.insert(out.end(), sheet.begin(), sheet.end());
  return out;
}

// Entry j: a blue-to-orange ramp, with black at 0 and white at kInk.
Bytes MakePalette() {
  Bytes out;
  // Entry 200 becomes (200, 88, 55), since 600 % 256 is 88. The DAC check in the picture test
  // relies on its first and last values.
  for (int j = 0; j < 256; ++j) {
    out.push_back(static_cast<uint8_t>(j));
    out.push_back(static_cast<uint8_t>((j * 3) % 256));
    out.push_back(static_cast<uint8_t>(255 - j));
  }
  // The two fixed colours are set after the loop, which would otherwise overwrite them with the
  // ramp.
  out[3 * kInk] = out[3 * kInk + 1] = out[3 * kInk + 2] = 255;
  out[0] = out[1] = out[2] = 0; // a black background
  return out;
}

// The screen is stored row by row with one byte per pixel. The coordinates are not checked, so
// callers must stay inside the screen.
uint8_t ScreenAt(int x, int y) { return script::Screen()[y * platform::kScreenWidth + x]; }

// The text at (x, y) as read back through the test font.
std::string TextAt(int x, int y, size_t length) {
  std::string text;
  // Reads one mark pixel per character. The third character of a text at (160, 191) is found at x
  // = 160 + 2 * 4 + 3 = 171 and y = 191 + 5 = 196.
  for (size_t k = 0; k < length; ++k)
    text += static_cast<char>(ScreenAt(x + static_cast<int>(k) * kGlyphWidth + kMarkX, y + kMarkY));
  return text;
}

// Screen pixels that are not 0 outside the box of `name` at (0, 191).
int LitPixelsBesideName(const std::string& name) {
  int lit = 0;
  for (int y = 0; y < platform::kScreenHeight; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      // The box covers whole glyph cells, marks included: "N15" excludes x 0 to 11 and y 191 to
      // 196. An empty name excludes nothing.
      const bool inName =
          y >= 191 && y < 191 + kGlyphHeight && x < static_cast<int>(name.size()) * kGlyphWidth;
      if (!inName && ScreenAt(x, y) != 0) ++lit;
    }
  return lit;
}

class WadViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetAll();
    // The order matters. A picture is shown by the group its marker opens, and the key sequences
    // in the tests count steps from entry 0, so a lump put in between shifts their results.
    std::vector<wad_builder::Lump> lumps = {
        {"WALLSTRT", {}},                                      // 0
        {"BRICK", ColumnLump(64, 64, 0)},                      // 1
        {"UPDNSTRT", {}},                                      // 2
        {"FLAT1", ColumnLump(128, 128, 8)},                    // 3
        {"SKYSTART", {}},                                      // 4
        {"SKY1", ColumnLump(256, 200, 0)},                     // 5
        {"SHAPSTRT", {}},                                      // 6
        {"LAMP", Lamp()},                                      // 7
        {"MASKSTRT", {}},                                      // 8
        {"GRATE", Grate()},                                    // 9
        {"BADMASK", PostLump(1, 4, true, {{2, 3, 254, 255}})}, // 10: post past the height
        {"ENDMARK", {}},                                       // 11
    };
    // Eight one-byte entries after the end marker bring the count to 20, enough for a page of 16
    // to land inside the directory once and run past its end the next time.
    for (int i = 12; i < 20; ++i) lumps.push_back({"N" + std::to_string(i), {1}});
    WriteFile("test.wad", wad_builder::BuildWad(lumps));
    WriteFile("vexlan.pal", MakePalette());
    WriteFile("vexlan.fon", MakeFont());
    gProgram.options.wadFilename = "test.wad";
    gProgram.wadDirectory = ReadWadDirectory("test.wad").value();
    // A fatal failure in SetUp keeps the test body from running, so no test works on a missing
    // directory.
    ASSERT_NE(gProgram.wadDirectory, nullptr);
    ASSERT_EQ(gProgram.wadDirectory->count, 20);
  }

  // A 16x32 shape: a lamp post with a round head.
  static Bytes Lamp() {
    std::vector<Bytes> columns;
    for (int x = 0; x < 16; ++x) {
      Bytes c;
      // Half the height of the head in this column: 6 at x = 7, 1 at x = 2 and 0 at x = 1, so
      // columns 0, 1, 14 and 15 have no head.
      const int half = 6 - std::abs(2 * x - 15) / 2;
      if (half > 0) {
        // A run is its first row, its length and then its pixels. The head is centred on row 6: at
        // x = 7 it covers rows 0 to 11, at x = 2 rows 5 and 6.
        c.push_back(static_cast<uint8_t>(6 - half)), c.push_back(static_cast<uint8_t>(2 * half));
        for (int k = 0; k < 2 * half; ++k) c.push_back(200);
      }
      if (x == 7 || x == 8) {
        // The post takes over at row 12, where the head ends in these columns, and reaches row 31,
        // the last of the shape. Its colours go from 40 at the top to 59 at the bottom.
        c.push_back(12), c.push_back(20);
        for (int k = 0; k < 20; ++k) c.push_back(static_cast<uint8_t>(40 + k));
      }
      // 255 in place of a first row ends the column. A column without runs consists of this byte
      // alone and is fully transparent.
      c.push_back(255);
      columns.push_back(c);
    }
    return PostLump(16, 32, false, columns);
  }

  // A 64x64 masked wall: a grate of fill-run bars with a pixel rim.
  static Bytes Grate() {
    std::vector<Bytes> columns;
    for (int x = 0; x < 64; ++x) {
      // A run at row 0 with two pixels of its own, which gives every column the rim.
      Bytes c = {0, 2, 100, 101};
      if (x % 8 < 2) {
        // A fill run for rows 2 to 61: 254 stands where the pixels would begin, and no pixel data
        // follows. The picture test expects colour 32 there, which is not in these bytes.
        c.push_back(2), c.push_back(60), c.push_back(254);
      }
      c.push_back(255);
      columns.push_back(c);
    }
    return PostLump(64, 64, true, columns);
  }

  // Runs the viewer on the queued keys (end of input reads as Escape).
  void View() {
    // Every visit is followed by the same checks, so each test also shows that the viewer restored
    // the text mode and released the font and the palette, whichever way it ended.
    ViewWadEntries();
    EXPECT_EQ(script::VideoMode(), 0x03);
    EXPECT_EQ(gGraphics.font, nullptr);
    EXPECT_EQ(gGraphics.palette, nullptr);
    EXPECT_LT(script::ShowCount(), 0); // the pointer was left hidden
  }

  testing_support::TempDir dir;
};

// Queues keys: 'U' Up, 'D' Down, 'u' PgUp, 'd' PgDn; any other byte as it is.
void Keys(std::string_view keys) {
  // The four letters are taken by the movement keys, so they cannot be queued as plain characters
  // through this helper.
  for (char k : keys) {
    switch (k) {
      case 'U':
        script::PushExtended(0x48);
        break;
      case 'D':
        script::PushExtended(0x50);
        break;
      case 'u':
        script::PushExtended(0x49);
        break;
      case 'd':
        script::PushExtended(0x51);
        break;
      default:
        script::PushKey(static_cast<uint8_t>(k));
        break;
    }
  }
}

TEST_F(WadViewerTest, KeysStepThroughTheEntries) {
  struct Case {
    const char* keys;
    const char* shown; // name at the bottom left afterwards
  };
  // A page is 16 entries and the index is held between 0 and 19. Thus "dd" goes 0, 16, 19, and
  // "ddu" goes on to 19 - 16 = 3, which is FLAT1.
  const Case cases[] = {
      {"", "WALLSTRT"},
      {"U", "WALLSTRT"}, // Up on the first entry
      {"DDD", "FLAT1"},
      {"DDDU", "UPDNSTRT"},
      {"d", "N16"},
      {"dd", "N19"},          // PgDn past the end lands on the last
      {"DDDDDDDDDd", "N19"},  // PgDn from 10 before the end
      {"ddD", "N19"},         // Down on the last entry
      {"DDDDDu", "WALLSTRT"}, // PgUp from entry 5
      {"dU", "N15"},
      {"ddu", "FLAT1"},
      {"Da\rq \x01\tD", "UPDNSTRT"}, // other keys change nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Keys(c.keys);
    // Each visit starts at entry 0 again, so the cases do not depend on one another. The keys need
    // no Escape, as the end of input serves for it.
    View();
    const std::string name = c.shown;
    EXPECT_EQ(TextAt(0, 191, name.size()), name);
  }
}

// Needs no fixture, because ViewerKey gets the key, the index and the count as arguments and
// returns its result.
TEST(WadViewerKeys, MovementKeysRedrawEvenWhenTheIndexStays) {
  struct Case {
    const char* what;
    uint16_t key;
    int32_t index, count;
    ViewerKeyEffect effect;
  };
  // The effect lists the new index, whether to redraw and whether to leave. With no entries the
  // index must stay 0, although the last entry would be count - 1 = -1. The letters 'H' (0x48) and
  // 'P' (0x50) have the same values as the scan codes of Up and Down and must not move.
  const Case cases[] = {
      {"Up", kKeyUp, 5, 20, {4, true, false}},
      {"Up on the first", kKeyUp, 0, 20, {0, true, false}},
      {"Down", kKeyDown, 3, 20, {4, true, false}},
      {"Down on the last", kKeyDown, 19, 20, {19, true, false}},
      {"PgUp", kKeyPgUp, 20, 30, {4, true, false}},
      {"PgUp from 5", kKeyPgUp, 5, 20, {0, true, false}},
      {"PgDn", kKeyPgDn, 0, 40, {16, true, false}},
      {"PgDn from 10 before the end", kKeyPgDn, 10, 20, {19, true, false}},
      {"Down, no entries", kKeyDown, 0, 0, {0, true, false}},
      {"PgUp, no entries", kKeyPgUp, 0, 0, {0, true, false}},
      {"Escape", kKeyEscape, 7, 20, {7, false, true}},
      {"no key", 0, 7, 20, {7, false, false}},
      {"Enter", kKeyEnter, 7, 20, {7, false, false}},
      {"letter", 'a', 7, 20, {7, false, false}},
      {"H, the character of Up's scan code", 'H', 7, 20, {7, false, false}},
      {"P, the character of Down's scan code", 'P', 7, 20, {7, false, false}},
      {"F1", kKeyF1, 7, 20, {7, false, false}},
      {"Home", 0x4700, 7, 20, {7, false, false}},
  };
  for (const auto& c : cases) {
    const ViewerKeyEffect got = ViewerKey(c.key, c.index, c.count);
    EXPECT_EQ(got.index, c.effect.index) << c.what;
    EXPECT_EQ(got.redraw, c.effect.redraw) << c.what;
    EXPECT_EQ(got.done, c.effect.done) << c.what;
  }
}

TEST_F(WadViewerTest, FunctionKeysAreIgnoredAndEscapeLeaves) {
  Keys("D");
  script::PushExtended(0x3B); // F1
  script::PushExtended(0x47); // Home
  Keys("D\x1b");
  Keys("DD"); // after Escape: not read
  View();
  // Two Downs count and the keys between them do not, so the viewer ends on entry 2.
  EXPECT_EQ(TextAt(0, 191, 8), "UPDNSTRT");
  // An extended key waits as two bytes, so the two unread Downs make four.
  EXPECT_EQ(script::PendingInput(), 4u);
}

TEST_F(WadViewerTest, EachPictureKindIsShownWithItsSize) {
  struct Case {
    const char* keys;
    const char* name;
    const char* file;
    const char* width;
    const char* height;
    int x, y;      // a picture pixel clear of the texts
    uint8_t value; // its colour
  };
  // The pictures are drawn unscaled from the top left corner, so screen and picture coordinates
  // agree. For LAMP, row 31 is the 20th pixel of the post, 40 + 19 = 59.
  const Case cases[] = {
      {"D", "BRICK", "wall", "64", "64", 10, 20, PixelValue(10, 20)},
      {"DDD", "FLAT1", "floor", "128", "128", 127, 127, PixelValue(127, 127)},
      {"DDDDD", "SKY1", "sky", "256", "200", 255, 190, PixelValue(255, 190)},
      {"DDDDDDD", "LAMP", "shape", "16", "32", 7, 31, 59},
      {"DDDDDDDDD", "GRATE", "masked_wall", "64", "64", 1, 30, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(c.keys);
    View();
    EXPECT_EQ(TextAt(0, 191, std::strlen(c.name)), c.name);
    EXPECT_EQ(TextAt(160, 191, std::strlen(c.width)), c.width);
    EXPECT_EQ(TextAt(208, 191, 1), "x");
    EXPECT_EQ(TextAt(224, 191, std::strlen(c.height)), c.height);
    EXPECT_EQ(ScreenAt(c.x, c.y), c.value);
    // The widest picture is 256 pixels, so column 300 must stay black.
    EXPECT_EQ(ScreenAt(300, 100), 0); // right of every picture
    EXPECT_TRUE(testing_support::WriteScreenPng(testing_support::PictureDir() + "/wads_view_" +
                                                c.file + ".png"));
  }
  // Transparent pixels of a shape leave the black background.
  Keys("DDDDDDD");
  View();
  // Column 0 of the lamp has no runs, so the background shows through.
  EXPECT_EQ(ScreenAt(0, 0), 0);
  // At x = 7 the head starts in row 0 with colour 200.
  EXPECT_EQ(ScreenAt(7, 0), 200);
  // The palette was loaded into the DAC.
  EXPECT_EQ(script::Dac()[3 * 200], 200 / 4);
  // The DAC takes six bits per colour, so each palette value is divided by 4: the blue of entry
  // 200 is 255 - 200 = 55 and becomes 13.
  EXPECT_EQ(script::Dac()[3 * 200 + 2], 55 / 4);
}

TEST_F(WadViewerTest, EntriesWithoutAPictureShowOnlyTheirName) {
  struct Case {
    const char* keys;
    const char* name;
  };
  // BADMASK has a post from row 2 of length 3 in a picture 4 rows high; it would end at row 5, so
  // the picture is refused as a whole and not drawn in part.
  const Case cases[] = {
      {"", "WALLSTRT"},          // a marker
      {"DDDDDDDDDD", "BADMASK"}, // a picture that does not decode
      {"dU", "N15"},             // outside every known group
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(c.keys);
    View();
    EXPECT_EQ(TextAt(0, 191, std::strlen(c.name)), c.name);
    // This covers the size text as well: without a picture, no width or height may be shown.
    EXPECT_EQ(LitPixelsBesideName(c.name), 0);
  }
}

TEST_F(WadViewerTest, WithoutFontThePictureIsShownWithoutText) {
  // SetUp has already written the font, so it is removed again before the viewer tries to load it.
  std::filesystem::remove("vexlan.fon");
  Keys("D");
  View();
  EXPECT_EQ(ScreenAt(0, 0), PixelValue(0, 0));
  // BRICK is only 64 rows high, so just its name could light this pixel. 'B', and the '6' of the
  // width checked next, both have ink in their top left corner.
  EXPECT_EQ(ScreenAt(0, 191), 0);
  EXPECT_EQ(ScreenAt(160, 191), 0);
}

TEST_F(WadViewerTest, EmptyDirectoryShowsABlackScreenThatEscapeLeaves) {
  for (bool noDirectory : {false, true}) {
    SCOPED_TRACE(noDirectory);
    if (noDirectory)
      gProgram.wadDirectory.reset();
    else
      gProgram.wadDirectory = NewWadDirectory(0);
    // The movement keys come first to show that they neither leave the viewer nor step outside a
    // directory without entries.
    Keys("DdUu\x1b");
    View();
    // The empty name leaves no box out, so the whole screen is checked.
    EXPECT_EQ(LitPixelsBesideName(""), 0);
    EXPECT_EQ(script::PendingInput(), 0u);
  }
}

TEST_F(WadViewerTest, NoDisplayGivesUpTheViewer) {
  script::SetDisplayAvailable(false);
  Keys("\x1b");
  View();
  // Graphics mode was never entered, so the Escape is still waiting, and the checks in View find
  // the text mode unchanged.
  EXPECT_EQ(script::GraphicsEntries(), 0);
  EXPECT_EQ(script::PendingInput(), 1u); // no key was read
}

} // namespace
