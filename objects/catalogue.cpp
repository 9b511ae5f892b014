// Object definitions and catalogues in memory: release of a chain and the
// look-up index by id.
#include <algorithm>

#include "objects/objects.h"

// Each link is detached before its node is destroyed, so releasing a chain
// of any length takes constant stack. The walk stops at an object of a
// block: the block destroys it, and all objects after it.
ObjectDef::~ObjectDef() {
  if (iconInBlock) static_cast<void>(icon.release());
  std::unique_ptr<ObjectDef> link = std::move(next);
  while (link && !link->inBlock) link = std::move(link->next);
  static_cast<void>(link.release());
}

// The blocks destroy their objects and icons; a link into them is let go.
ObjectCatalogue::~ObjectCatalogue() {
  if (first && first->inBlock) static_cast<void>(first.release());
}

ObjectCatalogue& ObjectCatalogue::operator=(ObjectCatalogue&& other) noexcept {
  if (this == &other) return *this;
  if (first && first->inBlock) static_cast<void>(first.release());
  first = std::move(other.first);
  lookup = std::move(other.lookup);
  objectBlock = std::move(other.objectBlock);
  iconBlock = std::move(other.iconBlock);
  return *this;
}

void FreeCatalogue(std::unique_ptr<ObjectCatalogue>& catalogue) { catalogue.reset(); }

void BuildCatalogueIndex(ObjectCatalogue& catalogue) {
  catalogue.lookup.clear();
  size_t count = 0;
  for (const ObjectDef* object = catalogue.first.get(); object != nullptr;
       object = object->next.get())
    ++count;
  catalogue.lookup.reserve(count);
  bool ascending = true; // ids strictly ascending: the index is the chain itself
  for (const ObjectDef* object = catalogue.first.get(); object != nullptr;
       object = object->next.get()) {
    if (!catalogue.lookup.empty() && catalogue.lookup.back()->id >= object->id) ascending = false;
    catalogue.lookup.push_back(object);
  }
  if (ascending) return;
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
