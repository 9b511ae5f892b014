// A vector of bytes whose growth leaves the new bytes unset, for a buffer
// that a read or a copy fills right after it is sized.
//
// Design notes:
// - A plain std::vector<uint8_t> zeroes every byte it grows by. For the
//   compiled catalogues a warm start reads (megabytes, each byte written by
//   the read that follows at once) that zeroing was about half of all
//   the instructions a warm start executed. The allocator below only changes
//   what a value-initialising resize does: it default-initialises, which
//   for bytes leaves them as the memory had them. Everything else (copies,
//   inserts, assign, push_back) is std::allocator's.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
struct UninitializedAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() noexcept = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>& /*other*/) noexcept {}

  // A value-initialising construct (as resize makes) default-initialises.
  template <class U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Arguments>
  void construct(U* place, Arguments&&... arguments) {
    std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this),
                                                        place,
                                                        std::forward<Arguments>(arguments)...);
  }
};

template <class T, class U>
bool operator==(const UninitializedAllocator<T>& /*a*/,
                const UninitializedAllocator<U>& /*b*/) noexcept {
  return true;
}

using ByteBlock = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;
