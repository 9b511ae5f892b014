// Compiled catalogue files: the record bytes, reading back, and the
// damaged, cut-off and empty files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "objects/objects.h"
#include "tests/objects/objects_fixture.h"
#include "tests/support/result_value.h"

namespace {

using objects_fixture::Objects;
using testing_support::PutU16;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Checks the binary form of a catalogue from both sides: bytes built by hand are compared with
// what WriteCatalogue produces or fed to ReadCatalogue, and catalogues are written, read back and
// compared object by object. A record is an id, a width, a height, the pixels, a name length and
// the name, with 16-bit numbers low byte first. Reading has three outcomes that the tests keep
// apart: a catalogue, a null one for an empty file, and an error carrying a kind, a path and a
// message.
class CatalogueFileTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetAll(); }

  // GoogleTest makes a new fixture for each test, so this is constructed before SetUp runs and
  // destroyed after the test ends.
  testing_support::TempDir dir_;
};

// Appends an object to the end of a catalogue.
ObjectDef& Append(ObjectCatalogue& catalogue, uint16_t id) {
  // Growing the vector may move its objects, so the returned reference holds only until the next
  // append unless room was reserved.
  ObjectDef& object = catalogue.objects.emplace_back();
  object.id = id;
  return object;
}

// Steps of 3 modulo 256 give each of the 256 pixels a different value, so a shifted or repeated
// byte shows. Seed 7 starts 7, 10, 13; two different seeds differ at every pixel.
Image PatternIcon(uint8_t seed) {
  Image icon = *NewImage(16, 16);
  for (size_t i = 0; i < icon.pixels.size(); ++i)
    icon.pixels[i] = static_cast<uint8_t>(seed + i * 3);
  return icon;
}

TEST_F(CatalogueFileTest, RecordsAreWrittenFieldForField) {
  ObjectCatalogue catalogue;
  catalogue.objects.reserve(3); // `torch` stays where it is
  Append(catalogue, 0xE201);
  ObjectDef& torch = Append(catalogue, 0x0102);
  SetObjectIcon(catalogue, torch, 16, 16, PatternIcon(7).pixels);
  SetObjectName(catalogue, torch, "Torch");
  SetObjectName(catalogue, Append(catalogue, 0xFFFF), "");
  ASSERT_TRUE(WriteCatalogue("a.bin", &catalogue));

  // An object with neither icon nor name still takes its four numbers: the id 0xE201 as 01 E2,
  // then zero width, height and name length.
  std::vector<uint8_t> expected = {0x01, 0xE2, 0, 0, 0, 0, 0, 0}; // 8 bytes
  const std::vector<uint8_t> torchHead = {0x02, 0x01, 16, 0, 16, 0};
  expected.insert(expected.end(), torchHead.begin(), torchHead.end());
  expected.insert(expected.end(), ObjectIcon(torch)->pixels.begin(),
                  ObjectIcon(torch)->pixels.end());
  // The stored length counts the NUL: five letters give 6.
  const std::vector<uint8_t> torchName = {6, 0, 'T', 'o', 'r', 'c', 'h', 0};
  expected.insert(expected.end(), torchName.begin(), torchName.end()); // 270 bytes for Torch
  // Length 1 with a lone NUL is an empty name, while length 0 means no name, so the two stay
  // distinct in the file.
  const std::vector<uint8_t> emptyName = {0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0};
  expected.insert(expected.end(), emptyName.begin(), emptyName.end());
  ASSERT_EQ(expected.size(), 8u + 270u + 9u);
  EXPECT_EQ(ReadFile("a.bin"), expected);
}

TEST_F(CatalogueFileTest, ACompiledCatalogueReadsBackTheSame) {
  objects_fixture::LoadFixtureWad();
  // The lines mix what an object may lack: a picture without a name, a name without a picture, and
  // a bare id. One id comes twice, and one name contains a semicolon.
  objects_fixture::WriteDefinitions("test.def", {
                                                    "\"$E200\" \"WALL1\" \"\" \"Exit\"",
                                                    "\"3\" \"SHAPE1\" \"1\"",
                                                    "\"3\" \"\" \"\" \"Second three\"",
                                                    "\"-1\" \"MASK1\" \"0\" \"Mask; masked\"",
                                                    "\"0\"",
                                                });
  auto compiled = ValueOrNone(CompileDefinitions("test.def", *gProgram.wadDirectory));
  ASSERT_NE(compiled, nullptr);
  ASSERT_TRUE(WriteCatalogue("test.bin", compiled.get()));
  auto read = ValueOrNone(ReadCatalogue("test.bin"));
  ASSERT_NE(read, nullptr);
  // These lists hold pointers into the two catalogues, which must therefore outlive them.
  const auto before = Objects(compiled.get());
  const auto after = Objects(read.get());
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i]->id, before[i]->id);
    EXPECT_EQ(ObjectName(*after[i]), ObjectName(*before[i]));
    // Stops the test on a mismatch, because the lines below dereference both icons after testing
    // only one.
    ASSERT_EQ(ObjectIcon(*after[i]).has_value(), ObjectIcon(*before[i]).has_value());
    if (ObjectIcon(*before[i])) {
      EXPECT_EQ(ObjectIcon(*after[i])->width, 16);
      EXPECT_EQ(ObjectIcon(*after[i])->height, 16);
      EXPECT_TRUE(
          std::ranges::equal(ObjectIcon(*after[i])->pixels, ObjectIcon(*before[i])->pixels));
    }
  }
  // The index of the catalogue read back finds the first of the two 3s.
  ASSERT_EQ(read->idIndex.size(), 4u);
  // Five objects share four ids, and the index is sorted by id: slot 0 belongs to id 0 and slot 1
  // to id 3, whose first object is at position 1.
  EXPECT_EQ(read->idIndex[1], 1u);
  EXPECT_EQ(FindObjectById(*read, 3), after[1]);
}

// A catalogue read from its file is written back from its block as it is;
// once an icon, a name, an id or the objects changed, the records are made
// anew from the objects.
TEST_F(CatalogueFileTest, ACatalogueChangedAfterReadingIsWrittenAsChanged) {
  ObjectCatalogue made;
  made.objects.reserve(3);
  SetObjectIcon(made, Append(made, 1), 16, 16, PatternIcon(1).pixels);
  SetObjectName(made, Append(made, 2), "Two");
  SetObjectName(made, Append(made, 3), "Three");
  ASSERT_TRUE(WriteCatalogue("made.bin", &made));
  const std::vector<uint8_t> original = ReadFile("made.bin");
  struct Case {
    const char* name;
    void (*change)(ObjectCatalogue&);
  };
  // The last two rows alter the objects directly, without a setter, so the writer has to notice
  // such changes too.
  const Case cases[] = {
      {"unchanged", [](ObjectCatalogue&) {}},
      {"a new name", [](ObjectCatalogue& c) { SetObjectName(c, c.objects[1], "Deux"); }},
      {"a name taken away", [](ObjectCatalogue& c) { SetObjectName(c, c.objects[2], {}); }},
      {"a new icon",
       [](ObjectCatalogue& c) { SetObjectIcon(c, c.objects[1], 16, 16, PatternIcon(9).pixels); }},
      {"another id", [](ObjectCatalogue& c) { c.objects[0].id = 7; }},
      {"the last object gone", [](ObjectCatalogue& c) { c.objects.pop_back(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reads the file afresh for each row, so that no change carries over into the next.
    auto read = ValueOrNone(ReadCatalogue("made.bin"));
    ASSERT_NE(read, nullptr);
    c.change(*read);
    ASSERT_TRUE(WriteCatalogue("changed.bin", read.get()));
    auto back = ValueOrNone(ReadCatalogue("changed.bin"));
    ASSERT_NE(back, nullptr);
    const auto expected = Objects(read.get());
    const auto got = Objects(back.get());
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i]->id, expected[i]->id) << i;
      EXPECT_EQ(ObjectName(*got[i]), ObjectName(*expected[i])) << i;
      ASSERT_EQ(ObjectIcon(*got[i]).has_value(), ObjectIcon(*expected[i]).has_value()) << i;
      if (ObjectIcon(*got[i])) {
        EXPECT_TRUE(
            std::ranges::equal(ObjectIcon(*got[i])->pixels, ObjectIcon(*expected[i])->pixels))
            << i;
      }
    }
    // Only the unchanged row must match byte for byte. It is recognised by its function pointer,
    // so it has to stay first in the table.
    if (c.change == cases[0].change) {
      EXPECT_EQ(ReadFile("changed.bin"), original);
    }
  }
}

TEST_F(CatalogueFileTest, AnEmptyCatalogueIsAnEmptyFileAndReadsAsNoneSilently) {
  // Old content is put there first, so that an empty file afterwards proves it was replaced.
  WriteFile("empty.bin", std::string("junk"));
  ASSERT_TRUE(WriteCatalogue("empty.bin", nullptr));
  EXPECT_TRUE(ReadFile("empty.bin").empty());
  const auto read = ReadCatalogue("empty.bin");
  // The read itself succeeds; only the pointer inside the result is null.
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, nullptr);
}

TEST_F(CatalogueFileTest, EveryCutInsideARecordIsAReadError) {
  ObjectCatalogue catalogue;
  SetObjectName(catalogue, Append(catalogue, 1), "One");
  SetObjectIcon(catalogue, Append(catalogue, 2), 16, 16, PatternIcon(1).pixels);
  ASSERT_TRUE(WriteCatalogue("full.bin", &catalogue));
  const std::vector<uint8_t> full = ReadFile("full.bin");
  // The first record ends here: id 2, sizes 4, name length 2 and "One" with its NUL 4, making 12
  // bytes.
  const size_t boundary = 2 + 4 + 2 + 4;
  ASSERT_EQ(full.size(), boundary + 2 + 4 + 256 + 2);
  // Length 0 is left out because an empty file is no error, and the full length because nothing is
  // cut. A cut at 11 loses the NUL of "One"; one at 13 leaves half an id.
  for (size_t length = 1; length < full.size(); ++length) {
    SCOPED_TRACE(length);
    WriteFile("cut.bin", std::vector<uint8_t>(full.begin(), full.begin() + length));
    auto read = ReadCatalogue("cut.bin");
    // A cut between records cannot be told from a shorter catalogue, so it reads as one object.
    if (length == boundary) {
      ASSERT_TRUE(read);
      EXPECT_EQ(Objects(read->get()).size(), 1u);
    } else {
      EXPECT_TRUE(
          FailedWith(read, ErrorKind::Read, "cut.bin", "Error reading from file 'cut.bin'."));
    }
  }
}

TEST_F(CatalogueFileTest, IconSizesAndNamesOfDamagedFiles) {
  struct Case {
    const char* what;
    uint16_t width;
    uint16_t height;
    std::vector<uint8_t> name; // the L bytes
    bool accepted;
  };
  // The two middle sizes sit on either side of the limit: 1 x 65531 is accepted, and 2 x 32766,
  // just one pixel more at 65532, is refused.
  const std::vector<Case> cases = {
      {"width 0: no icon, no pixel bytes", 0, 16, {'a', 'b', 0}, true},
      {"height 0", 16, 0, {}, true},
      {"largest icon an image holds", 1, 65531, {}, true},
      {"icon too large", 2, 32766, {}, false},
      {"icon far too large", 65535, 65535, {}, false},
      {"name without its NUL", 16, 16, {'a', 'b', 'c'}, false},
      {"name of its NUL alone", 0, 0, {0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes;
    PutU16(bytes, 42);
    PutU16(bytes, c.width);
    PutU16(bytes, c.height);
    // Widening first matters: 65535 x 65535 is over four billion and would overflow int. The 65532
    // pixels of the slightly too large icon are still written, so its refusal is not for want of
    // data.
    const size_t pixels = (c.width != 0 && c.height != 0) ? size_t{c.width} * c.height : 0;
    // The pixel bytes are all there unless there are far too many.
    if (pixels <= 65535)
      for (size_t i = 0; i < pixels; ++i) bytes.push_back(static_cast<uint8_t>(i));
    PutU16(bytes, static_cast<uint16_t>(c.name.size()));
    bytes.insert(bytes.end(), c.name.begin(), c.name.end());
    // A second record, so that misreading the first shows.
    for (uint8_t b : {7, 0, 0, 0, 0, 0, 0, 0}) bytes.push_back(b);
    WriteFile("damaged.bin", bytes);
    auto read = ReadCatalogue("damaged.bin");
    if (!c.accepted) {
      EXPECT_TRUE(FailedWith(read, ErrorKind::Read, "damaged.bin",
                             "Error reading from file 'damaged.bin'."));
      continue;
    }
    ASSERT_TRUE(read);
    const auto objects = Objects(read->get());
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->id, 42);
    EXPECT_EQ(objects[1]->id, 7);
    if (pixels == 0) {
      EXPECT_FALSE(ObjectIcon(*objects[0]));
    } else {
      ASSERT_TRUE(ObjectIcon(*objects[0]));
      EXPECT_EQ(ObjectIcon(*objects[0])->width, c.width);
      EXPECT_EQ(ObjectIcon(*objects[0])->height, c.height);
      // The last pixel shows that the whole run was kept: for 65531 pixels it is index 65530,
      // stored as 250.
      EXPECT_EQ(ObjectIcon(*objects[0])->pixels[pixels - 1], static_cast<uint8_t>(pixels - 1));
    }
    if (c.name.empty()) {
      EXPECT_EQ(ObjectName(*objects[0]), std::nullopt);
    } else {
      // Drops the NUL before comparing, so a name of its NUL alone must come back as an empty
      // string and not as none.
      EXPECT_EQ(ObjectName(*objects[0]), std::string(c.name.begin(), c.name.end() - 1));
    }
  }
}

TEST_F(CatalogueFileTest, OpenAndWriteFailuresAreReported) {
  ObjectCatalogue catalogue;
  SetObjectName(catalogue, Append(catalogue, 1), "One");
  // The writer does not make missing directories, so this fails at opening with ENOENT.
  const Result<void> notCreated = WriteCatalogue("no/such/dir.bin", &catalogue);
  EXPECT_TRUE(FailedWith(notCreated, ErrorKind::Open, "no/such/dir.bin",
                         "Error opening file 'no/such/dir.bin'."));
  EXPECT_EQ(notCreated.error().systemError, ENOENT);

  const auto missing = ReadCatalogue("missing.bin");
  EXPECT_TRUE(
      FailedWith(missing, ErrorKind::Open, "missing.bin", "Error opening file 'missing.bin'."));
  EXPECT_EQ(missing.error().systemError, ENOENT);

  // Opens, but cannot be read: this process's memory at address 0.
  std::filesystem::create_symlink("/proc/self/mem", "unreadable.bin");
  // Opening succeeds, so the error is of kind Read, and it names the link as given, not its
  // target.
  EXPECT_TRUE(FailedWith(ReadCatalogue("unreadable.bin"), ErrorKind::Read, "unreadable.bin",
                         "Error reading from file 'unreadable.bin'."));

  // Only a regular file is replaced: a device is refused at once.
  if (std::filesystem::exists("/dev/full")) {
    // This device can be opened but fails writes for lack of space, so an Open error shows that it
    // was refused before any write.
    EXPECT_TRUE(FailedWith(WriteCatalogue("/dev/full", &catalogue), ErrorKind::Open, "/dev/full",
                           "Error opening file '/dev/full'."));
  }
}

} // namespace
