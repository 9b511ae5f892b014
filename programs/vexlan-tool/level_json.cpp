// A level's name and planes as JSON, through nlohmann-json.
#include <nlohmann/json.hpp>

#include "programs/vexlan-tool/tool_internal.h"

namespace vexlan_tool {
namespace {

// The reverse; none for a character above U+00FF.
std::optional<std::string> Utf8ToBytes(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      bytes += text[i];
    } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size()) {
      bytes += static_cast<char>(((lead & 0x1F) << 6) | (static_cast<uint8_t>(text[++i]) & 0x3F));
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

// The reader of a level's JSON text: nlohmann-json's SAX events straight
// into the planes, without a document tree. The first fault of each part
// (name, each plane) is kept, so that the reason given is the one a reader
// that checked the finished document in order would give: a plane's size
// before its rows, a row's size before its cells. Texts are composed only
// for a fault.
class LevelReader {
 public:
  using json = nlohmann::json;

  bool null() { return Scalar(Kind::Other); }
  bool boolean(bool) { return Scalar(Kind::Other); }
  bool number_integer(json::number_integer_t value) {
    if (value >= 0) return number_unsigned(static_cast<json::number_unsigned_t>(value));
    return Cell(std::to_string(value));
  }
  bool number_unsigned(json::number_unsigned_t value) {
    if (value > 0xFFFF) return Cell(std::to_string(value));
    if (!stack_.empty() && stack_.back().frame == Frame::Row) {
      Open& row = stack_.back();
      if (row.index < kPlaneSide && row.row < kPlaneSide) {
        planes_[row.plane].cells->cells[row.row * kPlaneSide + row.index] =
            static_cast<uint16_t>(value);
      }
      ++row.index;
      return true;
    }
    return Scalar(Kind::Other);
  }
  bool number_float(json::number_float_t, const json::string_t&) { return Cell(std::nullopt); }
  bool string(json::string_t& value) {
    if (InTopMember(Member::Name)) {
      name_ = std::move(value);
      nameIsString_ = true;
      return Scalar(Kind::String);
    }
    return Scalar(Kind::Other);
  }
  bool binary(json::binary_t&) { return Scalar(Kind::Other); }
  bool start_object(std::size_t) { return Start(Kind::Object); }
  bool end_object() { return End(); }
  bool start_array(std::size_t) { return Start(Kind::Array); }
  bool end_array() { return End(); }
  bool key(json::string_t& name) {
    member_ = Member::Other;
    if (name == "name") member_ = Member::Name;
    for (size_t plane = 0; plane < kPlaneCount; ++plane) {
      if (name == kPlaneNames[plane]) member_ = static_cast<Member>(plane);
    }
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& failure) {
    const auto* syntax = dynamic_cast<const json::parse_error*>(&failure);
    fault_ = syntax != nullptr ? "malformed JSON at byte " + std::to_string(syntax->byte)
                               : "number out of range at byte " + std::to_string(position);
    return false;
  }

  // After the parse: the level, or the reason it is none.
  Reasoned<LevelData> Finish() {
    if (!fault_.empty()) return Why{fault_};
    if (!topIsObject_) return Why{"the JSON text is not an object"};
    if (!nameIsString_) return Why{"\"name\" is missing or not a string"};
    LevelData level;
    const Reasoned<std::string> bytes = LevelNameFromUtf8(name_);
    if (!bytes) return Why{bytes.reason()};
    level.name = *bytes;
    for (size_t plane = 0; plane < kPlaneCount; ++plane) {
      const PlaneState& state = planes_[plane];
      if (!state.cells) return Why{std::string("\"") + kPlaneNames[plane] + "\" is missing"};
      if (!state.fault.empty()) return Why{state.fault};
    }
    for (size_t plane = 0; plane < kPlaneCount; ++plane)
      level.planes[plane] = std::move(planes_[plane].cells);
    return level;
  }

 private:
  enum class Kind { Object, Array, String, Other };
  // The members of the top object that a level has; walls, sprites and
  // info are the plane numbers.
  enum class Member { Walls, Sprites, Info, Name, Other };
  enum class Frame { Top, Rows, Row, Skipped };
  struct Open {
    Frame frame;
    size_t plane = 0;
    size_t row = 0;   // of a Row
    size_t index = 0; // the next element's number
  };
  struct PlaneState {
    std::unique_ptr<Plane> cells; // none while the member is missing
    std::string fault;            // the plane's first fault
    std::string rowFault;         // the first fault of a row, for a plane of 128 rows
    std::string cellFault;        // the first fault of a cell in the current row
  };

  bool InTopMember(Member member) const {
    return stack_.size() == 1 && stack_.back().frame == Frame::Top && member_ == member;
  }

  std::string RowName(size_t plane, size_t row) const {
    return std::string(kPlaneNames[plane]) + " row " + std::to_string(row);
  }

  // A cell that is not a number from 0 to 65535: the text of the number
  // that is out of range, none for anything else.
  bool Cell(const std::optional<std::string>& outOfRange) {
    if (stack_.empty() || stack_.back().frame != Frame::Row) return Scalar(Kind::Other);
    Open& row = stack_.back();
    PlaneState& state = planes_[row.plane];
    if (state.rowFault.empty() && state.cellFault.empty() && row.index < kPlaneSide) {
      const std::string where = std::string(kPlaneNames[row.plane]) + " cell (" +
                                std::to_string(row.index) + ", " + std::to_string(row.row) + ")";
      state.cellFault = outOfRange ? where + " holds " + *outOfRange + ", outside 0 to 65535"
                                   : where + " is not a whole number";
    }
    ++row.index;
    return true;
  }

  // A value that is no number of a row (or a container, with `kind`):
  // counted as the element it is and judged by where it stands.
  bool Scalar(Kind kind) {
    if (stack_.empty()) {
      topIsObject_ = kind == Kind::Object;
      return true;
    }
    Open& parent = stack_.back();
    const size_t index = parent.index++;
    switch (parent.frame) {
      case Frame::Top:
        if (member_ == Member::Name && kind != Kind::String) nameIsString_ = false;
        if (member_ <= Member::Info) {
          PlaneState& state = planes_[static_cast<size_t>(member_)];
          if (!state.cells) state.cells = NewPlane();
          state.fault = kind == Kind::Array
                            ? std::string()
                            : std::string(kPlaneNames[static_cast<size_t>(member_)]) +
                                  " is not an array of 128 rows";
          state.rowFault.clear();
        }
        break;
      case Frame::Rows:
        if (kind != Kind::Array && planes_[parent.plane].rowFault.empty()) {
          planes_[parent.plane].rowFault =
              RowName(parent.plane, index) + " is not an array of 128 values";
        }
        break;
      case Frame::Row:
        --parent.index;
        return Cell(std::nullopt);
      case Frame::Skipped:
        break;
    }
    return true;
  }

  bool Start(Kind kind) {
    if (stack_.size() >= kJsonDepthLimit) {
      fault_ = "the JSON text is nested deeper than " + std::to_string(kJsonDepthLimit) + " levels";
      return false;
    }
    Frame frame = Frame::Skipped;
    size_t plane = 0;
    size_t row = 0;
    if (stack_.empty()) {
      if (kind == Kind::Object) frame = Frame::Top;
    } else if (const Open& parent = stack_.back(); kind == Kind::Array) {
      if (parent.frame == Frame::Top && member_ <= Member::Info) {
        frame = Frame::Rows;
        plane = static_cast<size_t>(member_);
      } else if (parent.frame == Frame::Rows) {
        frame = Frame::Row;
        plane = parent.plane;
        row = parent.index;
        planes_[plane].cellFault.clear();
      }
    }
    if (!Scalar(kind)) return false;
    stack_.push_back({frame, plane, row, 0});
    return true;
  }

  bool End() {
    const Open closed = stack_.back();
    stack_.pop_back();
    PlaneState& state = planes_[closed.plane];
    if (closed.frame == Frame::Row && state.rowFault.empty()) {
      state.rowFault = closed.index != kPlaneSide
                           ? RowName(closed.plane, closed.row) + " is not an array of 128 values"
                           : std::move(state.cellFault);
    } else if (closed.frame == Frame::Rows) {
      state.fault = closed.index != kPlaneSide
                        ? std::string(kPlaneNames[closed.plane]) + " is not an array of 128 rows"
                        : std::move(state.rowFault);
    }
    return true;
  }

  std::vector<Open> stack_;
  Member member_ = Member::Other;
  bool topIsObject_ = false;
  bool nameIsString_ = false;
  std::string name_;
  PlaneState planes_[kPlaneCount];
  std::string fault_; // malformed, too deep: the whole text is refused
};

// The quick pass for the texts that export writes and most editors keep:
// one object with the members name, walls, sprites and info once each, in
// any order, the name of printable ASCII without escapes, the cells plain
// decimals from 0 to 65535. It reads them straight into the planes; for
// anything else (a fault included) it gives up, and the full reader above,
// which words every fault, reads the text instead. What it accepts the full
// reader accepts as the same level.
class QuickLevelReader {
 public:
  explicit QuickLevelReader(std::string_view text)
      : next_(text.data()), end_(next_ + text.size()) {}

  std::optional<LevelData> Read() {
    LevelData level;
    constexpr size_t kName = kPlaneCount; // seen[kName]: the name, after the planes
    bool seen[kPlaneCount + 1] = {};
    if (!Take('{')) return std::nullopt;
    for (size_t member = 0; member <= kPlaneCount; ++member) {
      if (member > 0 && !Take(',')) return std::nullopt;
      std::string_view key;
      if (!String(key) || !Take(':')) return std::nullopt;
      if (key == "name") {
        std::string_view name;
        if (seen[kName] || !String(name)) return std::nullopt;
        level.name = name;
        seen[kName] = true;
        continue;
      }
      size_t plane = 0;
      while (plane < kPlaneCount && key != kPlaneNames[plane]) ++plane;
      if (plane == kPlaneCount || seen[plane]) return std::nullopt;
      seen[plane] = true;
      level.planes[plane] = NewPlane();
      if (!Rows(*level.planes[plane])) return std::nullopt;
    }
    if (!Take('}')) return std::nullopt;
    SkipSpace();
    if (next_ != end_ || level.name.size() > kLevelNameBytes) return std::nullopt;
    return level;
  }

 private:
  void SkipSpace() {
    while (next_ != end_ && (*next_ == ' ' || *next_ == '\n' || *next_ == '\r' || *next_ == '\t')) {
      ++next_;
    }
  }
  bool Take(char c) {
    // Most separators follow without a space.
    if (next_ != end_ && *next_ == c) {
      ++next_;
      return true;
    }
    SkipSpace();
    if (next_ == end_ || *next_ != c) return false;
    ++next_;
    return true;
  }
  // A string of printable ASCII without escapes.
  bool String(std::string_view& text) {
    if (!Take('"')) return false;
    const char* begin = next_;
    while (next_ != end_ && *next_ != '"') {
      if (*next_ < 0x20 || *next_ > 0x7E || *next_ == '\\') return false;
      ++next_;
    }
    if (next_ == end_) return false;
    text = std::string_view(begin, static_cast<size_t>(next_ - begin));
    ++next_;
    return true;
  }
  bool Rows(Plane& plane) {
    if (!Take('[')) return false;
    for (size_t y = 0; y < kPlaneSide; ++y) {
      if ((y > 0 && !Take(',')) || !Take('[')) return false;
      for (size_t x = 0; x < kPlaneSide; ++x) {
        if (x > 0 && !Take(',')) return false;
        if (next_ != end_ && (*next_ < '0' || *next_ > '9')) SkipSpace();
        uint32_t value = 0;
        const char* digits = next_;
        // At most six digits are looked at: more are refused below.
        const char* const stop = end_ - next_ > 6 ? next_ + 6 : end_;
        while (next_ != stop && static_cast<unsigned char>(*next_ - '0') <= 9) {
          value = value * 10 + static_cast<uint32_t>(*next_ - '0');
          ++next_;
        }
        const size_t length = static_cast<size_t>(next_ - digits);
        if (length == 0 || length > 5 || value > 0xFFFF || (length > 1 && *digits == '0')) {
          return false;
        }
        if (next_ != end_ && (*next_ == '.' || *next_ == 'e' || *next_ == 'E')) return false;
        plane.cells[y * kPlaneSide + x] = static_cast<uint16_t>(value);
      }
      if (!Take(']')) return false;
    }
    return Take(']');
  }

  const char* next_;
  const char* end_;
};

// Only the nesting, for JsonNestedWithin.
struct DepthCounter {
  using json = nlohmann::json;
  size_t limit;
  size_t depth = 0;
  bool tooDeep = false;
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool key(json::string_t&) { return true; }
  bool start_object(std::size_t) { return Enter(); }
  bool start_array(std::size_t) { return Enter(); }
  bool end_object() { return --depth, true; }
  bool end_array() { return --depth, true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }
  bool Enter() {
    tooDeep = ++depth > limit;
    return !tooDeep;
  }
};

} // namespace

bool JsonNestedWithin(std::string_view text, size_t limit) {
  DepthCounter counter{limit};
  nlohmann::json::sax_parse(text, &counter);
  return !counter.tooDeep;
}

std::string BytesToUtf8(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

Reasoned<std::string> LevelNameFromUtf8(const std::string& text) {
  std::optional<std::string> bytes = Utf8ToBytes(text);
  if (!bytes || bytes->find('\0') != std::string::npos) {
    return Why{"the name holds a character outside U+0001 to U+00FF"};
  }
  if (bytes->size() > kLevelNameBytes) return Why{"the name is longer than 23 characters"};
  return std::move(*bytes);
}

std::string LevelToJson(const std::string& name, const PlaneViews& planes) {
  std::string text = "{\n  \"name\": " + nlohmann::json(BytesToUtf8(name)).dump();
  for (size_t plane = 0; plane < kPlaneCount; ++plane) {
    text += ",\n  \"" + std::string(kPlaneNames[plane]) + "\": [";
    for (size_t y = 0; y < kPlaneSide; ++y) {
      const auto* row = &planes[plane]->cells[y * kPlaneSide];
      text += (y == 0 ? "\n    " : ",\n    ");
      text += nlohmann::json(std::vector<uint16_t>(row, row + kPlaneSide)).dump();
    }
    text += "\n  ]";
  }
  text += "\n}\n";
  return text;
}

Reasoned<LevelData> LevelFromJson(std::string_view text) {
  if (std::optional<LevelData> level = QuickLevelReader(text).Read()) return std::move(*level);
  LevelReader reader;
  nlohmann::json::sax_parse(text, &reader);
  return reader.Finish();
}

} // namespace vexlan_tool
