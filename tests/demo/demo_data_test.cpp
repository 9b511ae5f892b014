// The demo directory as the program's own readers see it: the WAD through
// the directory reader, lump groups and picture decoders, the palette and
// font loaders, the definition compiler, the settings reader and the level
// file readers.
#include "programs/demo/demo_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "level/level.h"
#include "objects/objects.h"
#include "platform/script.h"
#include "shell/program_state.h"
#include "startup/settings.h"
#include "tests/support/result_value.h"
#include "tests/support/test_support.h"
#include "wad/wad.h"

namespace {

using testing_support::ReadFile;
using testing_support::ReadText;
using testing_support::ResetAll;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Writes the demo directory twice, to two relative paths, and reads the first copy back through
// the program's own loaders, compilers and decoders. The writing is done once for the suite;
// before a test, SetUp clears the program-wide state and changes into the copy, so the tests name
// files without a path. A test that needs lumps calls LoadWad first, because CompileDefinitions
// and ClassifyLump take the directory that it leaves in gProgram. The files are also held against
// each other: glyph pixels against the palette, and level cells against the ids that the three
// definition files define.
constexpr std::array<const char*, 14> kMarkers = {
    "WALLSTRT", "ANIMSTRT", "EXITSTRT", "ABVWSTRT", "ELEVSTRT", "DOORSTRT", "SIDESTRT",
    "UPDNSTRT", "SKYSTART", "ABVMSTRT", "GUNSTART", "SHAPSTRT", "HMSKSTRT", "MASKSTRT"};
constexpr const char* kWad = "zuzezad.wad";

class DemoDirectoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new TempDir();
    result_ = MakeDemoDirectory("demo");
    secondResult_ = MakeDemoDirectory("again/inner");
  }
  static void TearDownTestSuite() {
    delete temp_;
    temp_ = nullptr;
  }
  void SetUp() override {
    ResetAll();
    fs::current_path(temp_->path() / "demo");
  }
  void TearDown() override {
    fs::current_path(temp_->path());
    ResetAll();
  }
  // Reads the WAD directory into the program-wide state, as start-up does.
  static void LoadWad() {
    gProgram.options.wadFilename = kWad;
    gProgram.wadDirectory = ValueOrNone(ReadWadDirectory(kWad));
    ASSERT_NE(gProgram.wadDirectory, nullptr) << script::Transcript();
  }

  static TempDir* temp_;
  static int result_;
  static int secondResult_;
};

TempDir* DemoDirectoryTest::temp_ = nullptr;
// Starts at -1, not 0, so a maker that was never called cannot pass for one that succeeded.
int DemoDirectoryTest::result_ = -1;
int DemoDirectoryTest::secondResult_ = -1;

TEST_F(DemoDirectoryTest, WritesTheSameFilesOnEveryRunAndNothingElse) {
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(secondResult_, 0);
  const std::set<std::string> expected = {kWad,       "vexlan.pal", "vexlan.fon", "vexlan.ini",
                                          "wall.def", "sprite.def", "info.def",   kDemoLevelFile};
  std::set<std::string> found;
  // The iterator does not go down into folders, but a folder would itself appear as a name and
  // fail the comparison, just as a stray file would.
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    found.insert(entry.path().filename().string());
  }
  EXPECT_EQ(found, expected);
  const fs::path again = temp_->path() / "again" / "inner";
  for (const std::string& name : expected) {
    // Whole contents are compared, so a time of day, an unseeded random number or an unset byte in
    // an output file would show here.
    EXPECT_EQ(ReadFile(name), ReadFile((again / name).string())) << name;
  }
}

// Column statistics of a shape or masked wall.
struct Columns {
  int empty = 0;   // columns without an opaque pixel
  int maxRuns = 0; // most separate opaque runs in one column
};

// Counts a run at each change from transparent to opaque on the way down a column. Pixels 255, 7,
// 7, 255, 9 give two runs, one at the first 7 and one at the 9.
Columns CountColumns(const Image& picture) {
  Columns result;
  for (int x = 0; x < picture.width; ++x) {
    int runs = 0;
    // Starts anew for each column: an opaque pixel in row 0 begins a run, and a run at the foot of
    // one column does not carry on into the next.
    bool inside = false;
    for (int y = 0; y < picture.height; ++y) {
      const size_t at = static_cast<size_t>(y) * picture.width + static_cast<size_t>(x);
      const bool opaque = picture.pixels[at] != 255;
      if (opaque && !inside) ++runs;
      inside = opaque;
    }
    if (runs == 0) ++result.empty;
    result.maxRuns = std::max(result.maxRuns, runs);
  }
  return result;
}

// Goes from the raw header to the markers and then takes each lump with data through
// classification, decoding and icon making. The sums gathered on the way show at the end that the
// pictures include the harder cases, see-through columns and columns in several pieces.
TEST_F(DemoDirectoryTest, WadHoldsEveryGroupMarkerAndPicturesOfAllFiveKinds) {
  LoadWad();
  const WadDirectory& wad = *gProgram.wadDirectory;
  const std::vector<uint8_t> file = ReadFile(kWad);
  ASSERT_GE(file.size(), 12u);
  // Bytes 8 to 11 of a WAD hold the offset of its directory, lowest byte first.
  const uint32_t directoryAt = file[8] | file[9] << 8 | file[10] << 16 | file[11] << 24;
  // An entry takes 16 bytes. With the directory last in the file, its offset plus 16 times the
  // count is the file's size; a wrong count or bytes after the directory would break the sum.
  EXPECT_EQ(directoryAt + 16u * static_cast<uint32_t>(wad.count), file.size());

  for (const char* marker : kMarkers) {
    const int32_t index = FindLump(*gProgram.wadDirectory, marker);
    // Has to stop the test, since a negative index cast to size_t below would point far outside
    // the entries.
    ASSERT_GE(index, 0) << marker;
    EXPECT_STREQ(wad.entries[static_cast<size_t>(index)].name, marker);
    EXPECT_EQ(wad.entries[static_cast<size_t>(index)].size, 0) << marker;
  }

  std::map<PictureKind, int> kinds;
  Columns shapes;
  Columns masked;
  int fillPixels = 0;
  for (int32_t k = 0; k < wad.count; ++k) {
    const WadEntry& entry = wad.entries[static_cast<size_t>(k)];
    // The markers checked above have no data and so no picture; whatever is left must be of some
    // kind.
    if (entry.size == 0) continue;
    const PictureKind kind = ClassifyLump(*gProgram.wadDirectory, k);
    ASSERT_NE(kind, PictureKind::NoPicture) << entry.name;
    std::unique_ptr<Image> picture = ReadLumpPicture(kind, kWad, entry.offset, entry.size);
    ASSERT_NE(picture, nullptr) << entry.name;
    ++kinds[kind];
    const bool opaqueKind =
        kind == PictureKind::Wall || kind == PictureKind::Floor || kind == PictureKind::Sky;
    // Value 254 may occur in no picture at all, and 255, which counts as transparent here, in none
    // of the three kinds without see-through parts.
    for (uint8_t pixel : picture->pixels) {
      ASSERT_NE(pixel, 254) << entry.name;
      if (opaqueKind) {
        ASSERT_NE(pixel, 255) << entry.name;
      }
      if (kind == PictureKind::MaskedWall && pixel == 32) ++fillPixels;
    }
    if (!opaqueKind) {
      // Shapes and masked walls are summed apart, so that one kind cannot make up for what the
      // other lacks.
      Columns& sum = kind == PictureKind::Shape ? shapes : masked;
      const Columns columns = CountColumns(*picture);
      sum.empty += columns.empty;
      sum.maxRuns = std::max(sum.maxRuns, columns.maxRuns);
    }
    // Tried on each picture, whether or not a definition uses it: scaling down must not lose all
    // the opaque pixels.
    std::unique_ptr<Image> icon = MakeIcon(*picture, 0);
    EXPECT_TRUE(std::any_of(icon->pixels.begin(), icon->pixels.end(),
                            [](uint8_t pixel) { return pixel != 255; }))
        << entry.name << " makes an empty icon";
  }
  int pictures = 0;
  for (const auto& [kind, count] : kinds) pictures += count;
  EXPECT_GE(pictures, 20);
  for (PictureKind kind : {PictureKind::Wall, PictureKind::Floor, PictureKind::Sky,
                           PictureKind::Shape, PictureKind::MaskedWall}) {
    // Looking up a kind that never came makes a count of 0, which then fails this check.
    EXPECT_GE(kinds[kind], 1) << static_cast<int>(kind);
  }
  EXPECT_GT(shapes.empty, 0);
  EXPECT_GT(masked.empty, 0);
  EXPECT_GE(shapes.maxRuns, 2);
  EXPECT_GE(masked.maxRuns, 2);
  EXPECT_GT(fillPixels, 0);
  EXPECT_EQ(script::Transcript(), "");
}

// The map overview draws each walls cell as one pixel of the colour of its
// value, and the object list shows entry 255 behind icons.
TEST_F(DemoDirectoryTest, WallIdsHaveBrightDistinctColoursAndEntry255IsADarkGrey) {
  std::unique_ptr<Palette> palette = LoadPalette("vexlan.pal");
  ASSERT_NE(palette, nullptr);
  using Rgb = std::array<int, 3>;
  // Three components an entry, so entry 5 starts at index 15.
  auto colour = [&](int entry) {
    const size_t at = static_cast<size_t>(entry) * 3;
    return Rgb{palette->rgb[at], palette->rgb[at + 1], palette->rgb[at + 2]};
  };
  std::map<Rgb, int> seen;
  for (int entry = 1; entry <= 63; ++entry) {
    const Rgb rgb = colour(entry);
    // The strongest component decides: (0, 0, 40) is bright enough, (31, 31, 31) is not.
    EXPECT_GE(*std::max_element(rgb.begin(), rgb.end()), 32) << "entry " << entry << " is dark";
    // When the colour is there already, emplace leaves it and returns the earlier entry, so the
    // message can name both.
    const auto [first, fresh] = seen.emplace(rgb, entry);
    EXPECT_TRUE(fresh) << "entries " << first->second << " and " << entry << " are alike";
  }
  const Rgb grey = colour(255);
  EXPECT_TRUE(grey[0] == grey[1] && grey[1] == grey[2]) << "entry 255 is no grey";
  EXPECT_GT(grey[0], 0) << "entry 255 is black, as the list's background";
  EXPECT_LT(grey[0], 32) << "entry 255 is no dark grey";

  // The walls of the demo use these entries, far enough apart to be told
  // apart at one pixel a cell.
  LoadWad();
  std::unique_ptr<ObjectCatalogue> walls =
      ValueOrNone(CompileDefinitions("wall.def", *gProgram.wadDirectory));
  ASSERT_NE(walls, nullptr);
  std::vector<int> entries;
  for (const ObjectDef* o = FirstObject(walls.get()); o != nullptr;
       o = NextObject(walls.get(), o)) {
    EXPECT_TRUE(o->id >= 1 && o->id <= 63) << "wall id " << o->id;
    // An id above 255 has been reported by the check before; the mask keeps the lookup inside the
    // palette, as 300 becomes 44.
    const int entry = o->id & 0xFF; // the overview's colour
    for (int other : entries) {
      int apart = 0;
      for (size_t c = 0; c < 3; ++c) {
        // The distance of two colours is their greatest difference in one component: (10, 20, 30)
        // and (12, 29, 30) are 9 apart and pass.
        apart = std::max(apart, std::abs(colour(entry)[c] - colour(other)[c]));
      }
      EXPECT_GE(apart, 8) << "walls " << other << " and " << entry << " look alike";
    }
    entries.push_back(entry);
  }
}

TEST_F(DemoDirectoryTest, PaletteAndFontLoadAndEveryPrintableGlyphIsDistinct) {
  EXPECT_EQ(ReadFile("vexlan.pal").size(), 768u);
  std::unique_ptr<Palette> palette = LoadPalette("vexlan.pal");
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->rgb[0] | palette->rgb[1] | palette->rgb[2], 0) << "colour 0 is black";

  std::unique_ptr<Font> font = LoadFont("vexlan.fon");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->width, 4);
  EXPECT_LE(font->height, 7);
  // Two bytes each for width and height, then one byte a pixel: 256 glyphs of 4 x 7 would make 4 +
  // 7168 = 7172 bytes.
  EXPECT_EQ(ReadFile("vexlan.fon").size(), 4u + 256u * font->width * font->height);
  const int sheetWidth = 16 * font->width;
  std::set<std::string> shapes;
  for (int code = 32; code <= 126; ++code) {
    std::string bitmap;
    for (int j = 0; j < font->height; ++j) {
      for (int i = 0; i < font->width; ++i) {
        // The sheet has 16 glyphs in a row. 'A', code 65, is the glyph in row 4 and column 1, so
        // at width 4 its pixels start at sheet column 4.
        const int row = (code / 16) * font->height + j;
        const int column = (code % 16) * font->width + i;
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(sheetWidth) +
                          static_cast<size_t>(column);
        const uint8_t pixel = font->sheet[at];
        // Keeps the shape and drops the colour, so two glyphs that differ just in shade count as
        // the same.
        bitmap += pixel == 255 ? '.' : '#';
        if (pixel == 255) continue;
        EXPECT_LT(i, font->width - 1) << "glyph " << code << " fills its spacing column";
        for (int c = 0; c < 3; ++c) {
          // All three components have to be high, which asks for a near-white: (63, 63, 20) fails.
          EXPECT_GE(palette->rgb[pixel * 3u + c], 48) << "glyph " << code << " is not light";
        }
      }
    }
    if (code == ' ') {
      EXPECT_EQ(bitmap.find('#'), std::string::npos);
      continue;
    }
    EXPECT_NE(bitmap.find('#'), std::string::npos) << "glyph " << code << " is empty";
    EXPECT_TRUE(shapes.insert(bitmap).second) << "glyph " << code << " repeats another";
  }
}

TEST_F(DemoDirectoryTest, DefinitionFilesCompileWithTheirIcons) {
  LoadWad();
  for (const char* name : {"wall.def", "sprite.def", "info.def"}) {
    SCOPED_TRACE(name);
    const std::string text = ReadText(name);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "line end without CR at " << at;
    }
    script::ClearTranscript();
    std::unique_ptr<ObjectCatalogue> catalogue =
        ValueOrNone(CompileDefinitions(name, *gProgram.wadDirectory));
    EXPECT_EQ(script::Transcript(), "");
    ASSERT_NE(catalogue, nullptr);
    std::set<uint16_t> ids;
    std::map<std::vector<uint8_t>, uint16_t> icons; // pixels -> the first id showing them
    for (const ObjectDef* object = FirstObject(catalogue.get()); object != nullptr;
         object = NextObject(catalogue.get(), object)) {
      EXPECT_TRUE(ids.insert(object->id).second) << "id " << object->id << " defined twice";
      EXPECT_TRUE(ObjectName(*object).has_value() && !ObjectName(*object)->empty())
          << "id " << object->id;
      // Every object shows on the map, and none looks like another.
      ASSERT_TRUE(ObjectIcon(*object)) << "id " << object->id << " has no icon";
      EXPECT_TRUE(std::any_of(ObjectIcon(*object)->pixels.begin(),
                              ObjectIcon(*object)->pixels.end(),
                              [](uint8_t pixel) { return pixel != 255; }))
          << "id " << object->id << " has a blank icon";
      const auto [first, fresh] =
          icons.emplace(std::vector<uint8_t>(ObjectIcon(*object)->pixels.begin(),
                                             ObjectIcon(*object)->pixels.end()),
                        object->id);
      EXPECT_TRUE(fresh) << "ids " << first->second << " and " << object->id << " look alike";
    }
    EXPECT_GE(ids.size(), 8u);
  }
}

// Info values X * 256 + Y from X = 1 up to the heights ($B000) are positions;
// the demo shows each with an arrow from the middle of the level towards it.
// An arrow's pixels weigh towards its head, so their middle lies off the
// icon's centre on the side that it points to.
TEST_F(DemoDirectoryTest, PositionIconsPointTowardsTheirPositions) {
  LoadWad();
  std::unique_ptr<ObjectCatalogue> info =
      ValueOrNone(CompileDefinitions("info.def", *gProgram.wadDirectory));
  ASSERT_NE(info, nullptr);
  int arrows = 0;
  for (const ObjectDef* object = FirstObject(info.get()); object != nullptr;
       object = NextObject(info.get(), object)) {
    if (object->id < 0x100 || object->id >= 0xB000 || !ObjectIcon(*object)) continue;
    SCOPED_TRACE(object->id);
    ++arrows;
    const double toX = (object->id >> 8) - 63.5;
    const double toY = (object->id & 0xFF) - 63.5;
    double sumX = 0;
    double sumY = 0;
    int pixels = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (ObjectIcon(*object)->pixels[static_cast<size_t>(y * 16 + x)] == 255) continue;
        sumX += x - 7.5;
        sumY += y - 7.5;
        ++pixels;
      }
    }
    ASSERT_GT(pixels, 0);
    const double offX = sumX / pixels;
    const double offY = sumY / pixels;
    EXPECT_GT(std::hypot(offX, offY), 0.25) << "the icon leans no way";
    double apart = std::abs(std::atan2(offY, offX) - std::atan2(toY, toX));
    apart = std::min(apart, 2 * std::numbers::pi - apart);
    EXPECT_LT(apart, std::numbers::pi / 8) << "arrow (" << offX << ", " << offY << ")";
  }
  EXPECT_EQ(arrows, 8);
}

TEST_F(DemoDirectoryTest, SettingsFileReadsWithoutMessageAndCommentsEachKey) {
  gProgram.options = Options{"other.wad", false, 7, 7};
  SettingsRead settings = ReadSettings();
  EXPECT_FALSE(settings.problem) << settings.problem->message;
  gProgram.options = settings.options;
  EXPECT_EQ(gProgram.options.wadFilename, kWad);
  EXPECT_TRUE(gProgram.options.createGameLevels);
  EXPECT_EQ(gProgram.options.gameFlags, 1);
  EXPECT_EQ(gProgram.options.combatFlags, 0);

  const std::string text = ReadText("vexlan.ini");
  std::string previous;
  int keys = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    const std::string line = text.substr(start, end - start);
    if (!line.empty() && line[0] == '"') {
      ++keys;
      EXPECT_EQ(previous.substr(0, 1), ";") << line << " has no comment";
    }
    previous = line;
    start = end + 2;
  }
  EXPECT_EQ(keys, 4);
}

// Reads the level file and, for each level, its three planes, and checks the cells against the ids
// collected from the definition files.
TEST_F(DemoDirectoryTest, SampleLevelFileHoldsSeveralBuiltLevelsOfDefinedObjects) {
  ASSERT_EQ(result_, 0);
  const Result<LevelDirectory> levels = ReadLevelDirectory(kDemoLevelFile);
  ASSERT_TRUE(levels) << levels.error().message;

  LoadWad();
  std::array<std::unique_ptr<ObjectCatalogue>, 3> catalogues = {
      ValueOrNone(CompileDefinitions("wall.def", *gProgram.wadDirectory)),
      ValueOrNone(CompileDefinitions("sprite.def", *gProgram.wadDirectory)),
      ValueOrNone(CompileDefinitions("info.def", *gProgram.wadDirectory))};
  // Indexed as a level's planes are: walls, sprites, info. The catalogues above must stay in that
  // order.
  std::array<std::set<uint16_t>, 3> defined;
  for (size_t p = 0; p < 3; ++p) {
    ASSERT_NE(catalogues[p], nullptr);
    for (const ObjectDef* o = FirstObject(catalogues[p].get()); o != nullptr;
         o = NextObject(catalogues[p].get(), o)) {
      defined[p].insert(o->id);
    }
  }

  size_t count = 0;
  while (count < kLevelSlots && levels->slots[count] != nullptr) ++count;
  EXPECT_GE(count, 3u);
  // The levels fill the slots from the first one on, with no gap; a level behind an empty slot
  // would fail here.
  for (size_t s = count; s < kLevelSlots; ++s) EXPECT_EQ(levels->slots[s], nullptr) << s;

  // Moves on to the end of a level's last plane, where the next level has to begin. After the last
  // level it must equal the file's size, so no bytes are left over.
  uint32_t expectedOffset = kLevelDataStart;
  std::set<std::string> names;
  for (size_t s = 0; s < count; ++s) {
    const LevelSlot& slot = *levels->slots[s];
    SCOPED_TRACE(slot.name);
    EXPECT_TRUE(names.insert(slot.name).second && std::strlen(slot.name) > 0);
    EXPECT_EQ(slot.flags, 1);
    EXPECT_EQ(slot.planeOffset[0], expectedOffset) << "levels lie back to back";
    std::array<std::unique_ptr<Plane>, 3> planes;
    for (size_t p = 0; p < 3; ++p) {
      auto plane = ReadPlane(kDemoLevelFile, slot.planeOffset[p], slot.planeLength[p], slot.rleTag);
      ASSERT_TRUE(plane) << plane.error().message;
      planes[p] = std::move(*plane);
      int objects = 0;
      for (uint16_t cell : planes[p]->cells) {
        if (cell == 0) continue;
        ++objects;
        ASSERT_TRUE(defined[p].count(cell)) << "plane " << p << " holds undefined id " << cell;
      }
      EXPECT_GT(objects, 10) << "plane " << p;
    }
    for (int k = 0; k < kPlaneSide; ++k) {
      // Top, bottom, left and right border at step k. With a side of 128, k = 5 gives cells 5,
      // 16261, 640 and 767.
      for (int cell : {k, (kPlaneSide - 1) * kPlaneSide + k, k * kPlaneSide,
                       k * kPlaneSide + kPlaneSide - 1}) {
        ASSERT_NE(planes[0]->cells[static_cast<size_t>(cell)], 0) << "border cell " << cell;
      }
    }
    expectedOffset = slot.planeOffset[2] + slot.planeLength[2];
  }
  EXPECT_EQ(ReadFile(kDemoLevelFile).size(), expectedOffset);
}

} // namespace
