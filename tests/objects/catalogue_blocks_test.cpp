// Catalogues read and compiled: records of every size read through the
// moving window, and the release of everything a catalogue holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "objects/objects.h"
#include "tests/objects/objects_fixture.h"
#include "tests/support/result_value.h"

namespace {

using objects_fixture::Objects;

class CatalogueBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetAll(); }
  testing_support::TempDir dir_;
};

struct Expected {
  uint16_t id;
  uint16_t width, height;
  uint8_t seed;
  std::optional<std::string> name;
};

// A hand-built catalogue of these objects, pixels made from the seed.
ObjectCatalogue HandBuilt(const std::vector<Expected>& objects) {
  ObjectCatalogue catalogue;
  for (const Expected& e : objects) {
    ObjectDef& object = catalogue.objects.emplace_back();
    object.id = e.id;
    SetObjectName(catalogue, object, e.name);
    if (e.width != 0) {
      std::vector<uint8_t> pixels(size_t{e.width} * e.height);
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(e.seed + i * 7);
      SetObjectIcon(catalogue, object, e.width, e.height, pixels);
    }
  }
  return catalogue;
}

void ExpectObjects(const ObjectCatalogue* catalogue, const std::vector<Expected>& expected) {
  const auto objects = Objects(catalogue);
  ASSERT_EQ(objects.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const Expected& e = expected[i];
    EXPECT_EQ(objects[i]->id, e.id);
    EXPECT_EQ(ObjectName(*objects[i]), e.name);
    ASSERT_EQ(ObjectIcon(*objects[i]).has_value(), e.width != 0);
    if (e.width == 0) continue;
    EXPECT_EQ(ObjectIcon(*objects[i])->width, e.width);
    EXPECT_EQ(ObjectIcon(*objects[i])->height, e.height);
    ASSERT_EQ(ObjectIcon(*objects[i])->pixels.size(), size_t{e.width} * e.height);
    for (size_t p = 0; p < ObjectIcon(*objects[i])->pixels.size(); ++p)
      ASSERT_EQ(ObjectIcon(*objects[i])->pixels[p], static_cast<uint8_t>(e.seed + p * 7)) << p;
  }
}

// A name is copied into the block with its NUL; an empty name is a name,
// none takes it away, and one of 65,535 bytes or more is refused.
TEST_F(CatalogueBlocksTest, NamesAreSetIntoTheBlockWithinTheirLimit) {
  ObjectCatalogue catalogue;
  ObjectDef& object = catalogue.objects.emplace_back();
  std::string name = "Torch";
  ASSERT_TRUE(SetObjectName(catalogue, object, name));
  name[0] = 'X'; // the catalogue keeps its own copy
  EXPECT_EQ(ObjectName(object), "Torch");
  EXPECT_EQ(ObjectName(object)->data()[5], '\0');
  ASSERT_TRUE(SetObjectName(catalogue, object, ""));
  EXPECT_EQ(ObjectName(object), "");
  ASSERT_TRUE(SetObjectName(catalogue, object, std::nullopt));
  EXPECT_EQ(ObjectName(object), std::nullopt);
  EXPECT_TRUE(SetObjectName(catalogue, object, std::string(65534, 'n')));
  EXPECT_EQ(ObjectName(object)->size(), 65534u);
  EXPECT_FALSE(SetObjectName(catalogue, object, std::string(65535, 'n')));
  EXPECT_EQ(ObjectName(object), std::nullopt);
}

// Records of many sizes, some larger than the reading window (an icon of
// 65,280 pixels with a long name), read back field for field; the
// catalogue read gives back every byte it held when released.
TEST_F(CatalogueBlocksTest, RecordsOfEverySizeReadBackAndAreReleasedWhole) {
  std::mt19937 random(11);
  std::vector<Expected> expected;
  for (int i = 0; i < 3000; ++i) {
    Expected e{static_cast<uint16_t>(random()), 0, 0, static_cast<uint8_t>(random()), {}};
    if (random() % 4 != 0) e.width = e.height = 16;
    if (random() % 50 == 0) {
      e.width = static_cast<uint16_t>(1 + random() % 200);
      e.height = static_cast<uint16_t>(1 + random() % 200);
    }
    if (random() % 3 != 0) e.name = std::string(random() % 40 + 1, static_cast<char>('a' + i % 26));
    expected.push_back(e);
  }
  expected.insert(expected.begin() + 1500, Expected{7, 255, 256, 3, std::string(3000, 'x')});
  expected.push_back(Expected{8, 0, 0, 0, std::string(65533, 'y')});
  const ObjectCatalogue built = HandBuilt(expected);
  // The names and icons set one by one followed the block as it grew.
  ExpectObjects(&built, expected);
  ASSERT_TRUE(WriteCatalogue("big.bin", &built));

  {
    const int64_t before = platform::AllocatedBytes();
    auto once = ValueOrNone(ReadCatalogue("big.bin"));
    const bool made = once != nullptr;
    FreeCatalogue(once);
    EXPECT_TRUE(made);
    EXPECT_EQ(platform::AllocatedBytes(), before);
  }
  auto read = ValueOrNone(ReadCatalogue("big.bin"));
  ASSERT_NE(read, nullptr);
  ExpectObjects(read.get(), expected);
  // A catalogue moved into another keeps its objects and its index.
  ObjectCatalogue moved(std::move(*read));
  read.reset();
  ExpectObjects(&moved, expected);
  const auto firstSeven = std::find_if(moved.objects.begin(), moved.objects.end(),
                                       [](const ObjectDef& o) { return o.id == 7; });
  EXPECT_EQ(FindObjectById(moved, 7), &*firstSeven);
  ObjectCatalogue assigned;
  assigned = std::move(moved);
  ExpectObjects(&assigned, expected);
  assigned = ObjectCatalogue();
  EXPECT_TRUE(assigned.objects.empty());
}

// Compiled catalogues give back what they held.
TEST_F(CatalogueBlocksTest, CompiledCataloguesAreReleasedWhole) {
  objects_fixture::LoadFixtureWad();
  objects_fixture::WriteDefinitions("test.def", {"\"1\" \"WALL1\" \"\" \"Wall\"", "\"2\" \"SKY1\"",
                                                 "\"3\" \"BADSHAPE\" \"1\" \"Bad\"",
                                                 "\"4\" \"\" \"\" \"A name longer than fifteen\""});
  // A first compile builds the directory's look-up caches, which stay.
  auto compiled = ValueOrNone(CompileDefinitions("test.def", *gProgram.wadDirectory));
  FreeCatalogue(compiled);
  const int64_t before = platform::AllocatedBytes();
  compiled = ValueOrNone(CompileDefinitions("test.def", *gProgram.wadDirectory));
  const bool made = compiled != nullptr;
  FreeCatalogue(compiled);
  EXPECT_TRUE(made);
  EXPECT_EQ(platform::AllocatedBytes(), before);
  compiled = ValueOrNone(CompileDefinitions("test.def", *gProgram.wadDirectory));
  ASSERT_NE(compiled, nullptr);
  const auto objects = Objects(compiled.get());
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_TRUE(ObjectIcon(*objects[0]));
  EXPECT_TRUE(ObjectIcon(*objects[1]));
  EXPECT_FALSE(ObjectIcon(*objects[2])); // the lump does not decode
  EXPECT_EQ(ObjectName(*objects[3]), "A name longer than fifteen");
}

} // namespace
