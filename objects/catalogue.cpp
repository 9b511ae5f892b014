// Object catalogues in memory: the look-up index by id and the walk in
// catalogue order.
#include <algorithm>

#include "objects/objects.h"

void FreeCatalogue(std::unique_ptr<ObjectCatalogue>& catalogue) { catalogue.reset(); }

void BuildCatalogueIndex(ObjectCatalogue& catalogue) {
  const std::vector<ObjectDef>& objects = catalogue.objects;
  std::vector<uint32_t>& index = catalogue.idIndex;
  index.clear();
  // Ids that never go down need no index: a binary search of the objects
  // finds the first of a run of equal ids.
  catalogue.idsAscending =
      std::is_sorted(objects.begin(), objects.end(),
                     [](const ObjectDef& a, const ObjectDef& b) { return a.id < b.id; });
  if (catalogue.idsAscending) {
    index.shrink_to_fit();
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
  if (catalogue.idsAscending) {
    const auto found = std::lower_bound(
        objects.begin(), objects.end(), id,
        [](const ObjectDef& object, uint16_t wanted) { return object.id < wanted; });
    return found != objects.end() && found->id == id ? &*found : nullptr;
  }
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

namespace {

// Room for `count` more bytes at the block's end, moving the block (and the
// objects' pointers with it) when it has none.
void MakeRoom(ObjectCatalogue& catalogue, size_t count) {
  std::vector<uint8_t>& block = catalogue.iconBlock;
  if (block.capacity() - block.size() < count)
    MoveIconBlock(catalogue, std::max(2 * block.capacity(), block.size() + count));
}

} // namespace

void MoveIconBlock(ObjectCatalogue& catalogue, size_t capacity) {
  std::vector<uint8_t>& block = catalogue.iconBlock;
  std::vector<uint8_t> moved;
  moved.reserve(std::max(capacity, block.size()));
  moved.assign(block.begin(), block.end());
  // The same offset in the moved block.
  const auto rebase = [&block, &moved](const void* pointer) {
    return moved.data() + (static_cast<const uint8_t*>(pointer) - block.data());
  };
  for (ObjectDef& object : catalogue.objects) {
    if (object.iconPixels != nullptr) object.iconPixels = rebase(object.iconPixels);
    if (object.nameText != nullptr)
      object.nameText = reinterpret_cast<const char*>(rebase(object.nameText));
  }
  block = std::move(moved);
}

bool SetObjectIcon(ObjectCatalogue& catalogue, ObjectDef& object, uint16_t width, uint16_t height,
                   std::span<const uint8_t> pixels) {
  object.iconPixels = nullptr;
  object.iconWidth = object.iconHeight = 0;
  if (width == 0 || height == 0 || pixels.size() != size_t{width} * height) return false;
  MakeRoom(catalogue, pixels.size());
  std::vector<uint8_t>& block = catalogue.iconBlock;
  const size_t start = block.size();
  block.insert(block.end(), pixels.begin(), pixels.end());
  object.iconPixels = block.data() + start;
  object.iconWidth = width;
  object.iconHeight = height;
  return true;
}

bool SetObjectName(ObjectCatalogue& catalogue, ObjectDef& object,
                   std::optional<std::string_view> name) {
  object.nameText = nullptr;
  object.nameLength = 0;
  if (!name) return true;
  if (name->size() >= 0xFFFF) return false;
  MakeRoom(catalogue, name->size() + 1);
  std::vector<uint8_t>& block = catalogue.iconBlock;
  const size_t start = block.size();
  block.insert(block.end(), name->begin(), name->end());
  block.push_back(0);
  object.nameText = reinterpret_cast<const char*>(block.data() + start);
  object.nameLength = static_cast<uint16_t>(name->size());
  return true;
}
