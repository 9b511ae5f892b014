// Object definitions and catalogues in memory: release of a chain and the
// look-up index by id.
#include <algorithm>

#include "objects/objects.h"

// Each link is detached before its node is destroyed, so releasing a chain
// of any length takes constant stack.
ObjectDef::~ObjectDef() {
  std::unique_ptr<ObjectDef> link = std::move(next);
  while (link) link = std::move(link->next);
}

void FreeCatalogue(std::unique_ptr<ObjectCatalogue>& catalogue) { catalogue.reset(); }

void BuildCatalogueIndex(ObjectCatalogue& catalogue) {
  catalogue.lookup.clear();
  for (const ObjectDef* object = catalogue.first.get(); object != nullptr;
       object = object->next.get())
    catalogue.lookup.push_back(object);
  // A stable sort keeps catalogue order among equal ids, so the first
  // object of each id is the one that stays.
  std::stable_sort(catalogue.lookup.begin(), catalogue.lookup.end(),
                   [](const ObjectDef* a, const ObjectDef* b) { return a->id < b->id; });
  const auto end =
      std::unique(catalogue.lookup.begin(), catalogue.lookup.end(),
                  [](const ObjectDef* a, const ObjectDef* b) { return a->id == b->id; });
  catalogue.lookup.erase(end, catalogue.lookup.end());
  catalogue.lookup.shrink_to_fit();
}
