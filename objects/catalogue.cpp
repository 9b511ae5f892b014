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
  // Sorted as keys of id and position in the catalogue, so that among equal
  // ids the first in catalogue order comes first and is the one kept; the
  // keys sort without reaching into the objects.
  std::vector<uint64_t> keys(catalogue.lookup.size());
  for (size_t k = 0; k < keys.size(); ++k) keys[k] = uint64_t{catalogue.lookup[k]->id} << 32 | k;
  std::sort(keys.begin(), keys.end());
  std::vector<const ObjectDef*> firsts;
  firsts.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && keys[i] >> 32 == keys[i - 1] >> 32) continue;
    firsts.push_back(catalogue.lookup[keys[i] & 0xFFFFFFFF]);
  }
  firsts.shrink_to_fit();
  catalogue.lookup = std::move(firsts);
}
