// Catalogues in memory: release, the walk in catalogue order and the index
// by id.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "objects/objects.h"

namespace {

// Checks look-up, walking and release on catalogues made in memory from bare id lists. WithIds
// leaves the index unbuilt, so a test calls BuildCatalogueIndex where it wants one. The index
// holds positions in the object list, and found objects are compared by address, which tells apart
// objects that share an id.
ObjectCatalogue WithIds(const std::vector<uint16_t>& ids) {
  ObjectCatalogue catalogue;
  for (uint16_t id : ids) catalogue.objects.emplace_back().id = id;
  return catalogue;
}

TEST(CatalogueTest, ReleasingAVeryLargeCatalogueAndNone) {
  auto catalogue = std::make_unique<ObjectCatalogue>();
  // Ids wrap after 65535, so they repeat. A release that recursed once per object could exhaust
  // the stack at this count.
  for (int i = 0; i < 1'000'000; ++i)
    catalogue->objects.emplace_back().id = static_cast<uint16_t>(i);
  FreeCatalogue(catalogue);
  EXPECT_EQ(catalogue, nullptr);
  FreeCatalogue(catalogue); // none does nothing
  EXPECT_EQ(catalogue, nullptr);
}

TEST(CatalogueTest, IndexHoldsTheFirstObjectOfEachIdSortedById) {
  ObjectCatalogue catalogue = WithIds({5, 3, 5, 0, 3, 65535, 5});
  BuildCatalogueIndex(catalogue);
  // The distinct ids 0, 3, 5 and 65535 first occur at positions 3, 1, 0 and 5.
  EXPECT_EQ(catalogue.idIndex, (std::vector<uint32_t>{3, 1, 0, 5}));

  ObjectCatalogue ascending = WithIds({1, 2, 7});
  BuildCatalogueIndex(ascending);
  EXPECT_EQ(ascending.idIndex, (std::vector<uint32_t>{0, 1, 2}));

  ObjectCatalogue empty;
  BuildCatalogueIndex(empty);
  EXPECT_TRUE(empty.idIndex.empty());
}

// With and without the index, a look-up finds the first object of an id in
// catalogue order, and none for an id that no object has.
TEST(CatalogueTest, FindObjectByIdGivesTheFirstOfItsIdWithOrWithoutIndex) {
  ObjectCatalogue indexed = WithIds({5, 3, 5, 0, 3, 65535, 5});
  BuildCatalogueIndex(indexed);
  const ObjectCatalogue unindexed = WithIds({5, 3, 5, 0, 3, 65535, 5});
  const struct {
    uint16_t id;
    int position; // -1: none
  } cases[] = {{5, 0}, {3, 1}, {0, 3}, {65535, 5}, {4, -1}, {1, -1}, {65534, -1}};
  // Both catalogues hold the same ids, so the indexed and unindexed searches must agree, also on
  // absent ids lying between held ones.
  const ObjectCatalogue* const catalogues[] = {&indexed, &unindexed};
  for (const ObjectCatalogue* catalogue : catalogues) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.id);
      const ObjectDef* found = FindObjectById(*catalogue, c.id);
      if (c.position < 0) {
        EXPECT_EQ(found, nullptr);
      } else {
        EXPECT_EQ(found, &catalogue->objects[static_cast<size_t>(c.position)]);
      }
    }
  }
  EXPECT_EQ(FindObjectById(ObjectCatalogue{}, 0), nullptr);
}

TEST(CatalogueTest, FirstAndNextWalkTheObjectsInOrder) {
  // The repeated 9 shows that the walk goes by position; stepping by id could loop or skip.
  const ObjectCatalogue catalogue = WithIds({9, 4, 9});
  std::vector<uint16_t> walked;
  for (const ObjectDef* o = FirstObject(&catalogue); o != nullptr; o = NextObject(&catalogue, o))
    walked.push_back(o->id);
  EXPECT_EQ(walked, (std::vector<uint16_t>{9, 4, 9}));
  const ObjectCatalogue empty;
  EXPECT_EQ(FirstObject(&empty), nullptr);
  EXPECT_EQ(FirstObject(nullptr), nullptr);
  // Without a catalogue there is no next object, even from a valid one.
  EXPECT_EQ(NextObject(nullptr, &catalogue.objects[0]), nullptr);
}

} // namespace
