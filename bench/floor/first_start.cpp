// floor_first_start: the floor of a first start. In the current directory it
// reads the WAD named by "vexlan.ini" with one read, finds icon lumps
// through a hash of their upper-cased names, samples each lump's 16x16 icon
// straight from its bytes the first time a line names it at an alignment
// (the pixels sampled and nothing more: a post picture's sampled columns
// alone are walked) and writes "wall.bin", "sprite.bin" and "info.bin",
// each with one write, byte for byte what the editor writes after
// compiling "wall.def", "sprite.def" and "info.def", each flushed to the
// disk before it is renamed into place (floor_io.h says why). The three
// compiled catalogues are kept to the end, as the editor keeps them to run
// on (floor_warm_start holds the same three).
#include <array>
#include <cstring>
#include <string_view>

#include "bench/floor/floor_io.h"
#include "core/little_endian.h"

namespace {

using little_endian::GetI32;
using little_endian::GetU16;

// One directory record. The marker index is worked out once while reading, so Classify finds an
// entry's group without searching backwards.
struct Entry {
  int32_t offset;
  int32_t size;
  int32_t marker; // index of the nearest zero-size entry at or before it, or -1
  // Eight bytes from the directory plus a terminator, so that a name filling all eight can still
  // go to strcmp.
  char name[9];
};

std::vector<uint8_t> gWad;
std::vector<Entry> gEntries;
std::vector<int32_t> gTable; // open addressing: index + 1, 0 for free
// For each entry and alignment (entry * 2 + alignment) the offset of its
// icon in gIcons, once sampled.
constexpr int32_t kNotSampled = -1;
constexpr int32_t kNoIcon = -2;
std::vector<int32_t> gIconOf;
std::vector<uint8_t> gIcons;
std::array<uint8_t, 65536> gColumn; // the post column walked last
// The mask wraps a probe at the table's end and gShift is 64 less the bits of a slot number; both
// must change together with the capacity.
uint64_t gMask = 0;
int gShift = 60;

// Packs up to eight bytes into one integer, the first lowest, folding a-z to A-Z: "ab" and "AB"
// both give 0x4241. The whole name fits, so equal keys mean equal names and no string comparison
// follows.
uint64_t NameKey(std::string_view name) {
  uint64_t key = 0;
  for (size_t i = 0; i < name.size() && i < 8 && name[i] != '\0'; ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    key |= uint64_t{static_cast<uint8_t>(c)} << (8 * i);
  }
  return key;
}

// The top bits of the product depend on every byte of the name.
size_t Slot(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> gShift); }

void ReadDirectory(const std::string& wadName) {
  gWad = floor_io::ReadWhole(wadName.c_str());
  if (gWad.size() < 12 || std::memcmp(gWad.data(), "IWAD", 4) != 0) {
    floor_io::Fail("not a WAD", wadName);
  }
  const int32_t count = GetI32(gWad, 4);
  const int64_t at = GetI32(gWad, 8);
  if (count < 0 || at < 0 || at + 16 * int64_t{count} > static_cast<int64_t>(gWad.size())) {
    floor_io::Fail("bad directory in", wadName);
  }
  gEntries.resize(static_cast<size_t>(count));
  gIconOf.assign(2 * static_cast<size_t>(count), kNotSampled);
  size_t capacity = 16;
  gShift = 60;
  while (capacity < 2 * gEntries.size()) {
    capacity *= 2;
    --gShift;
  }
  gTable.assign(capacity, 0);
  gMask = capacity - 1;
  int32_t marker = -1;
  for (int32_t k = 0; k < count; ++k) {
    const size_t p = static_cast<size_t>(at) + 16 * static_cast<size_t>(k);
    Entry& entry = gEntries[static_cast<size_t>(k)];
    entry.offset = GetI32(gWad, p);
    entry.size = GetI32(gWad, p + 4);
    std::memcpy(entry.name, gWad.data() + p + 8, 8);
    entry.name[8] = '\0';
    if (entry.size == 0) marker = k;
    entry.marker = marker;
    const uint64_t key = NameKey(entry.name);
    if (key == 0) continue;
    for (size_t s = Slot(key);; s = (s + 1) & gMask) {
      if (gTable[s] == 0) {
        gTable[s] = k + 1;
        break;
      }
      if (NameKey(gEntries[static_cast<size_t>(gTable[s] - 1)].name) == key) break; // first wins
    }
  }
}

// Returns the entry's index or -1. Names that NameKey would cut short are refused first; otherwise
// "WALLSTRTX" would find "WALLSTRT".
int32_t FindLump(std::string_view name) {
  if (name.empty() || name.size() > 8 || name.find('\0') != std::string_view::npos) return -1;
  const uint64_t key = NameKey(name);
  for (size_t s = Slot(key); gTable[s] != 0; s = (s + 1) & gMask) {
    const int32_t k = gTable[s] - 1;
    if (NameKey(gEntries[static_cast<size_t>(k)].name) == key) return k;
  }
  return -1;
}

enum class Kind { None, Wall, Floor, Sky, Shape, Masked };

// Unlike NameKey this comparison heeds case.
bool Is(const char* name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (std::strcmp(name, n) == 0) return true;
  }
  return false;
}

// The group's marker decides the kind, helped by the size and a few names, and the order of the
// tests matters. Under DOORSTRT a lump of 4096 bytes is a Wall and other sizes are a Shape; under
// EXITSTRT the other sizes are Masked.
Kind Classify(int32_t k) {
  const Entry& entry = gEntries[static_cast<size_t>(k)];
  if (entry.marker < 0) return Kind::None;
  const char* m = gEntries[static_cast<size_t>(entry.marker)].name;
  const char* n = entry.name;
  const bool wallSized = entry.size == 4096;
  if (Is(m, {"WALLSTRT", "ANIMSTRT", "ABVWSTRT", "ELEVSTRT", "SIDESTRT"}) ||
      (Is(m, {"EXITSTRT"}) && wallSized) ||
      (Is(m, {"DOORSTRT"}) && wallSized && !Is(n, {"SDOOR4A"}))) {
    return Kind::Wall;
  }
  if (Is(m, {"UPDNSTRT"})) return Kind::Floor;
  if (Is(m, {"SKYSTART"})) return Kind::Sky;
  // These names count under whatever marker reaches this test, so HSWITCH3 under HMSKSTRT is a
  // Shape before the masked test can claim it.
  if (Is(m, {"ABVMSTRT", "GUNSTART", "SHAPSTRT"}) || (Is(m, {"DOORSTRT"}) && !wallSized) ||
      Is(n, {"SDOOR4A", "HSWITCH3", "HSWTICH4"})) {
    return Kind::Shape;
  }
  if (Is(m, {"MASKSTRT"}) || (Is(m, {"EXITSTRT"}) && !wallSized) ||
      (Is(m, {"HMSKSTRT"}) && !Is(n, {"HSWITCH", "HSWTICH4"}))) {
    return Kind::Masked;
  }
  return Kind::None;
}

// The 16x16 icon sampled straight from the lump's bytes, row after row:
// the pixels the sampling picks and nothing else. Column pictures are
// indexed where they lie; a post picture has only the columns that are
// sampled walked. False when the lump is too short or a walked column's
// posts leave it; every column's posts are checked, as the editor does.
class Sampler {
 public:
  Sampler(std::span<const uint8_t> lump, Kind kind) : lump_(lump), kind_(kind) {}

  bool Icon(bool top, uint8_t* icon) {
    switch (kind_) {
      case Kind::Wall:
        return Columns(64, 64, 0) && Sample(top, icon);
      case Kind::Floor:
        return Columns(128, 128, 8) && Sample(top, icon);
      case Kind::Sky:
        return Columns(256, 200, 0) && Sample(top, icon);
      case Kind::Shape:
      case Kind::Masked:
        if (lump_.size() < 6) return false;
        width_ = GetU16(lump_, 2);
        height_ = GetU16(lump_, 4);
        table_ = kind_ == Kind::Masked ? 12 : 10;
        if (width_ * height_ >= 65532 || lump_.size() < table_ + 2 * size_t{width_}) return false;
        for (uint32_t x = 0; x < width_; ++x) {
          if (!WalkColumn(x, false)) return false; // a damaged picture gives no icon
        }
        return Sample(top, icon);
      case Kind::None:
        break;
    }
    return false;
  }

 private:
  bool Columns(uint32_t w, uint32_t h, size_t start) {
    width_ = w;
    height_ = h;
    start_ = start;
    return lump_.size() >= start + size_t{w} * h;
  }
  // The picture's pixel (x, y), or none when its column is damaged.
  bool At(uint32_t x, uint32_t y, uint8_t& pixel) {
    if (kind_ != Kind::Shape && kind_ != Kind::Masked) {
      pixel = lump_[start_ + size_t{x} * height_ + y];
      return true;
    }
    if (x != column_ && !WalkColumn(x, true)) return false;
    pixel = columnPixels_[y];
    return true;
  }
  // Column x's posts, checked, and their pixels into columnPixels_ when
  // `copy` is set.
  bool WalkColumn(uint32_t x, bool copy) {
    const bool masked = kind_ == Kind::Masked;
    if (copy) std::memset(columnPixels_.data(), 255, height_);
    const size_t size = lump_.size();
    size_t p = GetU16(lump_, table_ + 2 * x);
    for (;;) {
      if (p >= size) return false;
      const uint32_t top = lump_[p];
      if (top == 255) break;
      if (p + 1 >= size) return false;
      const uint32_t length = lump_[p + 1];
      if (top + length > height_) return false;
      if (masked) {
        if (p + 2 >= size) return false;
        if (lump_[p + 2] == 254) {
          if (copy) std::memset(columnPixels_.data() + top, 32, length);
          p += 3;
          continue;
        }
      }
      if (p + 2 + length > size) return false;
      if (copy) std::memcpy(columnPixels_.data() + top, lump_.data() + p + 2, length);
      p += 2 + length;
    }
    if (copy) column_ = x;
    return true;
  }
  // The editor's sampling of a picture of the size found.
  bool Sample(bool top, uint8_t* icon) {
    std::memset(icon, 255, 256);
    const uint32_t w = width_;
    const uint32_t h = height_;
    // Column by column, so that a post picture walks each column once.
    const auto fill = [&](uint32_t columns, uint32_t rows, uint32_t left, uint32_t first,
                          auto sourceX, auto sourceY) {
      for (uint32_t x = 0; x < columns; ++x) {
        for (uint32_t y = 0; y < rows; ++y) {
          if (!At(sourceX(x), sourceY(y), icon[(y + first) * 16 + x + left])) return false;
        }
      }
      return true;
    };
    const auto times = [](uint32_t k) { return [k](uint32_t v) { return k * v; }; };
    if (w == 64 && h == 64) return fill(16, 16, 0, 0, times(4), times(4));
    if (w == 64 && h == 44) return fill(16, 11, 0, top ? 0 : 5, times(4), times(4));
    if (w <= 128 && h <= 128) {
      const uint32_t left = 16 * (128 - w) / 256;
      const uint32_t first = top ? 0 : 16 * (128 - h) / 128;
      return fill(16 * w / 128, 16 * h / 128, left, first, times(8), times(8));
    }
    if (w == 256 && h == 200) {
      const auto step = [](uint32_t v) { return 200 * v / 16; };
      return fill(16, 16, 0, 0, step, step);
    }
    return true; // a size the editor samples nothing of: a blank icon
  }

  std::span<const uint8_t> lump_;
  Kind kind_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  size_t start_ = 0;
  size_t table_ = 0;
  uint32_t column_ = UINT32_MAX; // the post column walked last
  std::array<uint8_t, 65536>& columnPixels_ = gColumn;
};

// The icon of an entry at an alignment, sampled the first time it is asked
// for: its offset in gIcons, or kNoIcon.

int32_t IconOf(int32_t k, Kind kind, bool top) {
  int32_t& known = gIconOf[2 * static_cast<size_t>(k) + (top ? 1 : 0)];
  if (known != kNotSampled) return known;
  known = kNoIcon;
  const Entry& entry = gEntries[static_cast<size_t>(k)];
  if (entry.size <= 0 || entry.offset < 0 ||
      int64_t{entry.offset} + entry.size > static_cast<int64_t>(gWad.size())) {
    return known;
  }
  const size_t at = gIcons.size();
  gIcons.resize(at + 256);
  Sampler sampler(
      std::span<const uint8_t>(gWad.data() + entry.offset, static_cast<size_t>(entry.size)), kind);
  if (sampler.Icon(top, gIcons.data() + at)) {
    known = static_cast<int32_t>(at);
  } else {
    gIcons.resize(at);
  }
  return known;
}

// Takes leading blanks, a sign, then decimal or "$" and hexadecimal digits up to the end of the
// text. Only the low 16 bits are kept: "70000" gives 4464 and "-1" gives 65535.
bool ParseId(std::string_view text, uint16_t& id) {
  size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  uint64_t value = 0;
  if (p < text.size() && text[p] == '$') {
    if (++p == text.size()) return false;
    for (; p < text.size(); ++p) {
      const char c = text[p];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                               : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<uint64_t>(digit);
      // Tested after each digit, so a long text fails before the 64-bit value can wrap.
      if (value > 0xFFFFFFFFu) return false;
    }
  } else {
    if (p == text.size()) return false;
    for (; p < text.size(); ++p) {
      if (text[p] < '0' || text[p] > '9') return false;
      value = value * 10 + static_cast<uint64_t>(text[p] - '0');
      if (value > (negative ? 2147483648u : 2147483647u)) return false;
    }
  }
  const uint32_t bits = static_cast<uint32_t>(value);
  id = static_cast<uint16_t>(negative ? 0u - bits : bits);
  return true;
}

void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// Compiles one definition file into the bytes of its compiled file.
void Compile(const char* definitions, const char* compiled, std::vector<uint8_t>& out) {
  const std::vector<uint8_t> text = floor_io::ReadWhole(definitions);
  out.clear();
  out.reserve(text.size() / 40 * 280 + 4096);
  bool any = false;
  floor_io::ForEachLine(text, [&](std::string_view line) {
    std::string_view arguments[4];
    const int found = floor_io::SplitArguments(line, arguments, 4);
    if (found < 0) floor_io::Fail("quoting fault in", definitions);
    if (found == 0) return;
    uint16_t id = 0;
    if (!ParseId(arguments[0], id)) floor_io::Fail("bad number in", definitions);
    Put16(out, id);
    std::array<uint8_t, 256> icon;
    bool hasIcon = false;
    if (!arguments[1].empty()) {
      const int32_t k = FindLump(arguments[1]);
      if (k < 0) floor_io::Fail("no such icon lump in", definitions);
      const Kind kind = Classify(k);
      if (kind == Kind::None) floor_io::Fail("icon lump of no picture kind in", definitions);
      const std::string_view alignment = arguments[2];
      if (!alignment.empty() && alignment != "0" && alignment != "1") {
        floor_io::Fail("bad alignment in", definitions);
      }
      if (const int32_t at = IconOf(k, kind, alignment == "1"); at != kNoIcon) {
        std::memcpy(icon.data(), gIcons.data() + at, 256);
        hasIcon = true;
      }
    }
    if (hasIcon) {
      Put16(out, 16);
      Put16(out, 16);
      out.insert(out.end(), icon.begin(), icon.end());
    } else {
      Put16(out, 0);
      Put16(out, 0);
    }
    const std::string_view name = arguments[3];
    if (name.empty()) {
      Put16(out, 0);
    } else {
      Put16(out, static_cast<uint16_t>(name.size() + 1));
      out.insert(out.end(), name.begin(), name.end());
      out.push_back(0);
    }
    any = true;
  });
  if (!any) floor_io::Fail("no objects in", definitions);
  floor_io::WriteWhole(compiled, out);
}

} // namespace

int main() {
  ReadDirectory(floor_io::WadFilename());
  std::array<std::vector<uint8_t>, 3> catalogues;
  Compile("wall.def", "wall.bin", catalogues[0]);
  Compile("sprite.def", "sprite.bin", catalogues[1]);
  Compile("info.def", "info.bin", catalogues[2]);
  return 0;
}
