// Level file directories, reading planes and writing one-level files.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/console.h"
#include "level/level.h"
#include "platform/file.h"
#include "platform/script.h"
#include "shell/program_state.h"
#include "tests/support/level_fixture.h"

namespace {

using namespace level_fixture;
using testing_support::ReadFile;
using testing_support::WriteFile;

using LevelFileTest = LevelTest;

// Overwrites bytes in place from position `at` and never grows the vector, so `at` plus the length
// of `with` must stay within `bytes`. The vector is taken by value, so a caller such as the
// failure table can patch one good file several times over without changing it.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at,
                             std::initializer_list<uint8_t> with) {
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

// Sorts the failures in two: contents that are cut short or wrong, for which NotALevelFile is
// true, and files that could not be opened or are no regular file, for which it is false. Both
// ways in, by name and from an open file, must report the same message.
TEST_F(LevelFileTest, ReadLevelDirectoryFailures) {
  const std::vector<uint8_t> good = BuildLevelFile({});
  std::vector<uint8_t> headerOnly = Header();
  // One byte short of the 6408 that the header and 100 slots take, so that the last slot is
  // incomplete.
  std::vector<uint8_t> cutInDirectory(good.begin(), good.end() - 1);
  // The header is 8 bytes, and short.rtl has 7. Byte 3 belongs to the signature and must be zero,
  // so a space there is refused. In both.rtl the signature and the version bytes from 4 on are
  // changed together, and the format message has to win: the signature is judged before the
  // version.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string line;
  } cases[] = {
      {"short.rtl", {'R', 'T', 'L', 0, 1, 1, 0}, "Error reading from file 'short.rtl'."},
      {"header.rtl", headerOnly, "Error reading from file 'header.rtl'."},
      {"cut.rtl", cutInDirectory, "Error reading from file 'cut.rtl'."},
      {"space.rtl", Patched(good, 3, {' '}), "Invalid file format."},
      {"both.rtl", Patched(good, 0, {'R', 'T', 'X', 0, 2}), "Invalid file format."},
      {"version.rtl", Patched(good, 4, {1, 0, 0, 0}), "Invalid version."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.name, c.bytes);
    const Result<LevelDirectory> directory = ReadLevelDirectory(c.name);
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.error().message, c.line);
    EXPECT_EQ(directory.error().file, c.name);
    EXPECT_EQ(directory.error().systemError, 0); // the contents are at fault
    EXPECT_TRUE(NotALevelFile(directory.error()));
    // The same from a file already open, whatever its position.
    const platform::File file = platform::OpenForReading(c.name).file;
    ASSERT_TRUE(file);
    // Moves the position to byte 1. A reader that started from there would see the header shifted
    // by a byte, so ReadLevelDirectoryFrom has to go back to the start itself.
    std::fgetc(file.get());
    const Result<LevelDirectory> fromFile = ReadLevelDirectoryFrom(file.get(), c.name);
    ASSERT_FALSE(fromFile);
    EXPECT_EQ(fromFile.error().message, c.line);
  }
  const Result<LevelDirectory> missing = ReadLevelDirectory("missing.rtl");
  ASSERT_FALSE(missing);
  EXPECT_FALSE(NotALevelFile(missing.error())) << "a file that is not there";
  // A directory under a level file's name must fail as well, but not as bad contents. Its message
  // and kind are left open here.
  std::filesystem::create_directory("folder.rtl");
  const Result<LevelDirectory> folder = ReadLevelDirectory("folder.rtl");
  ASSERT_FALSE(folder);
  EXPECT_FALSE(NotALevelFile(folder.error())) << "no regular file";
  EXPECT_EQ(missing.error().kind, ErrorKind::Open);
  EXPECT_EQ(missing.error().message, "Error opening file 'missing.rtl'.");
  EXPECT_EQ(missing.error().systemError, ENOENT);
  EXPECT_EQ(script::Transcript(), ""); // nothing of it is printed
}

// The directory reader takes slot fields as they are and judges none but `used`: zero gives a null
// entry, other values a slot. Plane data is neither needed nor checked at this stage.
TEST_F(LevelFileTest, ReadLevelDirectoryTakesSlotsAsStored) {
  FixtureLevel a = MarkedLevel("first", 1, -5);
  // Packed data consists of 16-bit words, so no word could ever match this tag. The directory must
  // hand it on all the same.
  a.tag = 0x12345678;
  std::vector<uint8_t> bytes = BuildLevelFile({a, MarkedLevel("second", 2)}, "RTC");
  bytes.resize(kLevelDataStart + 3); // plane data cut short: not read here
  // Slot 1: used 0 but other bytes set reads as empty; slot 5: used 7 reads
  // as present, with a name that fills all 24 bytes.
  bytes = Patched(bytes, 8 + 64 * 1, {0, 0, 0, 0, 9, 9});
  bytes = Patched(bytes, 8 + 64 * 5, {7, 0, 0, 0});
  // A slot's name starts at its byte 40, which puts slot 5's at bytes 368 to 391 of the file.
  // Filling it leaves no terminating zero in the field.
  for (size_t i = 0; i < 24; ++i) bytes[8 + 64 * 5 + 40 + i] = 'N';
  bytes[8 + 64 * 6 + 40] = 'X'; // the byte after slot 5's name
  WriteFile("levels.rtl", bytes);
  // A file of combat levels reads whichever kind the settings write.
  gProgram.options.createGameLevels = false;
  ASSERT_TRUE(ReadLevelDirectory("levels.rtl"));
  gProgram.options.createGameLevels = true;

  const auto directory = ReadLevelDirectory("levels.rtl");
  ASSERT_TRUE(directory);
  EXPECT_EQ(script::Transcript(), "");
  // Slots 0 and 5 alone have a nonzero `used`. Slot 1 with its two other bytes and slot 6 with a
  // letter in its name still come out null.
  for (size_t n = 0; n < kLevelSlots; ++n) {
    EXPECT_EQ(directory->slots[n] != nullptr, n == 0 || n == 5) << "slot " << n;
  }
  const LevelSlot& slot = *directory->slots[0];
  EXPECT_EQ(slot.used, 1u);
  // The reserved word is kept as found, although WriteLevelFile itself stores 0 there.
  EXPECT_EQ(slot.reserved, 0xA0A00001u);
  EXPECT_EQ(slot.rleTag, 0x12345678u);
  EXPECT_EQ(slot.flags, -5);
  EXPECT_EQ(slot.planeOffset[0], kLevelDataStart);
  EXPECT_EQ(slot.planeOffset[1], kLevelDataStart + a.data[0].size());
  EXPECT_EQ(slot.planeLength[2], a.data[2].size());
  EXPECT_EQ(LevelSlotName(slot), "first");
  EXPECT_EQ(directory->slots[5]->used, 7u);
  // Without a zero byte in the field, the name has to end by its length of 24.
  EXPECT_EQ(LevelSlotName(*directory->slots[5]), std::string(24, 'N'));

  // An empty directory of exactly 6408 bytes.
  WriteFile("empty.rtl", BuildLevelFile({}));
  const auto empty = ReadLevelDirectory("empty.rtl");
  ASSERT_TRUE(empty);
  for (const auto& entry : empty->slots) EXPECT_EQ(entry, nullptr);
}

TEST(LevelSlotCoding, FieldsAreLittleEndianAtTheirOffsets) {
  std::array<uint8_t, 64> bytes{};
  // The values run from 1 to 190 without wrapping, so all 64 bytes differ and a field read from a
  // wrong offset or in the wrong byte order shows. The tag at offset 8, for example, is made of
  // 25, 28, 31 and 34, which is 0x221F1C19 with the lowest byte first.
  for (size_t i = 0; i < 64; ++i) bytes[i] = static_cast<uint8_t>(i * 3 + 1);
  LevelSlot slot;
  DecodeLevelSlot(bytes, slot);
  EXPECT_EQ(slot.used, 0x0A070401u);
  EXPECT_EQ(slot.rleTag, 0x221F1C19u);
  EXPECT_EQ(static_cast<uint32_t>(slot.flags), 0x2E2B2825u);
  EXPECT_EQ(slot.planeOffset[2], 0x524F4C49u);
  EXPECT_EQ(slot.planeLength[0], 0x5E5B5855u);
  // Where char is signed, 190 is stored as a negative number, hence the cast.
  EXPECT_EQ(static_cast<uint8_t>(slot.name[23]), 190);
  std::array<uint8_t, 64> again{};
  EncodeLevelSlot(slot, again);
  // Comparing the whole slot also covers the fields not checked singly above, such as the reserved
  // word at offset 4.
  EXPECT_EQ(again, bytes);
}

// The planes of a level that packs into runs and plain words.
struct SampleLevel : LevelPlanes {
  SampleLevel()
      : LevelPlanes{PlaneOf([](int i) { return uint16_t(i % 128 == 0 ? 1 : 0); }),
                    PlaneOf([](int i) { return uint16_t(i == 300 ? 0x20 : 0); }), NewPlane()} {}
};

// Builds the expected file by hand, byte for byte, rather than with BuildLevelFile, once for each
// kind of level. The kind decides two things: the signature, RTL or RTC, and which of the two flag
// settings goes into the slot.
TEST_F(LevelFileTest, WrittenFileBytes) {
  gProgram.options.gameFlags = 0x11223344;
  gProgram.options.combatFlags = -2;
  for (const bool game : {true, false}) {
    SCOPED_TRACE(game ? "game levels" : "combat levels");
    gProgram.options.createGameLevels = game;
    SampleLevel level;
    // Without this the second pass would find the first one's backup, and the listing below
    // expects a single one, numbered 1.
    RemoveBackups();
    // Much longer than the new file, which comes to 7452 bytes, so old bytes left at the end would
    // show.
    const std::vector<uint8_t> old(50000, 0xEE);
    WriteFile("level.rtl", old); // replaced as a whole, and kept as its backup
    const auto directory = WriteLevelFile("level.rtl", "Hall", ViewsOf(level), gProgram.options);
    ASSERT_TRUE(directory);
    EXPECT_EQ(script::Transcript(), "");

    // The packed words of the sample planes: each row of walls is a 1 and a
    // run of 127 zeros; sprites hold one object at cell 300; info is empty.
    std::vector<uint8_t> packedPlanes[3];
    // The 1 at the start of each row breaks the zeros, so no run crosses into the next row. A row
    // takes 4 words: the plain 1, then tag, count and value. 128 rows make 1024 bytes.
    for (int row = 0; row < kPlaneSide; ++row) {
      for (const uint16_t word : {1, 0x4344, 127, 0}) PutU16(packedPlanes[0], word);
    }
    // 300 zeros, the object as a plain word and 16083 zeros add up to the 16384 cells of a plane.
    for (const uint16_t word : {0x4344, 300, 0, 0x20, 0x4344, 16083, 0})
      PutU16(packedPlanes[1], word);
    for (const uint16_t word : {0x4344, 16384, 0}) PutU16(packedPlanes[2], word);
    std::vector<uint8_t> planes;
    uint32_t lengths[3];
    for (size_t p = 0; p < 3; ++p) {
      lengths[p] = static_cast<uint32_t>(packedPlanes[p].size());
      planes.insert(planes.end(), packedPlanes[p].begin(), packedPlanes[p].end());
    }
    const PlaneViews each = ViewsOf(level);

    std::vector<uint8_t> expected = Header(game ? "RTL" : "RTC");
    PutU32(expected, 1);
    PutU32(expected, 0);
    PutU32(expected, 0x4344);
    PutU32(expected, static_cast<uint32_t>(game ? 0x11223344 : -2));
    // Offsets count from the start of the file, and the planes follow the directory without gaps:
    // 6408, then 6408 + 1024 = 7432, then 7432 + 14 = 7446.
    PutU32(expected, 6408);
    PutU32(expected, 6408 + lengths[0]);
    PutU32(expected, 6408 + lengths[0] + lengths[1]);
    for (uint32_t length : lengths) PutU32(expected, length);
    const uint8_t name[24] = {'H', 'a', 'l', 'l'};
    expected.insert(expected.end(), name, name + 24);
    // The 99 unused slots are written as zeros, so plane data starts at 8 + 100 * 64 = 6408
    // however few levels there are.
    expected.insert(expected.end(), 99 * 64, 0);
    expected.insert(expected.end(), planes.begin(), planes.end());
    EXPECT_EQ(ReadFile("level.rtl"), expected);

    // The directory returned describes the file just written.
    const auto read = ReadLevelDirectory("level.rtl");
    ASSERT_TRUE(read);
    std::array<uint8_t, 64> written{}, reread{};
    // Encoding both slots compares all their stored fields at once.
    EncodeLevelSlot(*directory->slots[0], written);
    EncodeLevelSlot(*read->slots[0], reread);
    EXPECT_EQ(written, reread);
    for (size_t n = 1; n < kLevelSlots; ++n) EXPECT_EQ(directory->slots[n], nullptr);

    // And its planes read back as they were.
    for (size_t p = 0; p < 3; ++p) {
      const auto plane = ReadPlane("level.rtl", read->slots[0]->planeOffset[p],
                                   read->slots[0]->planeLength[p], read->slots[0]->rleTag);
      ASSERT_TRUE(plane);
      EXPECT_TRUE((*plane)->cells == each[p]->cells) << "plane " << p;
    }
    EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"level.rtl", "level.rtl.~1~"}));
    EXPECT_EQ(ReadFile("level.rtl.~1~"), old);
  }
}

// A name longer than 23 bytes is cut there, a valid UTF-8 one between two
// characters.
TEST_F(LevelFileTest, LevelNameFillsTheSlotName) {
  // One empty plane stands in for all three, since just the name matters here.
  const auto plane = NewPlane();
  const std::string a20(20, 'a');
  const std::string a21(21, 'a');
  const std::string a22(22, 'a');
  // The name may have at most 24 bytes; a longer one would make the unsigned subtraction wrap.
  const auto padded = [](const std::string& name) {
    return name + std::string(24 - name.size(), '\0');
  };
  // The field keeps its 24th byte zero. With 22 letters and a 2-byte character, the cut at 23
  // would split the character, so 22 bytes remain. The name starting with 0xFF is not valid UTF-8,
  // so it is cut as plain bytes at 23, even though that splits the valid pair at its end.
  const struct {
    std::string name;
    std::string stored; // 24 bytes
  } cases[] = {
      {"", padded("")},
      {"ABCDEFGHIJKLMNOPQRSTUVW", padded("ABCDEFGHIJKLMNOPQRSTUVW")},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", padded("ABCDEFGHIJKLMNOPQRSTUVW")},
      {a22 + "\xC3\xA9", padded(a22)},                            // 2 bytes across the cut
      {a21 + "\xE2\x82\xAC", padded(a21)},                        // 3 bytes
      {a21 + "\xC3\xA9", padded(a21 + "\xC3\xA9")},               // 23 bytes: whole
      {a20 + "\xF0\x9F\x99\x82", padded(a20)},                    // 4 bytes
      {a22 + "\xE9\xE9", padded(a22 + "\xE9")},                   // no UTF-8: bytes
      {"\xFF" + a21 + "\xC3\xA9", padded("\xFF" + a21 + "\xC3")}, // no UTF-8 as a whole
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteLevelFile("n.rtl", c.name.c_str(), {plane.get(), plane.get(), plane.get()},
                               gProgram.options));
    const std::vector<uint8_t> bytes = ReadFile("n.rtl");
    // Slot 0 starts at byte 8 and its name 40 bytes later, at 48.
    EXPECT_EQ(std::string(bytes.begin() + 48, bytes.begin() + 72), c.stored);
  }
}

// One tag serves all three planes, so it must not occur as a cell value in any of them. 0x4344 is
// preferred, 0x4D4B is the fallback, and when both occur, in whichever planes, the save is
// refused.
TEST_F(LevelFileTest, TagChoice) {
  const struct {
    const char* name;
    std::vector<std::pair<int, uint16_t>> cells; // plane number, value at cell 77
    uint32_t tag;                                // 0: no tag can be used
  } cases[] = {
      {"neither tag", {}, 0x4344},
      {"0x4344 in info", {{2, 0x4344}}, 0x4D4B},
      {"0x4344 in walls", {{0, 0x4344}}, 0x4D4B},
      {"0x4D4B only", {{1, 0x4D4B}}, 0x4344},
      {"both in one plane", {{1, 0x4344}, {1, 0x4D4B}}, 0},
      {"both in different planes", {{0, 0x4D4B}, {2, 0x4344}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveBackups();
    WriteFile("old.rtl", "old contents");
    std::unique_ptr<Plane> planes[3] = {NewPlane(), NewPlane(), NewPlane()};
    int cell = 77;
    // Each further value goes one cell on, so two values for the same plane land in cells 77 and
    // 78 and do not overwrite each other.
    for (const auto& [plane, value] : c.cells)
      planes[plane]->cells[static_cast<size_t>(cell++)] = value;
    const auto directory = WriteLevelFile(
        "old.rtl", "x", {planes[0].get(), planes[1].get(), planes[2].get()}, gProgram.options);
    if (c.tag == 0) {
      ASSERT_FALSE(directory);
      EXPECT_EQ(directory.error().message, "Unable to find valid RLE tag.");
      EXPECT_EQ(testing_support::ReadText("old.rtl"), "old contents");
      // The refusal comes with the old file untouched: neither a backup nor a temporary file has
      // appeared.
      EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"old.rtl"});
      continue;
    }
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->slots[0]->rleTag, c.tag);
    // The tag is at offset 8 of its slot, and slot 0 starts at byte 8.
    EXPECT_EQ(U32At(ReadFile("old.rtl"), 16), c.tag);
    for (size_t p = 0; p < 3; ++p) {
      const LevelSlot& slot = *directory->slots[0];
      const auto back = ReadPlane("old.rtl", slot.planeOffset[p], slot.planeLength[p], slot.rleTag);
      ASSERT_TRUE(back);
      // The value that ruled out a tag must come back as an ordinary cell.
      EXPECT_TRUE((*back)->cells == planes[p]->cells);
    }
  }
}

TEST_F(LevelFileTest, ReadPlaneFailures) {
  // The file is 6412 bytes: an empty directory, then a tag and a count with no value after them.
  std::vector<uint8_t> bytes = BuildLevelFile({});
  PutU16(bytes, 0x4344);
  PutU16(bytes, 2);
  WriteFile("level.rtl", bytes);
  // An empty line means the read succeeds, even with far fewer cells than a plane has. 6411 + 2
  // ends one byte past the file. 0xFFFFFFF0 + 0x40 would wrap to 0x30 in 32 bits and look as if it
  // were inside the file, so the sum must not be trusted at that width. The last case lies within
  // the file and fails in unpacking.
  const struct {
    const char* file;
    uint32_t offset;
    uint32_t length;
    std::string line;
  } cases[] = {
      {"missing.rtl", 6408, 4, "Error opening file 'missing.rtl'."},
      {"level.rtl", 6408, 6, "Error reading from file 'level.rtl'."},
      {"level.rtl", 6410, 2, ""}, // the last word: one plain cell
      {"level.rtl", 6500, 0, ""}, // nothing to read, wherever
      {"level.rtl", 6411, 2, "Error reading from file 'level.rtl'."},
      {"level.rtl", 0xFFFFFFF0u, 0x40, "Error reading from file 'level.rtl'."},
      {"level.rtl", 0, 0xFFFFFFFFu, "Error reading from file 'level.rtl'."},
      {"level.rtl", 6408, 4, "Error reading from file 'level.rtl'."}, // tag without its value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + " at " + std::to_string(c.offset));
    const auto plane = ReadPlane(c.file, c.offset, c.length, 0x4344);
    EXPECT_EQ(plane.ok(), c.line.empty());
    if (!plane) {
      EXPECT_EQ(plane.error().message, c.line);
    }
  }
  EXPECT_EQ(script::Transcript(), "");
}

// Packed data is read and unpacked in blocks: runs and plain words cut at
// the blocks' ends read as they do in one piece, and the refusals are the
// same. Runs of no cells make data far longer than a block that still fits
// the plane.
TEST_F(LevelFileTest, LongPlanesReadAsTheyUnpackInOnePiece) {
  std::vector<uint8_t> packed;
  // The 30000 empty runs take 180000 bytes but add no cells; the plain words add 4286 and the last
  // run 100, well below 16384. Setting the top bit keeps the plain words from equalling the tag.
  // At n = 17220 a run's value is itself 0x4344, which a reader that lost its place between blocks
  // would take for a new run.
  for (int n = 0; n < 30000; ++n) {
    for (const uint16_t word : {0x4344, 0, n}) PutU16(packed, static_cast<uint16_t>(word));
    if (n % 7 == 0) PutU16(packed, static_cast<uint16_t>(n | 0x8000)); // shifts the runs
  }
  for (const uint16_t word : {0x4344, 100, 9}) PutU16(packed, word);
  std::vector<uint8_t> overfull = packed, cutRun = packed, oddByte = packed;
  for (const uint16_t word : {0x4344, 16384, 1}) PutU16(overfull, word);
  PutU16(cutRun, 0x4344);
  PutU16(cutRun, 3);
  // Half a word at the end is ignored, not refused.
  oddByte.push_back(0x44);
  const struct {
    const char* name;
    const std::vector<uint8_t>& data;
    bool reads;
  } cases[] = {
      {"fits", packed, true},
      {"more cells than the plane", overfull, false},
      {"a run cut off at the end", cutRun, false},
      {"an odd last byte", oddByte, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Guards the test itself: shorter data might no longer span several blocks.
    ASSERT_GT(c.data.size(), 2u * 64 * 1024);
    std::vector<uint8_t> bytes = BuildLevelFile({});
    bytes.insert(bytes.end(), c.data.begin(), c.data.end());
    WriteFile("long.rtl", bytes);
    const auto plane =
        ReadPlane("long.rtl", kLevelDataStart, static_cast<uint32_t>(c.data.size()), 0x4344);
    // UnpackPlane on the whole data is the yardstick, for the cells as well as for the refusals,
    // which it reports as null.
    const auto whole = UnpackPlane(c.data, 0x4344);
    ASSERT_EQ(plane.ok(), c.reads);
    ASSERT_EQ(whole != nullptr, c.reads);
    if (c.reads) {
      EXPECT_TRUE((*plane)->cells == whole->cells);
    } else {
      EXPECT_EQ(plane.error().message, "Error reading from file 'long.rtl'.");
    }
  }
}

// A failed save never harms the file that had the name, and leaves no
// temporary file behind.
TEST_F(LevelFileTest, FailedSaveOpenError) {
  WriteFile("blocker", "a file where a directory should be");
  const auto plane = NewPlane();
  // The first name has a plain file where its directory should be, the second a directory that
  // does not exist. The listing at the end shows that saving does not create one.
  const char* const names[] = {"blocker/level.rtl", "nowhere/level.rtl", ""};
  for (const char* name : names) {
    const auto written =
        WriteLevelFile(name, "x", {plane.get(), plane.get(), plane.get()}, gProgram.options);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "Error opening file '" + std::string(name) + "'.");
  }
  EXPECT_EQ(testing_support::ReadText("blocker"), "a file where a directory should be");
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"blocker"});
}

TEST_F(LevelFileTest, FailedSaveAtTheFileSizeLimitKeepsTheOldFile) {
  std::vector<uint8_t> old(9000);
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 7);
  WriteFile("level.rtl", old);
  // Planes whose packed form is large, so that the write passes the limit.
  const auto busy = PlaneOf([](int i) { return static_cast<uint16_t>(i); });
  // The limits fall at different places in the file: inside the header, right at the end of the
  // directory, and 824 bytes into the second plane, which starts at 39176.
  for (const rlim_t limit : {rlim_t{4}, rlim_t{6408}, rlim_t{40000}}) {
    SCOPED_TRACE(limit);
    bool finished = false;
    const std::string said = RunWithFileSizeLimit(
        limit,
        [&] {
          const auto written = WriteLevelFile(
              "level.rtl", "big", {busy.get(), busy.get(), busy.get()}, gProgram.options);
          PrintLine(written ? "written"
                            : written.error().message + " " +
                                  std::to_string(written.error().systemError));
        },
        finished);
    // On POSIX a write past the limit raises SIGXFSZ, which by default ends the process, so it is
    // checked separately that the run came to its end.
    EXPECT_TRUE(finished);
    // Unlike faulty contents, which give 0, a failed write carries the system's error number.
    EXPECT_EQ(said, "Error writing to file 'level.rtl'. " + std::to_string(EFBIG) + "\n");
    EXPECT_EQ(ReadFile("level.rtl"), old);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"level.rtl"});
  }
}

} // namespace
