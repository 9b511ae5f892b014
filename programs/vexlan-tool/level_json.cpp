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

bool ReadPlaneRows(const nlohmann::json& rows, const char* plane, Plane& out, std::string& error) {
  if (!rows.is_array() || rows.size() != kPlaneSide) {
    error = std::string(plane) + " is not an array of 128 rows";
    return false;
  }
  for (size_t y = 0; y < kPlaneSide; ++y) {
    const nlohmann::json& row = rows[y];
    if (!row.is_array() || row.size() != kPlaneSide) {
      error = std::string(plane) + " row " + std::to_string(y) + " is not an array of 128 values";
      return false;
    }
    for (size_t x = 0; x < kPlaneSide; ++x) {
      const nlohmann::json& cell = row[x];
      const std::string where =
          std::string(plane) + " cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      if (!cell.is_number_integer()) {
        error = where + " is not a whole number";
        return false;
      }
      const bool inRange =
          cell.is_number_unsigned() ? cell.get<uint64_t>() <= 0xFFFF : cell.get<int64_t>() >= 0;
      if (!inRange) {
        error = where + " holds " + cell.dump() + ", outside 0 to 65535";
        return false;
      }
      out.cells[y * kPlaneSide + x] = static_cast<uint16_t>(cell.get<uint64_t>());
    }
  }
  return true;
}

} // namespace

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

std::optional<std::string> LevelNameFromUtf8(const std::string& text, std::string& error) {
  const std::optional<std::string> bytes = Utf8ToBytes(text);
  if (!bytes || bytes->find('\0') != std::string::npos) {
    error = "the name holds a character outside U+0001 to U+00FF";
    return std::nullopt;
  }
  if (bytes->size() > kLevelNameBytes) {
    error = "the name is longer than 23 characters";
    return std::nullopt;
  }
  return bytes;
}

std::string LevelToJson(const std::string& name, const Plane* const planes[3]) {
  std::string text = "{\n  \"name\": " + nlohmann::json(BytesToUtf8(name)).dump();
  for (size_t plane = 0; plane < 3; ++plane) {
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

std::optional<LevelData> LevelFromJson(std::string_view text, std::string& error) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& failure) {
    error = "malformed JSON at byte " + std::to_string(failure.byte);
    return std::nullopt;
  }
  if (!document.is_object()) {
    error = "the JSON text is not an object";
    return std::nullopt;
  }
  LevelData level;
  const auto name = document.find("name");
  if (name == document.end() || !name->is_string()) {
    error = "\"name\" is missing or not a string";
    return std::nullopt;
  }
  const std::optional<std::string> bytes = LevelNameFromUtf8(name->get<std::string>(), error);
  if (!bytes) return std::nullopt;
  level.name = *bytes;
  for (size_t plane = 0; plane < 3; ++plane) {
    const auto rows = document.find(kPlaneNames[plane]);
    if (rows == document.end()) {
      error = std::string("\"") + kPlaneNames[plane] + "\" is missing";
      return std::nullopt;
    }
    level.planes[plane] = NewPlane();
    if (!ReadPlaneRows(*rows, kPlaneNames[plane], *level.planes[plane], error)) {
      return std::nullopt;
    }
  }
  return level;
}

} // namespace vexlan_tool
