// Catalogues in memory: release of long chains and the index by id.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "objects/objects.h"

namespace {

TEST(CatalogueTest, ReleasingAVeryLongChainDoesNotRecurse) {
  auto catalogue = std::make_unique<ObjectCatalogue>();
  // Built from the end, so that making it needs no walk either.
  for (int i = 0; i < 1'000'000; ++i) {
    auto object = std::make_unique<ObjectDef>();
    object->id = static_cast<uint16_t>(i);
    object->next = std::move(catalogue->first);
    catalogue->first = std::move(object);
  }
  FreeCatalogue(catalogue);
  EXPECT_EQ(catalogue, nullptr);
  FreeCatalogue(catalogue); // none does nothing
  EXPECT_EQ(catalogue, nullptr);
}

TEST(CatalogueTest, IndexHoldsTheFirstObjectOfEachIdSortedById) {
  ObjectCatalogue catalogue;
  const std::vector<uint16_t> ids = {5, 3, 5, 0, 3, 65535, 5};
  std::vector<const ObjectDef*> objects;
  std::unique_ptr<ObjectDef>* tail = &catalogue.first;
  for (uint16_t id : ids) {
    *tail = std::make_unique<ObjectDef>();
    (*tail)->id = id;
    objects.push_back(tail->get());
    tail = &(*tail)->next;
  }
  BuildCatalogueIndex(catalogue);
  const std::vector<const ObjectDef*> expected = {objects[3], objects[1], objects[0], objects[5]};
  EXPECT_EQ(catalogue.lookup, expected);

  ObjectCatalogue empty;
  BuildCatalogueIndex(empty);
  EXPECT_TRUE(empty.lookup.empty());
}

} // namespace
