// Reading the WAD directory, looking lumps up by name and reading lumps.
#include <gtest/gtest.h>
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/script.h"
#include "tests/support/result_value.h"
#include "tests/support/wad_fixture.h"

namespace {

using testing_support::PutU32;
using testing_support::WriteFile;
using wad_builder::BuildWad;
using wad_fixture::SetDirectory;

class WadDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetAll(); }
  testing_support::TempDir dir;
};

std::vector<uint8_t> Header(const char* id, uint32_t count, uint32_t position) {
  std::vector<uint8_t> out(id, id + 4);
  PutU32(out, count);
  PutU32(out, position);
  return out;
}

struct BadFileCase {
  const char* what;
  std::vector<uint8_t> bytes;
  const char* line; // the error's console line
};

// Each bad file gives one error: a read error for a file cut short, the
// format error for a wrong header, both about the file.
TEST_F(WadDirectoryTest, RefusesBadFilesWithOneError) {
  std::vector<uint8_t> oneEntryShort = Header("IWAD", 2, 12);
  oneEntryShort.resize(12 + 16 + 15, 'A'); // the second entry ends a byte early
  const std::vector<BadFileCase> cases = {
      {"empty file", {}, "Error reading from file 'test.wad'."},
      {"11 bytes, not an id", std::vector<uint8_t>(11, 'X'), "Error reading from file 'test.wad'."},
      {"wrong id", Header("PWAD", 0, 12), "Invalid file format."},
      {"id in lower case", Header("iwad", 0, 12), "Invalid file format."},
      {"negative count", Header("IWAD", 0xFFFFFFFF, 12), "Invalid file format."},
      {"most negative count", Header("IWAD", 0x80000000, 12), "Invalid file format."},
      {"count above the table", Header("IWAD", 16383, 12), "Invalid file format."},
      {"largest count, directory missing", Header("IWAD", 16382, 12),
       "Error reading from file 'test.wad'."},
      {"directory past the end", Header("IWAD", 1, 5000), "Error reading from file 'test.wad'."},
      {"negative directory position", Header("IWAD", 1, 0xFFFFFFF0),
       "Error reading from file 'test.wad'."},
      {"file ends inside an entry", oneEntryShort, "Error reading from file 'test.wad'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("test.wad", c.bytes);
    const std::string line = c.line;
    const ErrorKind kind = line.starts_with("Invalid") ? ErrorKind::Format : ErrorKind::Read;
    EXPECT_TRUE(FailedWith(ReadWadDirectory("test.wad"), kind, "test.wad", line));
  }
  EXPECT_EQ(script::Transcript(), ""); // nothing is printed
}

TEST_F(WadDirectoryTest, MissingOrIrregularFileGivesOpenError) {
  std::filesystem::create_directory("folder.wad");
  const struct {
    const char* file;
    int systemError;
  } cases[] = {{"absent.wad", ENOENT}, {"folder.wad", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto read = ReadWadDirectory(c.file);
    EXPECT_TRUE(FailedWith(read, ErrorKind::Open, c.file,
                           std::string("Error opening file '") + c.file + "'."));
    if (!read) {
      EXPECT_EQ(read.error().systemError, c.systemError);
    }
  }
}

TEST_F(WadDirectoryTest, CountZeroGivesEmptyDirectoryWhereverItPoints) {
  WriteFile("test.wad", Header("IWAD", 0, 99999));
  auto directory = ValueOrNone(ReadWadDirectory("test.wad"));
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(directory->count, 0);
  gProgram.wadDirectory = std::move(directory);
  EXPECT_EQ(FindLump(*gProgram.wadDirectory, "WALLSTRT"), -1);
  EXPECT_EQ(FindLump(*gProgram.wadDirectory, ""), -1);
}

TEST_F(WadDirectoryTest, ReadsEntriesLittleEndianWithNamesAsStored) {
  // Directory at offset 12, entries written by hand.
  std::vector<uint8_t> file = Header("IWAD", 3, 12);
  auto entry = [&](uint32_t offset, uint32_t size, const std::vector<uint8_t>& name) {
    PutU32(file, offset);
    PutU32(file, size);
    file.insert(file.end(), name.begin(), name.end());
  };
  entry(0x01020304, 0xFFFFFFFE, {'W', 'A', 'L', 'L', 'S', 'T', 'R', 'T'});
  entry(0x00000010, 0x00001000, {'D', 'o', 'o', 'r', 0, 0, 0, 0});
  // Bytes after a NUL are not part of the name.
  entry(0, 0, {'A', 'B', 0, 'C', 'D', 'E', 'F', 'G'});
  WriteFile("test.wad", file);
  auto directory = ValueOrNone(ReadWadDirectory("test.wad"));
  ASSERT_NE(directory, nullptr);
  ASSERT_EQ(directory->count, 3);
  ASSERT_EQ(directory->entries.size(), 3u);
  EXPECT_EQ(directory->entries[0].offset, 0x01020304);
  EXPECT_EQ(directory->entries[0].size, -2);
  EXPECT_STREQ(directory->entries[0].name, "WALLSTRT");
  EXPECT_EQ(directory->entries[1].offset, 16);
  EXPECT_EQ(directory->entries[1].size, 4096);
  EXPECT_STREQ(directory->entries[1].name, "Door");
  EXPECT_STREQ(directory->entries[2].name, "AB");

  gProgram.wadDirectory = std::move(directory);
  EXPECT_EQ(FindLump(*gProgram.wadDirectory, "door"), 1);
  EXPECT_EQ(FindLump(*gProgram.wadDirectory, "ab"), 2);
  EXPECT_EQ(FindLump(*gProgram.wadDirectory, "ABCDEFG"), -1);
}

TEST_F(WadDirectoryTest, FreeAcceptsNoneAndPartlyFilledDirectories) {
  std::unique_ptr<WadDirectory> none;
  FreeWadDirectory(none);
  auto partly = NewWadDirectory(4);
  ASSERT_NE(partly, nullptr);
  EXPECT_EQ(partly->count, 4);
  ASSERT_EQ(partly->entries.size(), 4u);
  for (const WadEntry& e : partly->entries) {
    EXPECT_EQ(e.offset, 0);
    EXPECT_EQ(e.size, 0);
    EXPECT_STREQ(e.name, "");
  }
  partly->entries[1].size = 7;
  FreeWadDirectory(partly);
  EXPECT_EQ(partly, nullptr);
}

TEST_F(WadDirectoryTest, FindLumpIgnoresLetterCaseOnlyAndTakesTheFirstMatch) {
  SetDirectory({{"WALLSTRT", 0},
                {"BRICK1", 4096},
                {"brick1", 4096},
                {"A[1", 10},
                {"\xC4Z", 10},
                {"BRICK1", 4096},
                {"ABCDEFGH", 1}});
  struct Case {
    const char* name;
    int32_t index;
  };
  const Case cases[] = {
      {"wallstrt", 0},   {"WallStrt", 0}, {"WALLSTRT", 0}, {"BRICK1", 1},   {"brick1", 1},
      {"a[1", 3},        {"A{1", -1},     {"\xC4z", 4},    {"\xE4Z", -1},   {"abcdefgh", 6},
      {"ABCDEFGHI", -1}, {"ABCDEFG", -1}, {"BRICK", -1},   {"BRICK12", -1}, {"", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindLump(*gProgram.wadDirectory, c.name), c.index) << c.name;
}

TEST_F(WadDirectoryTest, FindLumpAgreesWithAScanInDirectoryOrder) {
  // Many entries with repeated names in mixed case, in a scattered order.
  std::vector<std::string> names;
  for (int k = 0; k < 3000; ++k) {
    std::string name = "L" + std::to_string((k * 7919) % 1000);
    if (k % 3 == 1)
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(name);
  }
  std::vector<wad_fixture::EntrySpec> specs;
  specs.reserve(names.size());
  for (const auto& n : names) specs.push_back({n.c_str(), 1});
  SetDirectory(specs);
  auto scan = [&](const std::string& wanted) {
    for (size_t k = 0; k < names.size(); ++k)
      if (strcasecmp(names[k].c_str(), wanted.c_str()) == 0) return static_cast<int32_t>(k);
    return -1;
  };
  for (int n = 0; n < 1100; ++n) {
    const std::string wanted = (n % 2 ? "l" : "L") + std::to_string(n);
    ASSERT_EQ(FindLump(*gProgram.wadDirectory, wanted.c_str()), scan(wanted)) << wanted;
  }
}

TEST_F(WadDirectoryTest, FindLumpFollowsTheCurrentDirectory) {
  SetDirectory({{"FIRST", 0}, {"SECOND", 1}});
  EXPECT_EQ(FindLump(*gProgram.wadDirectory, "SECOND"), 1);
  SetDirectory({{"SECOND", 1}});
  EXPECT_EQ(FindLump(*gProgram.wadDirectory, "SECOND"), 0);
  EXPECT_EQ(FindLump(*gProgram.wadDirectory, "FIRST"), -1);
}

TEST_F(WadDirectoryTest, ReadLumpReturnsExactlyTheLumpOrNone) {
  std::vector<uint8_t> file(70000);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 31 + 7);
  WriteFile("test.wad", file);
  auto slice = [&](size_t from, size_t size) {
    return std::vector<uint8_t>(file.begin() + static_cast<long>(from),
                                file.begin() + static_cast<long>(from + size));
  };
  EXPECT_EQ(ReadLump("test.wad", 100, 5), slice(100, 5));
  EXPECT_EQ(ReadLump("test.wad", 69990, 10), slice(69990, 10)); // ends at the file's end
  EXPECT_EQ(ReadLump("test.wad", 0, 70000), slice(0, 70000));   // above 65535: read whole
  struct Case {
    const char* what;
    const char* file;
    int32_t offset;
    int32_t size;
  };
  const Case none[] = {
      {"size 0", "test.wad", 100, 0},
      {"one byte past the end", "test.wad", 69990, 11},
      {"offset past the end", "test.wad", 80000, 1},
      {"negative offset", "test.wad", -1, 4},
      {"negative size", "test.wad", 0, -4},
      {"size far beyond the file", "test.wad", 0, 0x7FFFFFFF},
      {"file cannot be opened", "absent.wad", 0, 4},
  };
  for (const auto& c : none) EXPECT_FALSE(ReadLump(c.file, c.offset, c.size)) << c.what;
  EXPECT_EQ(script::Transcript(), "");
}

TEST_F(WadDirectoryTest, LumpsOfAReadDirectoryCanBeRead) {
  WriteFile("test.wad", BuildWad({{"WALLSTRT", {}}, {"ONE", {1, 2, 3}}, {"TWO", {9, 8}}}));
  gProgram.wadDirectory = ValueOrNone(ReadWadDirectory("test.wad"));
  ASSERT_NE(gProgram.wadDirectory, nullptr);
  const int32_t two = FindLump(*gProgram.wadDirectory, "two");
  ASSERT_EQ(two, 2);
  const WadEntry& entry = gProgram.wadDirectory->entries[2];
  EXPECT_EQ(ReadLump("test.wad", entry.offset, entry.size), (std::vector<uint8_t>{9, 8}));
  const WadEntry& marker = gProgram.wadDirectory->entries[0];
  EXPECT_FALSE(ReadLump("test.wad", marker.offset, marker.size));
}

// A read directory keeps its WAD file open: its lumps and pictures come
// from the file it was read from even after that name is removed or
// names another file.
TEST_F(WadDirectoryTest, EntriesAreReadThroughTheFileTheDirectoryWasReadFrom) {
  const std::vector<uint8_t> wall = wad_fixture::ColumnLump(64, 64, 0);
  WriteFile("test.wad",
            BuildWad({{"WALLSTRT", {}}, {"ONE", {1, 2, 3}}, {"WALL", wall}, {"TAIL", {5}}}));
  auto directory = ValueOrNone(ReadWadDirectory("test.wad"));
  ASSERT_NE(directory, nullptr);
  ASSERT_TRUE(directory->file);
  std::filesystem::remove("test.wad");
  WriteFile("test.wad", BuildWad({{"OTHER", std::vector<uint8_t>(5000, 0)}}));

  using Bytes = std::vector<uint8_t>;
  auto read = [&directory](int32_t index, Bytes& block) {
    const std::span<const uint8_t> lump = ReadEntryLump(*directory, index, block);
    return Bytes(lump.begin(), lump.end());
  };
  // One block serves every read: it grows for the wall and is not shrunk
  // for the three bytes read after it.
  Bytes block = {42};
  EXPECT_EQ(read(2, block), wall);
  EXPECT_EQ(read(1, block), (Bytes{1, 2, 3}));
  EXPECT_EQ(block.size(), wall.size());
  const auto picture = ReadEntryPicture(*directory, 2);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixels, DecodePicture(PictureKind::Wall, wall)->pixels);
  // None: a marker, indexes outside the directory.
  for (const int32_t index : {0, -1, 4}) EXPECT_TRUE(read(index, block).empty()) << index;
  // An entry that reaches past the file's end gives none.
  directory->entries[3].size = 1000;
  EXPECT_TRUE(read(3, block).empty());
  EXPECT_EQ(script::Transcript(), "");
}

// A lump reader gives what ReadEntryLump gives, for lumps read in any
// order: small lumps of several groups taken from blocks read before,
// lumps larger than a block, lumps that reach past the file's end or lie
// outside the directory (none), and a directory without open file.
TEST_F(WadDirectoryTest, ALumpReaderGivesTheLumpsReadEntryLumpGives) {
  std::vector<wad_builder::Lump> lumps = {{"WALLSTRT", {}}};
  std::mt19937 random(11);
  for (int k = 0; k < 300; ++k) {
    std::vector<uint8_t> bytes(k % 50 == 7 ? WadLumpReader::kWindow + 1 + random() % 5000
                                           : 1 + random() % 9000);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    lumps.push_back({"L" + std::to_string(k), std::move(bytes)});
  }
  WriteFile("test.wad", BuildWad(lumps));
  auto directory = ValueOrNone(ReadWadDirectory("test.wad"));
  ASSERT_NE(directory, nullptr);
  directory->entries[299].size += 1000; // reaches past the file's end
  directory->entries[298].offset = -5;
  const auto count = static_cast<int32_t>(lumps.size());
  std::vector<int32_t> order;
  // In order, then five interleaved runs in order as a compile reads them,
  // then at random, with indexes outside the directory among them.
  for (int32_t k = 0; k < count; ++k) order.push_back(k);
  for (int32_t k = 0; k < count / 5; ++k)
    for (int32_t run = 0; run < 5; ++run) order.push_back(run * (count / 5) + k);
  for (int k = 0; k < 1000; ++k) order.push_back(static_cast<int32_t>(random() % (count + 4)) - 2);
  for (const bool open : {true, false}) {
    if (!open) directory->file = {}; // read by name from here on
    WadLumpReader reader(*directory);
    std::vector<uint8_t> block;
    for (const int32_t index : order) {
      const std::span<const uint8_t> expected = ReadEntryLump(*directory, index, block);
      const std::vector<uint8_t> want(expected.begin(), expected.end());
      const std::span<const uint8_t> got = reader.Read(index);
      ASSERT_EQ(std::vector<uint8_t>(got.begin(), got.end()), want)
          << index << (open ? "" : " by name");
      if (index >= 1 && index < 298) {
        ASSERT_FALSE(got.empty()) << index;
      }
    }
  }
}

// A directory made in memory has no open file: its lumps are read by the
// file name it carries, so a missing file gives none.
TEST_F(WadDirectoryTest, ADirectoryWithoutOpenFileReadsByName) {
  WriteFile("named.wad", BuildWad({{"ONE", {4, 5}}}));
  auto directory = NewWadDirectory(1);
  directory->fileName = "named.wad";
  directory->entries[0].offset = 12;
  directory->entries[0].size = 2;
  std::vector<uint8_t> block;
  const std::span<const uint8_t> lump = ReadEntryLump(*directory, 0, block);
  EXPECT_EQ(std::vector<uint8_t>(lump.begin(), lump.end()), (std::vector<uint8_t>{4, 5}));
  directory->fileName = "absent.wad";
  EXPECT_TRUE(ReadEntryLump(*directory, 0, block).empty());
}

// Releasing a read directory gives back every byte it took, also after it
// was moved and grew. A directory of more entries than one read takes that
// is cut off in a later read is a read error that holds nothing.
TEST_F(WadDirectoryTest, ReleasingAReadDirectoryGivesBackWhatItHeld) {
  std::vector<wad_builder::Lump> lumps;
  for (int i = 0; i < 5000; ++i) lumps.push_back({"L" + std::to_string(i), {1}});
  const std::vector<uint8_t> file = BuildWad(lumps);
  WriteFile("test.wad", file);
  const int64_t before = platform::AllocatedBytes();
  auto directory = ValueOrNone(ReadWadDirectory("test.wad"));
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(FindLump(*directory, "l4999"), 4999);
  EXPECT_EQ(directory->entries[4500].offset, 12 + 4500);
  auto moved = std::make_unique<WadDirectory>(std::move(*directory));
  directory.reset();
  EXPECT_EQ(moved->entries[10].name, std::string("L10"));
  moved->entries.push_back(WadEntry{});
  FreeWadDirectory(moved);
  EXPECT_EQ(platform::AllocatedBytes(), before);

  WriteFile("cut.wad", std::vector<uint8_t>(file.begin(), file.end() - 1));
  EXPECT_TRUE(FailedWith(ReadWadDirectory("cut.wad"), ErrorKind::Read, "cut.wad",
                         "Error reading from file 'cut.wad'."));
  EXPECT_EQ(platform::AllocatedBytes(), before);
}

} // namespace
