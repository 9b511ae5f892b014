// The planes of a level as data: which planes there are, their names and a
// container holding one thing per plane.
//
// Design notes:
// - The planes live here rather than in level/ because the catalogues of
//   objects/ (a sibling of level/) are kept one per plane as well.
// - PerPlane is a std::array indexed by PlaneId (and by position, for loops
//   over every plane), so that code over "each plane" is one loop and a new
//   plane is one more enumerator, name and count. The level file keeps its
//   three offsets and lengths; its slot is sized by kPlaneCount.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

enum class PlaneId : uint8_t { Walls = 0, Sprites = 1, Info = 2 };

inline constexpr size_t kPlaneCount = 3;

// Every plane, in the order of the level file.
inline constexpr std::array<PlaneId, kPlaneCount> kPlanes = {PlaneId::Walls, PlaneId::Sprites,
                                                             PlaneId::Info};

// The planes' names as the level's JSON, Tiled maps and comparisons write
// them, by PlaneId.
inline constexpr std::array<const char*, kPlaneCount> kPlaneNames = {"walls", "sprites", "info"};

inline constexpr const char* PlaneName(PlaneId plane) {
  return kPlaneNames[static_cast<size_t>(plane)];
}

// One T for each plane, indexed by PlaneId or by position.
template <typename T>
struct PerPlane : std::array<T, kPlaneCount> {
  using std::array<T, kPlaneCount>::operator[];
  constexpr T& operator[](PlaneId plane) { return (*this)[static_cast<size_t>(plane)]; }
  constexpr const T& operator[](PlaneId plane) const { return (*this)[static_cast<size_t>(plane)]; }
};

// What the owners hold, for the readers that are lent the things.
template <typename T>
PerPlane<const T*> ViewsOf(const PerPlane<std::unique_ptr<T>>& owners) {
  PerPlane<const T*> views;
  for (size_t plane = 0; plane < kPlaneCount; ++plane) views[plane] = owners[plane].get();
  return views;
}
