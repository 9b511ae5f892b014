// Counted allocation: AllocatedBytes and FreeMemory follow the program's own
// blocks exactly, and an allocation that cannot be met ends with code 203.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "platform/platform.h"
#include "platform/uncounted.h"

namespace {

// Keeps an allocation the tests make only to fail from being left out.
uint8_t* volatile gSink = nullptr;

TEST(CountedMemory, NewAndDeleteMoveTheFiguresByExactlyTheBlockSize) {
  for (const size_t size : {size_t{1}, size_t{17}, size_t{4096}, size_t{1'000'003}}) {
    const int64_t heldBefore = platform::AllocatedBytes();
    const int32_t freeBefore = platform::FreeMemory();
    auto* block = new uint8_t[size];
    block[size - 1] = 1; // the whole block is usable
    EXPECT_EQ(platform::AllocatedBytes() - heldBefore, static_cast<int64_t>(size));
    EXPECT_EQ(freeBefore - platform::FreeMemory(), static_cast<int32_t>(size));
    delete[] block;
    EXPECT_EQ(platform::AllocatedBytes(), heldBefore);
    EXPECT_EQ(platform::FreeMemory(), freeBefore);
  }
}

TEST(CountedMemory, OverAlignedBlocksAreCountedAndAligned) {
  struct alignas(64) Wide {
    uint8_t bytes[100];
  };
  const int64_t before = platform::AllocatedBytes();
  auto wide = std::make_unique<Wide>();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.get()) % 64, 0u);
  EXPECT_EQ(platform::AllocatedBytes() - before, static_cast<int64_t>(sizeof(Wide)));
  wide.reset();
  EXPECT_EQ(platform::AllocatedBytes(), before);
}

TEST(CountedMemory, BlocksMadeUnderAnUncountedScopeAreLeftOutWheneverReleased) {
  const int64_t before = platform::AllocatedBytes();
  const int32_t freeBefore = platform::FreeMemory();
  // Both blocks escape through gSink so that the optimiser cannot drop the
  // new/delete pairs.
  uint8_t* counted = new uint8_t[300];
  gSink = counted;
  uint8_t* uncounted = nullptr;
  {
    const platform::UncountedScope scope;
    uncounted = new uint8_t[5000];
    gSink = uncounted;
    EXPECT_EQ(platform::AllocatedBytes() - before, 300);
    delete[] counted; // a counted block still counts off inside the scope
    EXPECT_EQ(platform::AllocatedBytes(), before);
  }
  delete[] uncounted; // and an uncounted one takes nothing off outside it
  EXPECT_EQ(platform::AllocatedBytes(), before);
  EXPECT_EQ(platform::FreeMemory(), freeBefore);
}

TEST(CountedMemory, FreeMemoryIsPositiveAndStableWhileNothingChanges) {
  const int32_t first = platform::FreeMemory();
  EXPECT_GT(first, 0);
  EXPECT_EQ(platform::FreeMemory(), first);
}

TEST(CountedMemory, NothrowNewGivesNoneInsteadOfEnding) {
  volatile size_t huge = SIZE_MAX / 2;
  const int64_t before = platform::AllocatedBytes();
  EXPECT_EQ(new (std::nothrow) uint8_t[huge], nullptr);
  EXPECT_EQ(platform::AllocatedBytes(), before);
}

// Preparing pages changes no byte, neither in the span nor in what shares
// its first and last pages, for small blocks on the heap and large mapped
// ones, at odd offsets; an empty span is nothing.
TEST(PreparedPages, NoByteChanges) {
  for (const size_t size : {size_t{100}, size_t{5000}, size_t{3} << 20}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> block(size);
    for (size_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
    const std::vector<uint8_t> before = block;
    platform::PreparePages(std::span(block).subspan(size / 3, size / 3));
    platform::PreparePages(std::span(block).subspan(1));
    platform::PreparePages(std::span(block).first(0));
    EXPECT_EQ(block, before);
  }
}

using CountedMemoryDeathTest = testing::Test;

TEST_F(CountedMemoryDeathTest, AnImpossibleAllocationEndsWithCode203) {
  volatile size_t huge = SIZE_MAX / 2;
  EXPECT_EXIT({ gSink = new uint8_t[huge]; }, testing::ExitedWithCode(203), "");
}

TEST_F(CountedMemoryDeathTest, AnAllocationBeyondTheFreeFigureEndsWithCode203) {
  EXPECT_EXIT(
      {
        volatile size_t beyond = static_cast<size_t>(platform::FreeMemory()) + 1;
        gSink = new uint8_t[beyond];
      },
      testing::ExitedWithCode(203), "");
}

} // namespace
