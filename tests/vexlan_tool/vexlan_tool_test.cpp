// vexlan-tool run in-process on a demo directory and on level files made for
// each fault: results on the output stream, one line per error on the error
// stream, exit codes, and round trips that must come back byte for byte.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/console.h"
#include "core/little_endian.h"
#include "editor/editor_state.h"
#include "editor/map_display.h"
#include "level/level.h"
#include "programs/demo/demo_data.h"
#include "programs/vexlan-tool/tool.h"
#include "programs/vexlan-tool/tool_internal.h"
#include "render/walk_view.h"
#include "shell/program_state.h"
#include "shell/shell.h"
#include "tests/support/level_fixture.h"
#include "tests/support/test_support.h"
#include "tests/vexlan_tool/tool_fixture.h"
#include "wad/wad.h"

namespace {

using testing_support::ReadFile;
using testing_support::ReadText;
using testing_support::WriteFile;

// The column widths here match the rows spelled out in the test of names, so a change to the
// layout of list has to be made in both places.
constexpr const char* kListHeader = "SLOT KIND         FLAGS  WALLS SPRITES   INFO NAME\n";

using tool_fixture::Tool;
using tool_fixture::ToolRun;

// Counts newlines, not pieces of text: "a\nb" gives 1 and a message without a final newline gives
// 0. An expected count of 1 therefore also demands that the error line is terminated.
size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The packed bytes of one plane of a slot, as the file holds them.
std::vector<uint8_t> PackedBytes(const std::string& file, int slot, int plane) {
  const std::vector<uint8_t> bytes = ReadFile(file);
  // The slot must be in use and the file readable, since both results are dereferenced without a
  // check here. The callers pass slots that they have checked or that the demo maker fills.
  const auto directory = ReadLevelDirectory(file.c_str());
  const LevelSlot& entry = *directory->slots[static_cast<size_t>(slot)];
  // The stored offset counts from the start of the file, so it indexes the whole file's bytes
  // directly. The stored length then covers the plane to its last packed byte, including any bytes
  // in front of the packed data.
  const auto begin = bytes.begin() + entry.planeOffset[plane];
  return std::vector<uint8_t>(begin, begin + entry.planeLength[plane]);
}

// A level file assembled slot by slot from planes packed with any tag, so
// that it can hold what no save writes: both tags, planes past the end.
struct RawLevel {
  std::string name;
  // Borrowed pointers in the order walls, sprites, info, the order in which the slot entry holds
  // its offsets and lengths. The planes have to live until WriteRawLevelFile returns.
  const Plane* planes[3];
  // Used twice by the writer: it packs the planes with this tag and stores the same tag in the
  // slot. It should be a value that none of the three planes holds.
  uint16_t tag;
  uint32_t extraLength[3] = {}; // added to the stored plane lengths
};

// Builds the file in memory: a zeroed head of kLevelDataStart bytes, the signature in its first 8
// bytes, 64-byte slot entries from byte 8 on, and the packed planes appended behind the head in
// the order they are given. The slot entries have to fit into the head, so the number of levels is
// limited by kLevelDataStart.
void WriteRawLevelFile(const std::string& file, const std::vector<RawLevel>& levels) {
  std::vector<uint8_t> bytes(kLevelDataStart, 0);
  // The signature contains zero bytes, so it is copied with an explicit length; a string copy
  // would stop after "RTL".
  std::memcpy(bytes.data(), "RTL\0\x01\x01\0\0", 8);
  for (size_t k = 0; k < levels.size(); ++k) {
    LevelSlot slot;
    slot.used = 1;
    slot.rleTag = levels[k].tag;
    slot.flags = 1;
    // Takes at most 23 bytes, the longest name that import accepts as well.
    std::strncpy(slot.name, levels[k].name.c_str(), 23);
    for (int plane = 0; plane < 3; ++plane) {
      const std::unique_ptr<PackedPlane> packed =
          PackPlane(*levels[k].planes[plane], levels[k].tag);
      // Has to be read before the insertion below, while the size of the buffer is still the place
      // where this plane will begin.
      slot.planeOffset[plane] = static_cast<uint32_t>(bytes.size());
      // Only the length in the slot grows; no bytes are added for it. With an extra length of 4096
      // a plane of 6 packed bytes claims 4102, and a reader that trusts the slot runs on into
      // whatever follows.
      slot.planeLength[plane] = packed->length + levels[k].extraLength[plane];
      bytes.insert(bytes.end(), packed->bytes.begin(), packed->bytes.end());
    }
    // The address is taken afresh for each slot, because the insertions above may have moved the
    // buffer. Entry k starts at 8 + 64 * k, so slot 2 starts at byte 136.
    EncodeLevelSlot(slot, std::span<uint8_t, 64>(bytes.data() + 8 + 64 * k, 64));
  }
  WriteFile(file, bytes);
}

using VexlanToolTest = tool_fixture::DemoDirectoryTest;

// Exports each demo level to JSON, imports it into a file of its own and compares the packed
// planes. The files as wholes cannot be equal, since the copy holds one level in slot 0 while the
// demo holds several, so the comparison goes plane by plane through the offsets in each directory.
TEST_F(VexlanToolTest, DemoLevelsComeBackPackedByteForByte) {
  const auto demo = ReadLevelDirectory("demo.rtl");
  for (int slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    // Stops the test on failure, because a level.json left by the slot before would otherwise be
    // imported and compared with the wrong level.
    ASSERT_EQ(Tool({"export", "demo.rtl", std::to_string(slot), "-o", "level.json"}).code, 0);
    const ToolRun imported = Tool({"import", "level.json", "-o", "copy.rtl"});
    ASSERT_EQ(imported.code, 0) << imported.err;
    // Joining the two streams checks that both are empty. A warning about values without an object
    // would show up here, so the demo levels must hold none.
    EXPECT_EQ(imported.out + imported.err, "");
    const auto copy = ReadLevelDirectory("copy.rtl");
    ASSERT_TRUE(copy && copy->slots[0]);
    EXPECT_EQ(LevelSlotName(*copy->slots[0]),
              LevelSlotName(*demo->slots[static_cast<size_t>(slot)]));
    for (int plane = 0; plane < 3; ++plane) {
      EXPECT_EQ(PackedBytes("copy.rtl", 0, plane), PackedBytes("demo.rtl", slot, plane)) << plane;
    }
  }
}

// Every cell different (no run to pack), a name with bytes above 127, and
// rows laid out as row y = cells (0..127, y).
TEST_F(VexlanToolTest, EveryCellDifferentRoundTripsToTheSameFile) {
  std::unique_ptr<Plane> planes[3] = {NewPlane(), NewPlane(), NewPlane()};
  // Walls hold 0 to 16383, sprites 20000 to 36383 and info 40000 to 56383. The ranges do not
  // overlap, so exchanged planes would be noticed, and the gap between the first two leaves out
  // both RLE tags, 17220 and 19787, so the writer has a free tag to pack with.
  for (int i = 0; i < kPlaneCells; ++i) {
    planes[0]->cells[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
    planes[1]->cells[static_cast<size_t>(i)] = static_cast<uint16_t>(20000 + i);
    planes[2]->cells[static_cast<size_t>(i)] = static_cast<uint16_t>(40000 + i);
  }
  // Each hex escape is followed by a space, which ends it; a letter from a to f or a digit there
  // would be read as part of the escape.
  const std::string name = "Caf\xE9 \xFF end";
  ASSERT_TRUE(WriteLevelFile("all.rtl", name.c_str(),
                             {planes[0].get(), planes[1].get(), planes[2].get()},
                             gProgram.options));
  ASSERT_EQ(Tool({"export", "all.rtl", "0", "-o", "all.json"}).code, 0);

  const nlohmann::json json = nlohmann::json::parse(ReadText("all.json"));
  // Each byte of the name becomes the code point of the same number, so byte E9 is U+00E9. That
  // makes the mapping reversible for names that are not UTF-8.
  EXPECT_EQ(json["name"], "Caf\u00E9 \u00FF end");
  // The first index is the row and the second the column: cell 3 * 128 + 5 is 389, and walls hold
  // their own cell number.
  EXPECT_EQ(json["walls"][3][5], 3 * 128 + 5);
  EXPECT_EQ(json["info"][127][0], 40000 + 127 * 128);

  ASSERT_EQ(Tool({"import", "all.json", "-o", "again.rtl"}).code, 0);
  // Here whole files can be compared: both hold a single level in slot 0, so the directory and the
  // plane offsets have to agree too.
  EXPECT_EQ(ReadFile("again.rtl"), ReadFile("all.rtl"));
  // The option replaces the name stored in the JSON text, which is still "Café ÿ end" in all.json.
  ASSERT_EQ(Tool({"import", "all.json", "-o", "named.rtl", "--name", "Other"}).code, 0);
  EXPECT_EQ(LevelSlotName(*ReadLevelDirectory("named.rtl")->slots[0]), "Other");
}

TEST_F(VexlanToolTest, CheckListsUnknownValuesUnreadablePlanesAndBothTags) {
  const std::unique_ptr<Plane> empty = NewPlane();
  std::unique_ptr<Plane> walls = NewPlane(), sprites = NewPlane(), info = NewPlane();
  // Cells are numbered row by row, so 7 * 128 + 5 = 901 is the cell that check must report as x 5,
  // y 7.
  walls->cells[7 * 128 + 5] = 999;
  sprites->cells[2 * 128 + 1] = 0x7777;
  info->cells[4 * 128 + 3] = 0xC000; // beyond every height the editor composes
  // Composed info values: a position, a height of 5, -1, the next level 3.
  info->cells[0] = 10 * 256 + 20;
  // These three, like the position before them, are composed from a kind and a number and have no
  // catalogue object. check must accept them, so none of them may appear in the expected text
  // below.
  info->cells[1] = 0xB005;
  info->cells[2] = 0xB0FF;
  info->cells[3] = 0xE203;
  // Both tags as info values (positions, so no finding of their own).
  std::unique_ptr<Plane> knownWalls = NewPlane(), tagged = NewPlane();
  // Walls 1, 2 and 3 do have objects and give the level some content that must stay out of the
  // findings.
  for (uint16_t id : {1, 2, 3}) knownWalls->cells[100 + id] = id;
  tagged->cells[0] = 0x4344;
  tagged->cells[9] = 0x4D4B;
  // The last level needs a tag other than the usual two, as its info plane holds both of them as
  // ordinary values; 0x1111 occurs in none of its planes. In the level "Cut" only the info plane
  // has a false length, so its walls and sprites still read well.
  WriteRawLevelFile("mixed.rtl",
                    {{"Clean", {empty.get(), empty.get(), empty.get()}, 0x4344},
                     {"Unknown", {walls.get(), sprites.get(), info.get()}, 0x4344},
                     {"Cut", {empty.get(), empty.get(), empty.get()}, 0x4344, {0, 0, 4096}},
                     {"Tags", {knownWalls.get(), empty.get(), tagged.get()}, 0x1111}});
  // The level with both tags is one that the writer refuses.
  EXPECT_FALSE(WriteLevelFile("refused.rtl", "Tags", {knownWalls.get(), empty.get(), tagged.get()},
                              gProgram.options));

  // The argument is written in lower case while the level is named "Clean", so this also shows
  // that the search for a name ignores case. Only that slot is examined, which is why the summary
  // counts one level and the exit code is 0.
  const ToolRun clean = Tool({"check", "mixed.rtl", "clean"});
  EXPECT_EQ(clean.code, 0) << clean.err;
  EXPECT_EQ(
      clean.out,
      "checked 1 level: 0 unknown values, 0 unreadable planes, 0 levels with both RLE tags\n");

  // Findings are the result of check, not errors: they go to the output stream and the error
  // stream stays empty, while exit code 1 tells a script that there were some. A plane that cannot
  // be read does not stop the run; slot 3 is still examined after the fault in slot 2.
  const ToolRun all = Tool({"check", "mixed.rtl"});
  EXPECT_EQ(all.code, 1);
  EXPECT_EQ(all.err, "");
  EXPECT_EQ(
      all.out,
      "slot 1 walls x 5 y 7 value 999: no object has this value\n"
      "slot 1 sprites x 1 y 2 value 30583: no object has this value\n"
      "slot 1 info x 3 y 4 value 49152: no object has this value\n"
      "slot 2 info: the plane cannot be read (cut short or damaged)\n"
      "slot 3: holds both RLE tags 17220 and 19787, so no save can write it\n"
      "checked 4 levels: 3 unknown values, 1 unreadable planes, 1 levels with both RLE tags\n");

  EXPECT_EQ(Tool({"check", "demo.rtl"}).code, 0);

  // export and render stop at the first plane that cannot be read.
  for (const char* subcommand : {"export", "render"}) {
    SCOPED_TRACE(subcommand);
    const ToolRun cut = Tool({subcommand, "mixed.rtl", "Cut", "-o", "cut.out"});
    EXPECT_EQ(cut.code, 1);
    EXPECT_EQ(cut.out, "");
    // The message names the info plane, since walls and sprites come first and can be read.
    EXPECT_EQ(cut.err, "vexlan-tool: mixed.rtl: info: cut short or damaged\n");
    // The output file must not even be created, although the fault is found only after two planes
    // were read.
    EXPECT_FALSE(std::filesystem::exists("cut.out"));
  }
}

// A walls plane that claims 3 GB in a sparse file that long: check refuses
// it at the first block instead of reading it all, so it finishes in a child
// with far less memory than that.
TEST_F(VexlanToolTest, CheckRefusesAnImpossiblePlaneLength) {
  const std::unique_ptr<Plane> empty = NewPlane();
  // The stored length becomes 3,000,000,006 with the 6 packed bytes of an empty plane, which still
  // fits into 32 bits.
  WriteRawLevelFile(
      "big.rtl",
      {{"Big", {empty.get(), empty.get(), empty.get()}, 0x4344, {3'000'000'000u, 0, 0}}});
  // The file is made longer than the plane claims to be, so the length cannot be refused merely
  // for passing the end of the file. The reader has to notice the fault in the data itself, and
  // the added bytes read as zeros.
  std::filesystem::resize_file("big.rtl", 3'100'000'000u);
  bool finished = false;
  // The limit is 512 MiB, well below the 3 GB claimed. A reader that allocated or read the whole
  // plane first would not get through, and `finished` would stay false.
  const std::string said = level_fixture::RunWithLittleMemory(
      uint64_t{512} << 20,
      [] {
        const ToolRun check = Tool({"check", "big.rtl"});
        // What the tool returns lives in the child's memory, so it is printed to be handed back
        // through `said`. Clearing the transcript first keeps earlier text out of the comparison.
        script::ClearTranscript();
        PrintText(check.out + check.err);
      },
      finished);
  EXPECT_TRUE(finished);
  EXPECT_EQ(said,
            "slot 0 walls: the plane cannot be read (cut short or damaged)\n"
            "checked 1 level: 0 unknown values, 1 unreadable planes, 0 levels with both RLE "
            "tags\n");
}

TEST_F(VexlanToolTest, ListShowsEverySlotAsTextAndJson) {
  const std::unique_ptr<Plane> empty = NewPlane();
  // One level per usual tag: the first is packed with 0x4344, the second with 0x4D4B. Both show as
  // the same kind of level with the same sizes, and the tag is visible only in the JSON output.
  WriteRawLevelFile("two.rtl", {{"First", {empty.get(), empty.get(), empty.get()}, 0x4344},
                                {"Second one", {empty.get(), empty.get(), empty.get()}, 0x4D4B}});
  const ToolRun text = Tool({"list", "two.rtl"});
  EXPECT_EQ(text.code, 0);
  // The numbers under WALLS, SPRITES and INFO are packed sizes. An empty plane is one long run and
  // takes 6 bytes with either tag.
  EXPECT_EQ(text.out,
            "SLOT KIND         FLAGS  WALLS SPRITES   INFO NAME\n"
            "   0 game             1      6       6      6 First\n"
            "   1 game             1      6       6      6 Second one\n");
  const ToolRun json = Tool({"list", "two.rtl", "--json"});
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["kind"], "game");
  ASSERT_EQ(parsed["levels"].size(), 2u);
  EXPECT_EQ(parsed["levels"][1]["name"], "Second one");
  // The tag is written as a plain number, 19787, and not as a hex string.
  EXPECT_EQ(parsed["levels"][1]["rleTag"], 0x4D4B);
  EXPECT_EQ(parsed["levels"][1]["packedSizes"]["info"], 6);
}

// libpng's reading of an indexed PNG: pixels, palette and transparency.
struct DecodedPng {
  uint32_t width = 0, height = 0;
  // One palette index per pixel, row after row with no padding, so pixel (x, y) is at y * width +
  // x.
  std::vector<uint8_t> pixels;
  std::vector<png_color> palette;
  // Stays empty when the picture has no tRNS chunk. Such a chunk may have fewer entries than the
  // palette, so its size has to be checked before it is indexed.
  std::vector<uint8_t> alpha;
};

// The bytes of a PNG and how far libpng has read them. A reader gives libpng the address of this
// object, so it must stay in place for as long as the read struct is used.
struct PngSource {
  std::vector<uint8_t> bytes;
  size_t at = 0;
};

// The read callback given to libpng, used by ReadIndexedPng and PngRows. It must either deliver
// exactly `length` bytes or not return at all; png_error leaves through the error handler and the
// caller's setjmp, so the copy below is never reached with too few bytes.
void ReadFromSource(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->at + length > source->bytes.size()) png_error(png, "cut short");
  std::memcpy(data, source->bytes.data() + source->at, length);
  source->at += length;
}

// Reads the whole picture in one go and copies out what the tests need. It suits pictures with 8
// bits per pixel, where a row is exactly `width` bytes; very large pictures go through PngRows
// instead.
DecodedPng ReadIndexedPng(const std::string& file) {
  DecodedPng decoded;
  PngSource source{ReadFile(file)};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a fault by jumping back to this point. The fields are filled only after the
  // picture has been read, so a damaged file comes back with width 0 and no pixels, and the size
  // checks of the callers fail.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
  }
  png_set_read_fn(png, &source, ReadFromSource);
  // No transformation is asked for, so the rows hold the palette indices as stored and not
  // colours. The rows belong to `info` from here on.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  decoded.width = png_get_image_width(png, info);
  decoded.height = png_get_image_height(png, info);
  png_bytepp rows = png_get_rows(png, info);
  for (uint32_t y = 0; y < decoded.height; ++y) {
    decoded.pixels.insert(decoded.pixels.end(), rows[y], rows[y] + decoded.width);
  }
  png_colorp colours = nullptr;
  int count = 0;
  // The palette and, below, the transparency are copied, because the pointers lead into memory
  // that png_destroy_read_struct releases.
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    decoded.palette.assign(colours, colours + count);
  }
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0) {
    decoded.alpha.assign(alpha, alpha + alphaCount);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return decoded;
}

// Decodes each lump twice, once directly with the program's own reader and once by way of the PNG
// that extract writes, and compares size and palette indices. Comparing indices and not colours
// keeps the check exact; the palette is sampled separately.
TEST_F(VexlanToolTest, ExtractWritesThePictureAsTheViewerDecodesIt) {
  const std::unique_ptr<Palette> palette = LoadPalette("vexlan.pal");
  ASSERT_TRUE(palette);
  for (const char* lump : {"BRICKS", "LAMP", "CLOUDSKY"}) {
    SCOPED_TRACE(lump);
    gProgram.wadDirectory = ReadWadDirectory("zuzezad.wad").value(); // each run resets it
    const int32_t index = FindLump(*gProgram.wadDirectory, lump);
    ASSERT_GE(index, 0);
    const WadEntry& entry = gProgram.wadDirectory->entries[static_cast<size_t>(index)];
    // This is the expected picture, decoded before the tool runs, because the run resets the
    // directory that `entry` refers to.
    const std::unique_ptr<Image> picture = ReadLumpPicture(
        ClassifyLump(*gProgram.wadDirectory, index), "zuzezad.wad", entry.offset, entry.size);
    ASSERT_TRUE(picture);

    ASSERT_EQ(Tool({"extract", "zuzezad.wad", lump, "-o", "out.png"}).code, 0);
    const DecodedPng png = ReadIndexedPng("out.png");
    EXPECT_EQ(png.width, picture->width);
    EXPECT_EQ(png.height, picture->height);
    EXPECT_EQ(png.pixels, picture->pixels);
    ASSERT_EQ(png.palette.size(), 256u);
    for (size_t i : {size_t{1}, size_t{100}, size_t{254}}) {
      // The palette file holds 6-bit components and the PNG 8-bit ones. Shifting left by 2 and
      // filling the low bits from the top maps 0 to 0, 32 to 130 and 63 to 255, so full brightness
      // stays full. Only green, the middle byte of three, is sampled.
      EXPECT_EQ(png.palette[i].green,
                (palette->rgb[i * 3 + 1] << 2) | (palette->rgb[i * 3 + 1] >> 4));
    }
    // The tRNS chunk covers the whole palette, with index 255 fully transparent and index 0
    // opaque.
    ASSERT_EQ(png.alpha.size(), 256u);
    EXPECT_EQ(png.alpha[255], 0);
    EXPECT_EQ(png.alpha[0], 255);
  }
  // The lamp, a shape, has transparent pixels: the PNG keeps them as 255.
  ASSERT_EQ(Tool({"extract", "zuzezad.wad", "lamp", "-o", "lamp.png"}).code, 0);
  // The run above gave the lump's name in lower case, so the search for lumps ignores case too.
  const std::vector<uint8_t> lamp = ReadIndexedPng("lamp.png").pixels;
  EXPECT_NE(std::count(lamp.begin(), lamp.end(), 255), 0);
}

// ---- render -------------------------------------------------------------------
constexpr int kRenderCell = 16;

// A level of a level file in an editor state with the catalogues of the
// current directory, as the map editor would show it.
struct ShownLevel {
  // Owns the catalogues to which `state` gets plain pointers. `state` is declared last and is
  // therefore destroyed first, before the data and planes it was built on; keep that order.
  StartupData data;
  LevelPlanes planes;
  std::unique_ptr<EditorState> state;
};

// Loads what the map editor needs from the current directory, reads the three planes of the slot
// and builds an editor state on them. The result lives on the heap, so the addresses handed to the
// state remain valid when the caller takes it over.
std::unique_ptr<ShownLevel> ShowLevel(const std::string& file, int slot) {
  auto shown = std::make_unique<ShownLevel>();
  shown->data = std::move(LoadStartupData().data);
  const auto directory = ReadLevelDirectory(file.c_str());
  const LevelSlot& entry = *directory->slots[static_cast<size_t>(slot)];
  // Puts the planes in the order walls, sprites, info, so that the loop can use one number for
  // both the plane and its offset and length in the slot.
  std::unique_ptr<Plane>* planes[3] = {&shown->planes[PlaneId::Walls],
                                       &shown->planes[PlaneId::Sprites],
                                       &shown->planes[PlaneId::Info]};
  for (int plane = 0; plane < 3; ++plane) {
    *planes[plane] =
        ReadPlane(file.c_str(), entry.planeOffset[plane], entry.planeLength[plane], entry.rleTag)
            .value();
  }
  // Comes after the planes have been read, as the state is built on the filled planes.
  shown->state = std::make_unique<EditorState>(
      shown->planes, Catalogues{shown->data.catalogues[PlaneId::Walls].get(),
                                shown->data.catalogues[PlaneId::Sprites].get(),
                                shown->data.catalogues[PlaneId::Info].get()});
  return shown;
}

// The 16 x 16 pixels of level cell (cx, cy) in a picture at scale 1.
std::vector<uint8_t> SquareOf(const DecodedPng& png, int cx, int cy) {
  std::vector<uint8_t> square;
  for (int j = 0; j < kRenderCell; ++j) {
    // The start of pixel row j of the cell. For cell (3, 2) and j = 0 in a picture 2048 wide that
    // is 32 * 2048 + 48 = 65584.
    const auto row = png.pixels.begin() +
                     static_cast<ptrdiff_t>((cy * kRenderCell + j) * png.width + cx * kRenderCell);
    square.insert(square.end(), row, row + kRenderCell);
  }
  return square;
}

// What DrawMapCell draws for the level cell at the screen's top-left corner.
std::vector<uint8_t> DrawnSquare(const EditorState& state, int cx, int cy) {
  // Each call draws over the same top left corner of the shared screen, so the pixels must be
  // copied out before the next cell is drawn.
  DrawMapCell(state, 0, 0, static_cast<int16_t>(cx), static_cast<int16_t>(cy));
  std::vector<uint8_t> square;
  for (int j = 0; j < kRenderCell; ++j) {
    // Rows on the screen are kScreenWidth apart, not the width of the rendered picture.
    const uint8_t* row = gGraphics.screen + j * platform::kScreenWidth;
    square.insert(square.end(), row, row + kRenderCell);
  }
  return square;
}

// Runs render with the given level and options, always into render.png, and decodes that file.
// Each call overwrites the file of the call before, so a test that wants its bytes has to read
// them before the next call.
DecodedPng Render(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "render");
  arguments.insert(arguments.end(), {"-o", "render.png"});
  const ToolRun result = Tool(arguments);
  // An EXPECT, because the ASSERT macros need a function that returns nothing. After a failure the
  // function goes on and returns whatever can be decoded.
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  return ReadIndexedPng("render.png");
}

// An option as the command line takes it, next to the switches of the editor state that must show
// the same planes.
struct PlaneChoice {
  std::vector<std::string> option;
  bool walls, sprites, info;
};

// Every cell of the picture is what the map display draws for it with the
// same planes shown; colour 255 stays a colour, as on the screen.
TEST_F(VexlanToolTest, RenderDrawsEveryCellAsTheMapDisplay) {
  // The list "info,sprites" is given in an order other than that of the planes, and the result
  // must still equal the display with these two switches on. The order of the list therefore has
  // no effect on the picture.
  const std::vector<PlaneChoice> choices = {
      {{}, true, true, true},
      {{"--planes", "walls"}, true, false, false},
      {{"--planes", "info,sprites"}, false, true, true},
      {{"--planes", "info"}, false, false, true},
  };
  for (const PlaneChoice& choice : choices) {
    // The first choice has no option at all; for the others element 1 is the list after --planes.
    SCOPED_TRACE(choice.option.empty() ? "all planes" : choice.option[1]);
    std::vector<std::string> arguments = {"demo.rtl", "Stone cellars"};
    arguments.insert(arguments.end(), choice.option.begin(), choice.option.end());
    const DecodedPng png = Render(arguments);
    ASSERT_EQ(png.width, 2048u);
    ASSERT_EQ(png.height, 2048u);
    ASSERT_EQ(png.palette.size(), 256u);
    // render writes no transparency, unlike extract.
    EXPECT_TRUE(png.alpha.empty());

    const std::unique_ptr<ShownLevel> shown = ShowLevel("demo.rtl", 1);
    shown->state->showWalls = choice.walls;
    shown->state->showSprites = choice.sprites;
    shown->state->showInfo = choice.info;
    // Mismatches are counted and only the first is kept, so a fault that touches all 128 x 128
    // cells gives one message and not 16384.
    int different = 0;
    std::string first;
    for (int cy = 0; cy < kPlaneSide; ++cy) {
      for (int cx = 0; cx < kPlaneSide; ++cx) {
        if (SquareOf(png, cx, cy) == DrawnSquare(*shown->state, cx, cy)) continue;
        if (different++ == 0) first = std::to_string(cx) + ", " + std::to_string(cy);
      }
    }
    EXPECT_EQ(different, 0) << "first different cell: " << first;
  }
}

// Cells checked against the drawing rules themselves: a wall value without
// an object is a square of its colour, a sprite value without one a 9 x 9
// square over it, and with the walls plane alone a cell with a sprite shows
// nothing but its wall's icon.
TEST_F(VexlanToolTest, RenderFollowsTheCellRules) {
  const StartupData data = std::move(LoadStartupData().data);
  // Finds the first object of a catalogue that has an icon, or null when none has one, which the
  // check below turns into a failure before either pointer is used.
  const auto firstWithIcon = [](const ObjectCatalogue& catalogue) {
    const ObjectDef* object = FirstObject(&catalogue);
    while (object != nullptr && !ObjectIcon(*object)) object = NextObject(&catalogue, object);
    return object;
  };
  const ObjectDef* wall = firstWithIcon(*data.catalogues[PlaneId::Walls]);
  const ObjectDef* sprite = firstWithIcon(*data.catalogues[PlaneId::Sprites]);
  ASSERT_TRUE(wall != nullptr && sprite != nullptr);
  const std::vector<uint8_t> wallIcon(ObjectIcon(*wall)->pixels.begin(),
                                      ObjectIcon(*wall)->pixels.end());
  // The test relies on these three values having no object. If the demo's catalogue gained one of
  // them, its icon would be drawn and the expected squares would be wrong, so that is reported
  // here first.
  ASSERT_EQ(FindObject(data.catalogues[PlaneId::Walls].get(), 261), nullptr);
  ASSERT_EQ(FindObject(data.catalogues[PlaneId::Walls].get(), 255), nullptr);
  ASSERT_EQ(FindObject(data.catalogues[PlaneId::Sprites].get(), 0x0209), nullptr);

  std::unique_ptr<Plane> walls = NewPlane(), sprites = NewPlane(), info = NewPlane();
  // The colour is the low byte of the value: 261 is 256 + 5. The sprite value 0x0209 gives 9 in
  // the same way.
  walls->cells[2 * 128 + 3] = 261; // colour 5
  walls->cells[2 * 128 + 4] = wall->id;
  sprites->cells[2 * 128 + 4] = sprite->id;
  walls->cells[2 * 128 + 5] = 261;
  sprites->cells[2 * 128 + 5] = 0x0209; // colour 9
  // The colour 255 must come out as an ordinary colour here, although the same index means
  // transparent in the pictures that extract writes.
  walls->cells[2 * 128 + 6] = 255;
  ASSERT_TRUE(WriteLevelFile("rules.rtl", "Rules", {walls.get(), sprites.get(), info.get()},
                             gProgram.options));

  const DecodedPng all = Render({"rules.rtl", "0"});
  // A full square is 16 x 16 = 256 pixels; the second number is the colour.
  EXPECT_EQ(SquareOf(all, 3, 2), std::vector<uint8_t>(256, 5));
  EXPECT_EQ(SquareOf(all, 6, 2), std::vector<uint8_t>(256, 255));
  const std::vector<uint8_t> squared = SquareOf(all, 5, 2);
  for (int j = 0; j < kRenderCell; ++j) {
    for (int i = 0; i < kRenderCell; ++i) {
      // The 9 x 9 square covers pixels 4 to 12 in both directions. That leaves 4 pixels of wall at
      // the left and top and 3 at the right and bottom.
      const bool inside = i >= 4 && i <= 12 && j >= 4 && j <= 12;
      EXPECT_EQ(squared[static_cast<size_t>(j * 16 + i)], inside ? 9 : 5) << i << ", " << j;
    }
  }
  EXPECT_NE(SquareOf(all, 4, 2), wallIcon); // the sprite shows over the wall

  const DecodedPng wallsOnly = Render({"rules.rtl", "0", "--planes", "walls"});
  // This is the cell that differed from the plain wall icon in the picture of all planes. Equality
  // here shows that the sprite leaves no trace once its plane is off.
  EXPECT_EQ(SquareOf(wallsOnly, 4, 2), wallIcon);
  EXPECT_EQ(SquareOf(wallsOnly, 5, 2), std::vector<uint8_t>(256, 5));
}

// --scale repeats every pixel N x N times; --grid draws the grid colour on
// every column and row at a cell edge and nothing else; "-" writes the
// picture to standard output.
TEST_F(VexlanToolTest, RenderScaleAndGrid) {
  const DecodedPng plain = Render({"demo.rtl", "0"});
  ASSERT_EQ(plain.width, 2048u);
  const ToolRun piped = Tool({"render", "demo.rtl", "0", "-o", "-"});
  EXPECT_EQ(piped.code, 0);
  // Compares the PNG byte for byte, not just its pixels. It has to stand before the next call of
  // Render, which overwrites render.png.
  EXPECT_EQ(piped.out, ReadText("render.png"));

  const DecodedPng doubled = Render({"demo.rtl", "0", "--scale", "2"});
  ASSERT_EQ(doubled.width, 4096u);
  ASSERT_EQ(doubled.height, 4096u);
  size_t wrong = 0;
  for (size_t y = 0; y < 4096; ++y) {
    for (size_t x = 0; x < 4096; ++x) {
      // Adds 1 for each pixel that differs from its source pixel: (5, 3) in the doubled picture
      // comes from (2, 1) in the plain one. Counting avoids a test message for each of almost 17
      // million pixels.
      wrong += doubled.pixels[y * 4096 + x] != plain.pixels[(y / 2) * 2048 + x / 2];
    }
  }
  EXPECT_EQ(wrong, 0u);

  std::unique_ptr<Palette> palette = LoadPalette("vexlan.pal");
  // NearestColor searches the palette that is set, so this has to come before it. The result is an
  // index, which can be compared directly with the pixels of the PNG.
  SetPalette(palette.get());
  const uint8_t gridColour = NearestColor(20, 20, 20);
  FreePalette(palette);
  for (const DecodedPng* under : {&plain, &doubled}) {
    // Gives 1 for the plain picture and 2 for the doubled one.
    const size_t scale = under->width / 2048;
    SCOPED_TRACE(scale);
    const DecodedPng grid = Render({"demo.rtl", "0", "--grid", "--scale", std::to_string(scale)});
    ASSERT_EQ(grid.width, under->width);
    const size_t side = grid.width;
    // The cells grow with the scale but the lines do not: at scale 2 they lie on columns 0, 32, 64
    // and so on, one pixel wide. The right and bottom sides have no closing line, because the next
    // edge would lie just outside the picture.
    const size_t edge = 16 * scale;
    size_t wrongGrid = 0;
    size_t wrongCell = 0;
    for (size_t y = 0; y < side; ++y) {
      for (size_t x = 0; x < side; ++x) {
        const uint8_t pixel = grid.pixels[y * side + x];
        if (x % edge == 0 || y % edge == 0) {
          wrongGrid += pixel != gridColour;
        } else {
          // Off the lines the picture must equal the one rendered without a grid at the same
          // scale.
          wrongCell += pixel != under->pixels[y * side + x];
        }
      }
    }
    EXPECT_EQ(wrongGrid, 0u);
    EXPECT_EQ(wrongCell, 0u);
  }
}

// An indexed PNG read a row at a time, so that a picture of gigabytes is
// never held whole. Bytes that end early end the rows without a message.
class PngRows {
 public:
  // Reads the PNG up to its first pixel row. When something is wrong, or the picture is of a form
  // that Next cannot handle, the object still exists and `ok` remains false.
  explicit PngRows(std::vector<uint8_t> bytes) : source_{std::move(bytes)} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Quiet, nullptr);
    info_ = png_create_info_struct(png_);
    // A fault in the reading below jumps back here and leaves the constructor with `ok` false.
    // Every later call into libpng that can fail needs a setjmp of its own, since this one is
    // spent once the constructor has returned.
    if (setjmp(png_jmpbuf(png_))) return;
    // libpng keeps the address of `source_`. For that reason, and because the two libpng pointers
    // are released in the destructor, the class cannot be copied.
    png_set_read_fn(png_, &source_, ReadFromSource);
    png_read_info(png_, info_);
    width = png_get_image_width(png_, info_);
    height = png_get_image_height(png_, info_);
    // With 8-bit indices a row is exactly `width` bytes, which is how Next sizes its buffer.
    // Without interlacing one pass gives the finished rows from top to bottom.
    ok = png_get_color_type(png_, info_) == PNG_COLOR_TYPE_PALETTE &&
         png_get_bit_depth(png_, info_) == 8 &&
         png_get_interlace_type(png_, info_) == PNG_INTERLACE_NONE;
  }
  ~PngRows() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // The next row into `row` (resized to the width); false on a fault or
  // where the bytes end.
  bool Next(std::vector<uint8_t>& row) {
    // The buffer gets its size before setjmp, so a jump out of libpng does not pass over any C++
    // work in progress.
    row.resize(width);
    // Sets a new jump point on each call, because the one of the call before belongs to a function
    // that has returned. With `ok` false libpng is not touched at all.
    if (!ok || setjmp(png_jmpbuf(png_))) return false;
    png_read_row(png_, row.data(), nullptr);
    return true;
  }

  uint32_t width = 0;
  uint32_t height = 0;
  bool ok = false;

 private:
  // Replaces libpng's own handler, which prints a message. A libpng error handler may not return,
  // so it jumps to the latest setjmp of the object.
  [[noreturn]] static void Quiet(png_structp png, png_const_charp) { png_longjmp(png, 1); }

  PngSource source_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// The rows of a picture of the level at `scale`, given one at a time from
// the top, against the map display's picture of each cell with each pixel
// repeated scale x scale times. Only every `every`th row and column of
// cells is compared; the pictures of a row of cells are drawn side by side
// into one buffer, 2048 pixels a line.
class ScaledCellCheck {
 public:
  // The width of the unscaled picture: 128 cells of 16 pixels, 2048.
  static constexpr size_t kLine = kPlaneSide * kRenderCell;

  // The layers are kept by reference and have to outlive the check. `cellSide_` is computed from
  // `scale_`, so `scale_` must stay declared before it; at scale 31 a cell is 496 pixels wide.
  ScaledCellCheck(const CellLayers& layers, int scale, int every)
      : layers_(layers),
        scale_(static_cast<size_t>(scale)),
        every_(every),
        cellSide_(kRenderCell * scale_),
        pictures_(kLine * kRenderCell) {}

  void Row(std::span<const uint8_t> row) {
    // Counts every row that arrives, including those skipped or of the wrong width, because the
    // count is also the position in the picture. Rows must therefore be passed in order and
    // without gaps, starting at the top.
    const size_t y = rows++;
    if (row.size() != kLine * scale_) {
      if (wrongWidths++ == 0) firstWrong = "width of row " + std::to_string(y);
      return;
    }
    const auto cy = static_cast<int16_t>(y / cellSide_);
    // At scale 31 with every 9th cell compared, row 4464 belongs to cell row 9 and is checked,
    // while row 5000 belongs to cell row 10 and is passed over.
    if (cy % every_ != 0) return;
    // The cell pictures are drawn once, on the first pixel row of a row of cells, and serve for
    // all the rows that repeat them.
    if (y % cellSide_ == 0) {
      for (int16_t cx = 0; cx < kPlaneSide; cx = static_cast<int16_t>(cx + every_)) {
        DrawCellPicture(CellSourcesAt(layers_, {cx, cy}),
                        std::span(pictures_).subspan(static_cast<size_t>(cx) * kRenderCell), kLine);
      }
    }
    const size_t j = y % cellSide_ / scale_;
    // Visits exactly the cells that were drawn above, as the buffer holds nothing for the others
    // in between.
    for (size_t cx = 0; cx < kPlaneSide; cx += static_cast<size_t>(every_)) {
      for (size_t x = cx * cellSide_; x < (cx + 1) * cellSide_; ++x) {
        ++compared;
        if (row[x] == pictures_[j * kLine + x / scale_]) continue;
        if (wrong++ == 0) firstWrong = std::to_string(x) + ", " + std::to_string(y);
      }
    }
  }

  // The pixels that `rows` whole rows hold in the cells compared.
  size_t ComparedIn(size_t wholeRows) const {
    // Rounds up, since cell 0 is part of the sample: 128 cells with every 9th taken are 15, from 0
    // to 126.
    const auto sampled = static_cast<size_t>((kPlaneSide + every_ - 1) / every_);
    size_t sampledRows = 0;
    // Goes row by row so that a count that ends in the middle of a row of cells, as with a picture
    // cut short, is right too. For the whole picture at scale 31 and every 9th cell it finds 15 *
    // 496 = 7440 rows of 7440 pixels.
    for (size_t y = 0; y < wholeRows; ++y) sampledRows += y / cellSide_ % every_ == 0;
    return sampledRows * sampled * cellSide_;
  }

  size_t rows = 0;
  // Compared with ComparedIn at the end, so that a check which looked at too little cannot pass
  // merely because it found nothing wrong.
  size_t compared = 0;
  size_t wrong = 0;
  size_t wrongWidths = 0;
  // Shared by both kinds of fault: the first wrong width and the first wrong pixel each write
  // their place here.
  std::string firstWrong;

 private:
  const CellLayers& layers_;
  size_t scale_;
  int every_;
  size_t cellSide_;
  std::vector<uint8_t> pictures_;
};

// An output stream that takes the first `limit` bytes and then fails, as a
// full disk or a closed pipe does.
class CutShortOutput : public std::streambuf {
 public:
  explicit CutShortOutput(size_t limit) : limit_(limit) {}
  std::vector<uint8_t> bytes;

 protected:
  // Takes what still fits and returns that number. A number below the one asked for makes the
  // stream's write fail, which is how the tool learns of the fault. The difference cannot wrap
  // around, because neither function lets the bytes grow past the limit.
  std::streamsize xsputn(const char* data, std::streamsize length) override {
    const auto taken = std::min(static_cast<size_t>(length), limit_ - bytes.size());
    bytes.insert(bytes.end(), data, data + taken);
    return static_cast<std::streamsize>(taken);
  }
  // The buffer has no put area of its own, so each character written singly arrives here. At the
  // limit it answers with end of file, the sign of failure for a stream buffer.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()) || bytes.size() == limit_) {
      return traits_type::eof();
    }
    bytes.push_back(static_cast<uint8_t>(c));
    return c;
  }

 private:
  size_t limit_;
};

// At each scale every cell of the picture is the map display's picture of
// the cell, each pixel repeated scale x scale times. Scales 1 and 8 are
// written and read back whole. Scale 31 (a picture of 3.7 GiB) is checked
// on the rows that render draws, every 9th row and column of cells, and on
// the top of the PNG that it writes: the first 256 KiB, where the output is
// cut short.
TEST_F(VexlanToolTest, RenderShowsTheCellPicturesAtEveryScale) {
  const std::unique_ptr<ShownLevel> shown = ShowLevel("demo.rtl", 1);
  const CellLayers layers = MapLayers(*shown->state);
  // Ends with --scale, so each use appends the number first and then the output.
  const std::vector<std::string> render = {"render", "demo.rtl", "Stone cellars", "--scale"};
  auto expectAllMatch = [](const ScaledCellCheck& check, size_t side) {
    EXPECT_EQ(check.wrongWidths, 0u) << check.firstWrong;
    // Checks that the expected number of pixels was compared, and the last line of this function
    // that it was more than a single row's worth; without them an empty comparison would count as
    // a success.
    EXPECT_EQ(check.compared, check.ComparedIn(check.rows));
    EXPECT_EQ(check.wrong, 0u) << "first different pixel: " << check.firstWrong;
    EXPECT_GT(check.compared, side);
  };
  for (const int scale : {1, 8}) {
    SCOPED_TRACE(scale);
    std::vector<std::string> arguments = render;
    arguments.insert(arguments.end(), {std::to_string(scale), "-o", "render.png"});
    const ToolRun result = Tool(arguments);
    ASSERT_EQ(result.code, 0) << result.err;
    // Only the packed file is held whole; the pixels, 16384 x 16384 at scale 8, are unpacked one
    // row at a time.
    PngRows png(ReadFile("render.png"));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, ScaledCellCheck::kLine * static_cast<size_t>(scale));
    ASSERT_EQ(png.height, png.width);
    ScaledCellCheck check(layers, scale, 1);
    std::vector<uint8_t> row;
    for (size_t y = 0; y < png.height; ++y) {
      ASSERT_TRUE(png.Next(row)) << y;
      check.Row(row);
    }
    expectAllMatch(check, png.width);
  }

  // The largest scale that the command line accepts, as the refusals of 32 and 99 show. The
  // picture is then 2048 * 31 = 63488 pixels wide and high.
  constexpr int kLargest = 31;
  constexpr size_t kSide = ScaledCellCheck::kLine * kLargest;
  ScaledCellCheck drawn(layers, kLargest, 9);
  // Calls the drawing of render directly, so the rows are checked without being packed and
  // unpacked. Each row has to be examined inside the callback, and the count of rows below proves
  // that the drawing went to the end.
  ASSERT_TRUE(vexlan_tool::DrawLevelRows(layers, kLargest, std::nullopt,
                                         [&drawn](std::span<const uint8_t> row) {
                                           drawn.Row(row);
                                           return true;
                                         }));
  EXPECT_EQ(drawn.rows, kSide);
  expectAllMatch(drawn, kSide);

  CutShortOutput cut(256 * 1024);
  std::ostream out(&cut);
  std::ostringstream err;
  std::vector<std::string> arguments = render;
  arguments.insert(arguments.end(), {std::to_string(kLargest), "-o", "-"});
  // Uses RunTool itself, since Tool collects the output in a string stream that takes everything.
  // The failing write has to end the run with exit code 1.
  EXPECT_EQ(vexlan_tool::RunTool(arguments, out, err, {false, false}), 1);
  // Only the start is fixed, because the reason after it comes from the system and a stream buffer
  // of the test sets none.
  EXPECT_TRUE(err.str().starts_with("vexlan-tool: write error: ")) << err.str();
  PngRows png(cut.bytes);
  // The size is in the header at the front of the file, so the cut output still tells the full
  // width and height although most of its rows are absent.
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, kSide);
  EXPECT_EQ(png.height, kSide);
  ScaledCellCheck top(layers, kLargest, 1);
  std::vector<uint8_t> row;
  while (png.Next(row)) top.Row(row);
  EXPECT_GE(top.rows, static_cast<size_t>(kRenderCell * kLargest)); // a whole row of cells
  expectAllMatch(top, kSide);
}

// One refused command line. Code 2 stands for a command line that cannot be understood or carried
// out as given, code 1 for a fault in the files, levels or values that it names.
struct BadInput {
  std::vector<std::string> arguments;
  int code;
  std::string message; // part of the one error line
  // Empty when there is no file to look for.
  std::string output;  // a file that must not appear (or stay unchanged)
  bool outTerminal = false;
};

TEST_F(VexlanToolTest, BadInputGivesOneLineAndWritesNothing) {
  WriteFile("malformed.json", std::string("{\"name\": \"x\", \"walls\": [1,"));
  nlohmann::json level = {{"name", "Ok"}};
  nlohmann::json rows = nlohmann::json::array();
  for (int y = 0; y < 128; ++y) rows.push_back(std::vector<int>(128, 0));
  level["walls"] = level["sprites"] = level["info"] = rows;
  // The copies are made while the level is still good, and each then gets a single fault. A
  // message can thus be traced to one cause only.
  nlohmann::json shortRow = level, tooBig = level, negative = level, fraction = level,
                 longName = level;
  // Leaves 127 values in row 5. The message counts rows from 0, so it says row 5 too.
  shortRow["sprites"][5].erase(0);
  // One more than a 16-bit cell can hold. The array is indexed row first, so the message names the
  // cell as (3, 2), column before row.
  tooBig["info"][2][3] = 65536;
  negative["walls"][0][0] = -1;
  fraction["walls"][0][1] = 1.5;
  // One character more than a name may have.
  longName["name"] = std::string(24, 'n');
  nlohmann::json missingPlane = level;
  missingPlane.erase("info");
  WriteFile("short_row.json", shortRow.dump());
  WriteFile("too_big.json", tooBig.dump());
  WriteFile("negative.json", negative.dump());
  WriteFile("fraction.json", fraction.dump());
  WriteFile("long_name.json", longName.dump());
  WriteFile("missing_plane.json", missingPlane.dump());
  WriteFile("good.json", level.dump());
  // The length is given because the text contains zero bytes. Only the fourth byte differs from a
  // good signature.
  WriteFile("bad_magic.rtl", std::string("RTL?\x01\x01\0\0", 8));
  // A level file without a palette beside it, and one with a palette but
  // without the WAD.
  for (const char* directory : {"no_palette", "no_wad"}) {
    std::filesystem::create_directory(directory);
    std::filesystem::copy_file("demo.rtl", std::string(directory) + "/demo.rtl");
  }
  std::filesystem::copy_file("vexlan.pal", "no_wad/vexlan.pal");
  // Kept for the case that imports malformed text over an existing file: that file must survive
  // with its old content.
  const std::vector<uint8_t> demoBefore = ReadFile("demo.rtl");

  // Outputs are relative to the folder in which the tool works, so the cases with -C look for
  // their file inside that folder. Where the text to find includes the program's name or the
  // newline, it also fixes how the line begins or ends.
  const std::vector<BadInput> cases = {
      {{}, 2, "no subcommand", ""},
      {{"frobnicate"}, 2, "unknown subcommand 'frobnicate'", ""},
      {{"list"}, 2, "wrong number of arguments for list", ""},
      {{"list", "demo.rtl", "--colour"}, 2, "unknown option '--colour' for list", ""},
      {{"list", "missing.rtl"}, 1, "missing.rtl: No such file or directory", ""},
      {{"list", "bad_magic.rtl"}, 1, "bad_magic.rtl: Invalid file format.", ""},
      {{"check", "missing.rtl"}, 1, "missing.rtl: No such file or directory", ""},
      {{"check", "demo.rtl", "No such level"}, 1, "demo.rtl: no level 'No such level'", ""},
      {{"check", "demo.rtl", "0", "1"}, 2, "wrong number of arguments for check", ""},
      {{"export", "demo.rtl", "0", "-o"}, 2, "option -o needs a value", ""},
      {{"export", "missing.rtl", "0", "-o", "out.json"},
       1,
       "missing.rtl: No such file or directory",
       "out.json"},
      {{"export", "demo.rtl", "42", "-o", "out.json"}, 1, "demo.rtl: no level '42'", "out.json"},
      {{"import", "missing.json", "-o", "out.rtl"}, 1, "missing.json: cannot be read", "out.rtl"},
      {{"import", "malformed.json", "-o", "out.rtl"},
       1,
       "malformed.json: malformed JSON at byte",
       "out.rtl"},
      {{"import", "malformed.json", "-o", "demo.rtl"}, 1, "malformed JSON", "demo.rtl"},
      {{"import", "short_row.json", "-o", "out.rtl"},
       1,
       "sprites row 5 is not an array of 128 values",
       "out.rtl"},
      {{"import", "missing_plane.json", "-o", "out.rtl"}, 1, "\"info\" is missing", "out.rtl"},
      {{"import", "too_big.json", "-o", "out.rtl"},
       1,
       "info cell (3, 2) holds 65536, outside 0 to 65535",
       "out.rtl"},
      {{"import", "negative.json", "-o", "out.rtl"},
       1,
       "walls cell (0, 0) holds -1, outside 0 to 65535",
       "out.rtl"},
      {{"import", "fraction.json", "-o", "out.rtl"},
       1,
       "walls cell (1, 0) is not a whole number",
       "out.rtl"},
      {{"import", "long_name.json", "-o", "out.rtl"},
       1,
       "the name is longer than 23 characters",
       "out.rtl"},
      {{"import", "good.json", "-o", "out.rtl", "--name", std::string(24, 'n')},
       1,
       "longer than 23 bytes",
       "out.rtl"},
      {{"import", "good.json"}, 2, "import needs -o", ""},
      {{"extract", "zuzezad.wad", "NOSUCH", "-o", "out.png"},
       1,
       "zuzezad.wad: no lump 'NOSUCH'",
       "out.png"},
      {{"extract", "zuzezad.wad", "WALLSTRT", "-o", "out.png"},
       1,
       "lump 'WALLSTRT' cannot be decoded",
       "out.png"},
      {{"extract", "missing.wad", "BRICKS", "-o", "out.png"},
       1,
       "vexlan-tool: missing.wad: No such file or directory\n",
       "out.png"},
      {{"extract", "zuzezad.wad", "BRICKS", "-o", "out.png", "--palette", "no.pal"},
       1,
       "vexlan-tool: no.pal: No such file or directory\n",
       "out.png"},
      {{"render", "demo.rtl", "0"},
       2,
       "standard output is a terminal: give -o FILE or redirect it (see vexlan-tool render --help)",
       "",
       true},
      {{"extract", "zuzezad.wad", "BRICKS", "-o", "-"},
       2,
       "(see vexlan-tool extract --help)",
       "",
       true},
      {{"render", "demo.rtl", "-o", "out.png"}, 2, "wrong number of arguments for render", ""},
      {{"render", "demo.rtl", "0", "-o", "out.png", "--scale", "0"},
       2,
       "--scale takes a whole number from 1 to 31, not '0'",
       "out.png"},
      {{"render", "demo.rtl", "0", "-o", "out.png", "--scale", "32"}, 2, "not '32'", "out.png"},
      {{"render", "demo.rtl", "0", "-o", "out.png", "--scale", "-2"}, 2, "not '-2'", "out.png"},
      {{"render", "demo.rtl", "0", "-o", "out.png", "--scale", "2x"}, 2, "not '2x'", "out.png"},
      {{"render", "demo.rtl", "0", "-o", "out.png", "--scale="}, 2, "not ''", "out.png"},
      {{"render", "demo.rtl", "0", "-o", "out.png", "--planes", "walls,floors"},
       2,
       "--planes takes walls, sprites and info separated by commas, not 'walls,floors'",
       "out.png"},
      {{"render", "demo.rtl", "0", "-o", "out.png", "--planes", "walls,"},
       2,
       "not 'walls,'",
       "out.png"},
      {{"render", "demo.rtl", "0", "-o", "out.png", "--grid=yes"},
       2,
       "option --grid takes no value",
       "out.png"},
      {{"render", "demo.rtl", "42", "-o", "out.png"}, 1, "demo.rtl: no level '42'", "out.png"},
      {{"render", "demo.rtl", "Nowhere", "-o", "out.png"},
       1,
       "demo.rtl: no level 'Nowhere'",
       "out.png"},
      {{"render", "missing.rtl", "0", "-o", "out.png"},
       1,
       "missing.rtl: No such file or directory",
       "out.png"},
      {{"render", "demo.rtl", "0", "-o", "no-such-dir/out.png"},
       1,
       "no-such-dir/out.png: cannot be written",
       ""},
      {{"-C", "no_palette", "render", "demo.rtl", "0", "-o", "out.png"},
       1,
       "vexlan.pal: not a palette file that can be read",
       "no_palette/out.png"},
      {{"-C", "no_wad", "render", "demo.rtl", "0", "-o", "out.png"},
       1,
       "vexlan-tool: cannot load the catalogues: zuzezad.wad: No such file or directory\n",
       "no_wad/out.png"},
      {{"-C", "no-such-dir", "list", "demo.rtl"},
       1,
       "cannot change to directory 'no-such-dir'",
       ""},
  };
  for (const BadInput& bad : cases) {
    std::string line;
    for (const std::string& argument : bad.arguments) line += argument + " ";
    SCOPED_TRACE(line);
    const ToolRun result = Tool(bad.arguments, bad.outTerminal);
    EXPECT_EQ(result.code, bad.code);
    EXPECT_EQ(result.out, "");
    // Exactly one terminated line: neither silence nor a second message from a deeper layer.
    EXPECT_EQ(Lines(result.err), 1u) << result.err;
    EXPECT_NE(result.err.find("vexlan-tool: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(bad.message), std::string::npos) << result.err;
    // This file exists from the start, so its bytes are compared; for the other outputs it is
    // enough that no such file has appeared.
    if (bad.output == "demo.rtl") {
      EXPECT_EQ(ReadFile("demo.rtl"), demoBefore);
    } else if (!bad.output.empty()) {
      EXPECT_FALSE(std::filesystem::exists(bad.output));
    }
  }
  // Nothing but the inputs is left behind (no temporary files either).
  size_t files = 0;
  // Writing by way of a temporary file must leave none behind after a refusal. The search covers
  // the names in the working folder itself, not those in its subfolders.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    files += entry.path().filename().string().find(".tmp") == std::string::npos ? 0 : 1;
  }
  EXPECT_EQ(files, 0u);
}

TEST_F(VexlanToolTest, HelpForEverySubcommand) {
  for (const char* subcommand : {"list", "check", "export", "import", "extract", "render"}) {
    const ToolRun help = Tool({subcommand, "--help"});
    EXPECT_EQ(help.code, 0);
    // A search backwards that may only match at position 0 is a test for how the text starts.
    EXPECT_EQ(help.out.rfind(std::string("usage: vexlan-tool ") + subcommand, 0), 0u) << help.out;
  }
  EXPECT_EQ(Tool({"--help"}).code, 0);
}

// -C DIR changes there for the data files; the caller's directory is back
// afterwards.
TEST_F(VexlanToolTest, DataDirectoryOption) {
  const std::filesystem::path here = std::filesystem::current_path();
  // Moves one level up, where there is no demo.rtl, so the run can succeed only if -C takes effect
  // before the file is opened.
  std::filesystem::current_path("..");
  const ToolRun result = Tool({"-C", "data", "check", "demo.rtl", "Stone cellars"});
  EXPECT_EQ(result.code, 0) << result.err;
  // `here` is the data folder, so its parent is the folder from which the tool was called.
  EXPECT_EQ(std::filesystem::current_path(), here.parent_path());
}

// Inputs that no level file or JSON text is: for each subcommand the exit
// code and the one error line, nothing on standard output, nothing
// written, and no exception let out.
TEST_F(VexlanToolTest, HostileInputsGiveOneErrorLineEach) {
  // The first argument is the target and the second the link: each of the two links leads to the
  // other, and opening either ends in an error and not in a file.
  std::filesystem::create_symlink("loop_b", "loop_a");
  std::filesystem::create_symlink("loop_a", "loop_b");
  // An ordinary open for reading would wait until somebody writes to the fifo. A tool that did not
  // look at the kind of file first would hang here and never fail.
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  std::filesystem::create_directory("folder");
  // Longer than any file name or path that Linux accepts.
  const std::string longName(5000, 'n');
  WriteFile("huge.json", std::string());
  // One byte above the limit of 64 MiB. The file is made by setting its length, so it costs hardly
  // any disk space.
  std::filesystem::resize_file("huge.json", (uint64_t{64} << 20) + 1);
  // 1e400 is beyond the largest double. The number ends at byte 25 of the text, counted from 1,
  // which is the position in the expected message.
  WriteFile("overflow.json", std::string(R"({"name":"x","walls":1e400})"));
  WriteFile("deep.json", std::string(100000, '['));
  // The same text under another ending, for which import allows 192 levels instead of 64.
  WriteFile("deep.tmj", std::string(100000, '['));
  // Nested as deep as allowed, then one deeper.
  WriteFile("deep64.json",
            R"({"name":"x","walls":)" + std::string(63, '[') + std::string(63, ']') + "}");
  WriteFile("deep65.json",
            R"({"name":"x","walls":)" + std::string(64, '[') + std::string(64, ']') + "}");
  WriteFile("array.json", std::string("[1, 2]"));
  WriteFile("empty.json", std::string());
  // Too large for 64-bit integers but well within a double, so the text parses; the refusal comes
  // from the shape of the walls, a single row instead of 128.
  WriteFile("huge_number.json", std::string(R"({"name":"x","walls":[[99999999999999999999999]]})"));

  struct Hostile {
    std::vector<std::string> arguments;
    int code;
    std::string line; // the whole error line
  };
  const std::string tooLong = "vexlan-tool: " + longName + ": File name too long\n";
  // The last case pairs bad input with an output name that cannot be used. The message is about
  // the input, so that is examined before the output is opened.
  const std::vector<Hostile> cases = {
      {{"list", "loop_a"}, 1, "vexlan-tool: loop_a: Too many levels of symbolic links\n"},
      {{"list", longName}, 1, tooLong},
      {{"list", "fifo"}, 1, "vexlan-tool: fifo: not a regular file\n"},
      {{"list", "folder"}, 1, "vexlan-tool: folder: not a regular file\n"},
      {{"list", "/dev/zero"}, 1, "vexlan-tool: /dev/zero: not a regular file\n"},
      {{"check", "loop_a"}, 1, "vexlan-tool: loop_a: Too many levels of symbolic links\n"},
      {{"check", "fifo"}, 1, "vexlan-tool: fifo: not a regular file\n"},
      {{"export", longName, "0"}, 1, tooLong},
      {{"export", "fifo", "0", "-o", "out.json"}, 1, "vexlan-tool: fifo: not a regular file\n"},
      {{"render", "loop_a", "0", "-o", "out.png"},
       1,
       "vexlan-tool: loop_a: Too many levels of symbolic links\n"},
      {{"render", "/dev/zero", "0", "-o", "out.png"},
       1,
       "vexlan-tool: /dev/zero: not a regular file\n"},
      {{"extract", "loop_a", "BRICKS", "-o", "out.png"},
       1,
       "vexlan-tool: loop_a: Too many levels of symbolic links\n"},
      {{"extract", "fifo", "BRICKS", "-o", "out.png"},
       1,
       "vexlan-tool: fifo: not a regular file\n"},
      {{"extract", "zuzezad.wad", "BRICKS", "-o", "out.png", "--palette", longName}, 1, tooLong},
      {{"import", "fifo", "-o", "out.rtl"},
       1,
       "vexlan-tool: fifo: cannot be read (not a regular file)\n"},
      {{"import", "/dev/zero", "-o", "out.rtl"},
       1,
       "vexlan-tool: /dev/zero: cannot be read (not a regular file)\n"},
      {{"import", "folder", "-o", "out.rtl"},
       1,
       "vexlan-tool: folder: cannot be read (not a regular file)\n"},
      {{"import", "loop_a", "-o", "out.rtl"},
       1,
       "vexlan-tool: loop_a: cannot be read (Too many levels of symbolic links)\n"},
      {{"import", longName, "-o", "out.rtl"},
       1,
       "vexlan-tool: " + longName + ": cannot be read (File name too long)\n"},
      {{"import", "huge.json", "-o", "out.rtl"},
       1,
       "vexlan-tool: huge.json: larger than 64 MB, which no level comes near\n"},
      {{"import", "overflow.json", "-o", "out.rtl"},
       1,
       "vexlan-tool: overflow.json: number out of range at byte 25\n"},
      {{"import", "deep.json", "-o", "out.rtl"},
       1,
       "vexlan-tool: deep.json: the JSON text is nested deeper than 64 levels\n"},
      {{"import", "deep.tmj", "-o", "out.rtl"},
       1,
       "vexlan-tool: deep.tmj: the JSON text is nested deeper than 192 levels\n"},
      {{"import", "deep64.json", "-o", "out.rtl"},
       1,
       "vexlan-tool: deep64.json: walls is not an array of 128 rows\n"},
      {{"import", "deep65.json", "-o", "out.rtl"},
       1,
       "vexlan-tool: deep65.json: the JSON text is nested deeper than 64 levels\n"},
      {{"import", "array.json", "-o", "out.rtl"},
       1,
       "vexlan-tool: array.json: the JSON text is not an object\n"},
      {{"import", "empty.json", "-o", "out.rtl"},
       1,
       "vexlan-tool: empty.json: malformed JSON at byte 1\n"},
      {{"import", "huge_number.json", "-o", "out.rtl"},
       1,
       "vexlan-tool: huge_number.json: walls is not an array of 128 rows\n"},
      {{"import", "deep64.json", "-o", longName},
       1,
       "vexlan-tool: deep64.json: walls is not an array of 128 rows\n"},
  };
  for (const Hostile& hostile : cases) {
    std::string line;
    // Cuts long arguments, as the name of 5000 characters would otherwise fill the trace.
    for (const std::string& argument : hostile.arguments) line += argument.substr(0, 20) + " ";
    SCOPED_TRACE(line);
    const ToolRun result = Tool(hostile.arguments);
    EXPECT_EQ(result.code, hostile.code);
    EXPECT_EQ(result.out, "");
    // Compares the whole error stream, so a second line or a different system message is a failure
    // too.
    EXPECT_EQ(result.err, hostile.line);
    EXPECT_FALSE(std::filesystem::exists("out.rtl"));
    EXPECT_FALSE(std::filesystem::exists("out.png"));
    EXPECT_FALSE(std::filesystem::exists("out.json"));
  }
  // A folder that cannot be searched (only for a user whom permissions bind).
  if (::geteuid() != 0) {
    std::filesystem::create_directory("locked");
    std::filesystem::copy_file("demo.rtl", "locked/demo.rtl");
    // Without the right to search the folder the file in it cannot be reached, even though it
    // exists and is readable itself.
    std::filesystem::permissions("locked", std::filesystem::perms::none);
    const ToolRun locked = Tool({"list", "locked/demo.rtl"});
    // The rights come back before anything is checked, so that the folder can be cleaned up
    // whatever the outcome.
    std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
    EXPECT_EQ(locked.code, 1);
    EXPECT_EQ(locked.err, "vexlan-tool: locked/demo.rtl: Permission denied\n");
  }
}

// Names from files reach a terminal with their control characters as '?';
// into files and pipes they go unchanged. Bytes that are no UTF-8 are shown
// as \xHH everywhere. A file name that is not UTF-8 still gives valid JSON.
TEST_F(VexlanToolTest, NamesFromFilesAreSafeOnATerminal) {
  const std::unique_ptr<Plane> empty = NewPlane();
  // The name contains a byte that cannot occur in UTF-8 and an escape character, which a terminal
  // would take as the start of a command.
  const std::string file = "bad\xFF\x1B[2J.rtl";
  // The second name is split into several literals because a hex escape takes in every hex digit
  // that follows: the "be" after 9C and the "2" after 9B would otherwise become part of the
  // number.
  WriteRawLevelFile(file, {{"Ev\x1B]0;il\x07\x9B", {empty.get(), empty.get(), empty.get()}, 0x4344},
                           {"\xC3\x9C"
                            "ber \xC2\x9B"
                            "2J\\",
                            {empty.get(), empty.get(), empty.get()},
                            0x4344}});
  const std::string row = "   0 game             1      6       6      6 ";
  const std::string second = "   1 game             1      6       6      6 ";
  // On a terminal the escape and bell characters become '?', and so does U+009B, which is a
  // control character although its two bytes are valid UTF-8. The lone byte 9B is no UTF-8 and is
  // written out as \x9B. A backslash in a name is doubled, so that it cannot be mistaken for the
  // start of such a spelling.
  EXPECT_EQ(Tool({"list", file}, true).out, std::string(kListHeader) + row + "Ev?]0;il?\\x9B\n" +
                                                second +
                                                "\xC3\x9C"
                                                "ber ?2J\\\\\n");
  // Off a terminal the control characters pass unchanged, but the lone byte is still written out
  // and the backslash still doubled.
  EXPECT_EQ(Tool({"list", file}, false).out, std::string(kListHeader) + row +
                                                 "Ev\x1B]0;il\x07\\x9B\n" + second +
                                                 "\xC3\x9C"
                                                 "ber \xC2\x9B"
                                                 "2J\\\\\n");

  const ToolRun json = Tool({"list", file, "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  // In JSON the file name is treated as UTF-8 and its bad byte is replaced by U+FFFD. Level names
  // are mapped byte by byte instead, so they lose nothing.
  EXPECT_EQ(parsed["file"], "bad\uFFFD\u001B[2J.rtl");
  EXPECT_EQ(parsed["levels"][0]["name"], "Ev\u001B]0;il\u0007\u009B");
  // JSON keeps the exact byte mapping of export and import.
  EXPECT_EQ(parsed["levels"][1]["name"], "\u00C3\u009Cber \u00C2\u009B2J\\");

  // Here only the error stream is a terminal. The escape characters of both the file name and the
  // level name given as argument become '?', so the filter applies to arguments as well as to text
  // from files.
  const ToolRun missing = Tool({"check", file, "No\x1B[1mne"}, false, true);
  EXPECT_EQ(missing.err, "vexlan-tool: bad\xFF?[2J.rtl: no level 'No?[1mne'\n");
}

// The command line as GNU's tools read it: every form of an option, --
// ending the options, --help and --version on standard output.
TEST_F(VexlanToolTest, CommandLineFormsOfEveryOption) {
  // What export writes to standard output serves as the expected content of every file written
  // below.
  const std::string level = Tool({"export", "demo.rtl", "1"}).out;
  ASSERT_NE(level.find("\"name\": \"Stone cellars\""), std::string::npos);
  std::filesystem::create_directory("sub");
  WriteFile("sub/-odd.json", level);
  const std::vector<std::vector<std::string>> writes = {
      {"export", "demo.rtl", "1", "-o", "out.json"},
      {"export", "demo.rtl", "1", "-oout.json"},
      {"export", "demo.rtl", "1", "--output", "out.json"},
      {"export", "--output=out.json", "demo.rtl", "1"},
      {"-C", "sub", "export", "../demo.rtl", "1", "-o", "../out.json"},
      {"-Csub", "export", "../demo.rtl", "1", "-o", "../out.json"},
      {"--directory", "sub", "export", "../demo.rtl", "1", "-o", "../out.json"},
      {"--directory=sub", "export", "../demo.rtl", "1", "-o", "../out.json"},
      {"export", "-C", "sub", "../demo.rtl", "1", "-o", "../out.json"},
      {"export", "--directory=sub", "../demo.rtl", "1", "-o", "../out.json"},
      {"export", "-Csub", "../demo.rtl", "1", "-o../out.json"},
  };
  for (const auto& arguments : writes) {
    std::string line;
    for (const std::string& argument : arguments) line += argument + " ";
    SCOPED_TRACE(line);
    // Removes the result of the form before, so that a run which wrote nothing cannot pass with an
    // old file.
    std::filesystem::remove("out.json");
    const ToolRun result = Tool(arguments);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    EXPECT_EQ(ReadText("out.json"), level);
  }
  // -- ends the options: a file whose name starts with '-'.
  for (const char* name : {"-oname", "--name=n"}) {
    SCOPED_TRACE(name);
    // Read as options, both names would be accepted. After -- they count as a second input file
    // instead, and import refuses the number of arguments with code 2.
    const ToolRun named = Tool({"-C", "sub", "import", "-o", "named.rtl", "--", "-odd.json", name});
    EXPECT_EQ(named.code, 2);
  }
  const ToolRun dashed = Tool({"-C", "sub", "import", "-o", "named.rtl", "--", "-odd.json"});
  EXPECT_EQ(dashed.code, 0) << dashed.err;
  for (const auto& form :
       std::vector<std::vector<std::string>>{{"--name", "Renamed"}, {"--name=Renamed"}}) {
    std::vector<std::string> arguments = {"-C", "sub", "import", "-o", "named.rtl"};
    arguments.insert(arguments.end(), form.begin(), form.end());
    // The options have to stand in front of --, since nothing after it is read as one.
    arguments.insert(arguments.end(), {"--", "-odd.json"});
    ASSERT_EQ(Tool(arguments).code, 0);
    EXPECT_EQ(LevelSlotName(*ReadLevelDirectory("sub/named.rtl")->slots[0]), "Renamed");
  }

  // --help and --version: standard output, exit 0, wherever they stand.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"--version"}, {"export", "--version"}, {"-C", "sub", "--version"}}) {
    const ToolRun version = Tool(arguments);
    EXPECT_EQ(version.code, 0);
    // VEXLAN_TEST_VERSION is a string literal set from outside, joined here to the text around it.
    EXPECT_EQ(version.out, "vexlan-tool (Vexlan Editor) " VEXLAN_TEST_VERSION "\n");
    EXPECT_EQ(version.err, "");
  }
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"--help"},
                                                                     {"-h"},
                                                                     {"help"},
                                                                     {"export", "-h"},
                                                                     {"help", "export"},
                                                                     {"import", "--help"}}) {
    const ToolRun help = Tool(arguments);
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: vexlan-tool ", 0), 0u);
    EXPECT_EQ(help.err, "");
  }

  // Refusals: exit 2, one line that names the help to read.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
      {{"--frobnicate"}, "unknown option '--frobnicate' (see vexlan-tool --help)"},
      {{"-C"}, "option -C needs a value (see vexlan-tool --help)"},
      {{"list", "demo.rtl", "-x"}, "unknown option '-x' for list (see vexlan-tool list --help)"},
      {{"list", "demo.rtl", "--json=yes"},
       "option --json takes no value (see vexlan-tool list --help)"},
      {{"export", "demo.rtl", "0", "--output"},
       "option -o needs a value (see vexlan-tool export --help)"},
      {{"export", "demo.rtl", "0", "--out=x"},
       "unknown option '--out' for export (see vexlan-tool export --help)"},
      {{"import", "x.json"}, "import needs -o (see vexlan-tool import --help)"},
      {{"export", "--", "demo.rtl", "1", "-o", "out.json"},
       "wrong number of arguments for export (see vexlan-tool export --help)"},
      {{"render", "demo.rtl", "0", "--scale", "99"},
       "--scale takes a whole number from 1 to 31, not '99' (see vexlan-tool render --help)"},
  };
  for (const auto& [arguments, line] : refusals) {
    SCOPED_TRACE(line);
    const ToolRun refused = Tool(arguments);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.out, "");
    // The whole line is fixed, including the help it points to: the general one before a
    // subcommand is known, that of the subcommand afterwards. An option is named by its short form
    // when its value is absent, so --output is reported as -o.
    EXPECT_EQ(refused.err, "vexlan-tool: " + line + "\n");
  }
}

// Without -o export writes to standard output, and render and extract do
// when it is no terminal; the real program reports a failed write there.
TEST_F(VexlanToolTest, StandardOutputAndItsWriteErrors) {
  EXPECT_EQ(Tool({"export", "demo.rtl", "0"}).out,
            Tool({"export", "demo.rtl", "0", "-o", "-"}).out);
  ASSERT_EQ(Tool({"render", "demo.rtl", "0", "-o", "level.png"}).code, 0);
  // The flag for a terminal is false by default, which is why a picture may go to standard output
  // here; with the flag set the same command is refused.
  const ToolRun rendered = Tool({"render", "demo.rtl", "0"});
  EXPECT_EQ(rendered.code, 0);
  EXPECT_EQ(rendered.out, ReadText("level.png"));
  ASSERT_EQ(Tool({"extract", "zuzezad.wad", "BRICKS", "-o", "bricks.png"}).code, 0);
  EXPECT_EQ(Tool({"extract", "zuzezad.wad", "BRICKS"}).out, ReadText("bricks.png"));

  // Uses the built program and not the in-process run, because the fault has to occur on a real
  // standard output.
  const std::string program = std::string(VEXLAN_BUILD_DIR) + "/vexlan-tool";
  for (const char* command : {" export demo.rtl 0", " list demo.rtl", " render demo.rtl 0",
                              " extract zuzezad.wad BRICKS"}) {
    SCOPED_TRACE(command);
    // Every write to /dev/full fails for want of space. Small outputs may sit in a buffer until
    // the end, so exit code 1 also shows that the final flush is checked.
    const int status = std::system((program + command + " >/dev/full 2>err.txt").c_str());
    // The exit code can be read from the status only when the shell ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadText("err.txt"), "vexlan-tool: write error: No space left on device\n");
  }
}

// An import with values that no object has writes the level and says how
// many cells hold them, once.
TEST_F(VexlanToolTest, ImportWarnsOfUnknownValues) {
  // Starts from a demo level that imports without a warning, so the count below comes from the
  // cells changed here alone.
  nlohmann::json level = nlohmann::json::parse(Tool({"export", "demo.rtl", "0"}).out);
  level["walls"][1][2] = 999;
  level["sprites"][3][4] = 0x7777;
  level["info"][5][6] = 0xC000;
  level["info"][5][7] = 0xB005; // a height: composed, no object needed
  WriteFile("unknown.json", level.dump());
  const ToolRun imported = Tool({"import", "unknown.json", "-o", "unknown.rtl"});
  // Unknown values are only a warning: the exit code stays 0 and the file is written, as the check
  // that follows reads it.
  EXPECT_EQ(imported.code, 0);
  EXPECT_EQ(imported.err,
            "vexlan-tool: warning: 3 cells hold values that no object has (see vexlan-tool "
            "check)\n");
  const ToolRun check = Tool({"check", "unknown.rtl"});
  // check counts the same three cells as the import did, but treats them as findings and ends with
  // 1.
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("checked 1 level: 3 unknown values"), std::string::npos);
  // Value 0 is accepted in both planes. Only the info cell with 0xC000 remains, which brings out
  // the singular form of the warning.
  level["walls"][1][2] = 0;
  level["sprites"][3][4] = 0;
  WriteFile("one.json", level.dump());
  EXPECT_EQ(Tool({"import", "one.json", "-o", "one.rtl"}).err,
            "vexlan-tool: warning: 1 cell holds a value that no object has (see vexlan-tool "
            "check)\n");
}

// ---- view ---------------------------------------------------------------------
// view's picture is the frame that the walk view composes from the
// directory's catalogues, WAD and definition files, each pixel scale times.
TEST_F(VexlanToolTest, ViewWritesTheComposedFrame) {
  const std::unique_ptr<ShownLevel> shown = ShowLevel("demo.rtl", 0);
  const std::unique_ptr<Palette> palette = LoadPalette("vexlan.pal");
  ASSERT_TRUE(palette);
  const WalkPictures pictures = LoadWalkPictures(
      shown->data.wadDirectory.get(), ViewsOf(shown->data.catalogues), ReadWalkLumpNames());
  // The demo's walls are drawn with their WAD pictures, not their icons.
  size_t decoded = 0;
  // Guards the comparison below: were all walls drawn from icons, the frames could agree without a
  // single WAD picture being involved.
  for (const auto& [id, picture] : pictures.objects[PlaneId::Walls])
    decoded += picture.kind == WalkPictureKind::Wall ? 1 : 0;
  EXPECT_GT(decoded, 0U);
  const WalkScene scene = BuildWalkScene(ViewsOf(shown->planes), pictures, *palette);
  for (const auto& [cell, heading, scale] :
       {std::tuple{CellPosition{20, 20}, 0, 1}, std::tuple{CellPosition{64, 64}, 137, 2},
        std::tuple{CellPosition{3, 100}, 271, 1}}) {
    // There is no start in a cell where one cannot stand, so the chosen cells have to be open
    // ones; the second test of view covers a solid cell.
    std::optional<Walker> walker = WalkerStart(scene, cell);
    ASSERT_TRUE(walker);
    // Positions are in hundredths of a cell, so the two offsets are 0.13 and 0.07 of a cell.
    // Moving off the centre makes the test notice digits lost after the point.
    walker->x += 13; // off the centre, within the cell
    walker->y -= 7;
    walker->heading = heading;
    std::vector<uint8_t> frame(walk::kViewPixels);
    ComposeWalkView(scene, *walker, std::span<uint8_t, walk::kViewPixels>(frame));
    char at[32];
    // Turns hundredths back into the form that --at reads: 2063 becomes 20.63. The two digits
    // after the point keep their leading zero, without which 2005 would turn into 20.5.
    std::snprintf(at, sizeof at, "%d.%02d,%d.%02d", walker->x / 100, walker->x % 100,
                  walker->y / 100, walker->y % 100);
    const ToolRun run =
        Tool({"view", "demo.rtl", "0", "--at", at, "--facing", std::to_string(heading), "--scale",
              std::to_string(scale), "-o", "view.png"});
    ASSERT_EQ(run.code, 0) << run.err;
    const DecodedPng png = ReadIndexedPng("view.png");
    ASSERT_EQ(png.width, 320U * static_cast<unsigned>(scale));
    ASSERT_EQ(png.height, 192U * static_cast<unsigned>(scale));
    // The expected picture is the composed frame of 320 x 192 with each pixel repeated. At scale
    // 2, pixel (5, 3) comes from (2, 1) of the frame.
    std::vector<uint8_t> expected;
    for (size_t y = 0; y < png.height; ++y)
      for (size_t x = 0; x < png.width; ++x)
        expected.push_back(
            frame[(y / static_cast<size_t>(scale)) * 320 + x / static_cast<size_t>(scale)]);
    EXPECT_EQ(png.pixels, expected) << at << " facing " << heading;
  }
}

TEST_F(VexlanToolTest, ViewRefusesASolidCellAndBadPositions) {
  // Cell (0, 0) of the demo level is a wall, as is everything beyond it.
  for (const char* at : {"0.5,0.5", "128,5"}) {
    // Both positions are well formed, so the refusal comes from the level and has code 1. The
    // level has columns 0 to 127, which puts 128 just outside it.
    const ToolRun run = Tool({"view", "demo.rtl", "0", "--at", at, "--facing", "0", "-o", "v.png"});
    EXPECT_EQ(run.code, 1) << at;
    EXPECT_NE(run.err.find("inside a solid cell"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("v.png"));
  }
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--at", "3.5"},
        {"--at", "3.555,4", "--facing", "0"},
        {"--at", "3.5,4", "--facing", "360"},
        {"--at", "-1,4", "--facing", "0"},
        {"--at", "3.5,4", "--facing", "0", "--scale", "0"}}) {
    // These fail while the options are read and give code 2: a position without its second number,
    // three digits after the point, a heading of 360, a negative position and a scale of 0.
    std::vector<std::string> arguments = {"view", "demo.rtl", "0", "-o", "v.png"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    EXPECT_EQ(Tool(arguments).code, 2) << options[1];
  }
}

} // namespace
