// Little-endian fields of the files the program reads and writes: every
// multi-byte integer in them is stored lowest byte first, whatever the
// machine's own order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace little_endian {

// Raw forms for loops that walk a buffer they have already bounded.
inline uint16_t LoadU16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }

inline uint8_t* StoreU16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
  return out + 2;
}

inline uint16_t GetU16(std::span<const uint8_t> bytes, size_t at) {
  return LoadU16(bytes.subspan(at, 2).data());
}

inline uint32_t GetU32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

inline int32_t GetI32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<int32_t>(GetU32(bytes, at));
}

inline void PutU16(std::span<uint8_t> bytes, size_t at, uint16_t value) {
  StoreU16(bytes.subspan(at, 2).data(), value);
}

inline void PutU32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void AppendU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace little_endian
