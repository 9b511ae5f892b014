// Catalogues in memory: release, the walk in catalogue order and the index
// by id.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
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

// Ids that never go down keep no index; others an index of the first object
// of each id, sorted by id.
TEST(CatalogueTest, IndexHoldsTheFirstObjectOfEachIdSortedById) {
  ObjectCatalogue catalogue = WithIds({5, 3, 5, 0, 3, 65535, 5});
  BuildCatalogueIndex(catalogue);
  EXPECT_FALSE(catalogue.idsAscending);
  EXPECT_EQ(catalogue.idIndex, (std::vector<uint32_t>{3, 1, 0, 5}));

  for (const std::vector<uint16_t>& ids :
       {std::vector<uint16_t>{1, 2, 7}, std::vector<uint16_t>{1, 1, 7}, std::vector<uint16_t>{}}) {
    ObjectCatalogue ascending = WithIds(ids);
    ascending.idIndex = {9}; // left from before
    BuildCatalogueIndex(ascending);
    EXPECT_TRUE(ascending.idsAscending);
    EXPECT_TRUE(ascending.idIndex.empty());
  }
}

// With and without the index, and with ids that never go down, a look-up
// finds the first object of an id in catalogue order, and none for an id
// that no object has.
TEST(CatalogueTest, FindObjectByIdGivesTheFirstOfItsIdWithOrWithoutIndex) {
  ObjectCatalogue indexed = WithIds({5, 3, 5, 0, 3, 65535, 5});
  BuildCatalogueIndex(indexed);
  const ObjectCatalogue unindexed = WithIds({5, 3, 5, 0, 3, 65535, 5});
  ObjectCatalogue ascending = WithIds({0, 3, 3, 5, 5, 5, 65535});
  BuildCatalogueIndex(ascending);
  struct Case {
    uint16_t id;
    int position; // -1: none
  };
  const std::vector<Case> mixed = {{5, 0},  {3, 1},  {0, 3},     {65535, 5},
                                   {4, -1}, {1, -1}, {65534, -1}};
  const std::vector<Case> rising = {{0, 0},  {3, 1},  {5, 3},      {65535, 6},
                                    {4, -1}, {1, -1}, {65534, -1}, {6, -1}};
  const std::pair<const ObjectCatalogue*, const std::vector<Case>*> tables[] = {
      {&indexed, &mixed}, {&unindexed, &mixed}, {&ascending, &rising}};
  for (const auto& [catalogue, cases] : tables) {
    for (const Case& c : *cases) {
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
