// Object catalogues in memory: the look-up index by id and the walk in
// catalogue order.
#include <algorithm>

#include "objects/objects.h"

void FreeCatalogue(std::unique_ptr<ObjectCatalogue>& catalogue) { catalogue.reset(); }

void BuildCatalogueIndex(ObjectCatalogue& catalogue) {
  const std::vector<ObjectDef>& objects = catalogue.objects;
  std::vector<uint32_t>& index = catalogue.idIndex;
  index.clear();
  index.reserve(objects.size());
  // Ids that never go down (as definition files mostly give them) need no
  // sort: the first object of each run of equal ids is the one kept.
  bool ascending = true;
  for (size_t k = 0; k < objects.size(); ++k) {
    if (k > 0 && objects[k - 1].id > objects[k].id) {
      ascending = false;
      break;
    }
    if (k == 0 || objects[k - 1].id != objects[k].id) index.push_back(static_cast<uint32_t>(k));
  }
  if (ascending) {
    if (index.capacity() - index.size() > index.size() / 8) index.shrink_to_fit();
    return;
  }
  // Sorted as keys of id and position in the catalogue, so that among equal
  // ids the first in catalogue order comes first and is the one kept; the
  // keys sort without reaching into the objects.
  std::vector<uint64_t> keys(objects.size());
  for (size_t k = 0; k < keys.size(); ++k) keys[k] = uint64_t{objects[k].id} << 32 | k;
  std::sort(keys.begin(), keys.end());
  index.clear();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && keys[i] >> 32 == keys[i - 1] >> 32) continue;
    index.push_back(static_cast<uint32_t>(keys[i] & 0xFFFFFFFF));
  }
  index.shrink_to_fit();
}

const ObjectDef* FindObjectById(const ObjectCatalogue& catalogue, uint16_t id) {
  const std::vector<ObjectDef>& objects = catalogue.objects;
  if (catalogue.idIndex.empty()) {
    const auto found = std::find_if(objects.begin(), objects.end(),
                                    [id](const ObjectDef& object) { return object.id == id; });
    return found != objects.end() ? &*found : nullptr;
  }
  const auto found = std::lower_bound(
      catalogue.idIndex.begin(), catalogue.idIndex.end(), id,
      [&objects](uint32_t position, uint16_t wanted) { return objects[position].id < wanted; });
  if (found == catalogue.idIndex.end() || objects[*found].id != id) return nullptr;
  return &objects[*found];
}

const ObjectDef* FirstObject(const ObjectCatalogue* catalogue) {
  if (catalogue == nullptr || catalogue->objects.empty()) return nullptr;
  return catalogue->objects.data();
}

const ObjectDef* NextObject(const ObjectCatalogue* catalogue, const ObjectDef* object) {
  if (catalogue == nullptr || object == nullptr) return nullptr;
  const ObjectDef* next = object + 1;
  return next < catalogue->objects.data() + catalogue->objects.size() ? next : nullptr;
}

void MoveIconBlock(ObjectCatalogue& catalogue, size_t capacity) {
  std::vector<uint8_t>& block = catalogue.iconBlock;
  std::vector<uint8_t> moved;
  moved.reserve(std::max(capacity, block.size()));
  moved.assign(block.begin(), block.end());
  for (ObjectDef& object : catalogue.objects) {
    if (!object.icon) continue;
    const auto offset = static_cast<size_t>(object.icon->pixels.data() - block.data());
    object.icon->pixels =
        std::span<const uint8_t>(moved.data() + offset, object.icon->pixels.size());
  }
  block = std::move(moved);
}

bool SetObjectIcon(ObjectCatalogue& catalogue, ObjectDef& object, uint16_t width, uint16_t height,
                   std::span<const uint8_t> pixels) {
  object.icon.reset();
  if (width == 0 || height == 0 || pixels.size() != size_t{width} * height) return false;
  std::vector<uint8_t>& block = catalogue.iconBlock;
  if (block.capacity() - block.size() < pixels.size())
    MoveIconBlock(catalogue, std::max(2 * block.capacity(), block.size() + pixels.size()));
  const size_t start = block.size();
  block.insert(block.end(), pixels.begin(), pixels.end());
  object.icon =
      IconView{width, height, std::span<const uint8_t>(block.data() + start, pixels.size())};
  return true;
}
