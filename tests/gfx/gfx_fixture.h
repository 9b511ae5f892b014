// Shared set-up for the drawing layer tests: a fresh graphics state and
// script backend per test, run inside a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfx/gfx.h"
#include "platform/script.h"
#include "tests/support/test_support.h"

class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetAll(); }

  static std::vector<uint8_t> ScreenBytes() {
    return std::vector<uint8_t>(script::Screen(), script::Screen() + platform::kScreenBytes);
  }
  // The DAC lies right behind the screen in the script backend, so a write
  // past the screen's last byte shows up here while no palette is loaded.
  static bool DacAllZero() {
    return std::all_of(script::Dac(), script::Dac() + 768, [](uint8_t v) { return v == 0; });
  }

  testing_support::TempDir dir_;
};

// A screen-sized picture built pixel by pixel with the plain rule "write it
// when it lies on the screen", to compare the drawing operations against.
class ExpectedScreen {
 public:
  explicit ExpectedScreen(uint8_t background) : pixels_(platform::kScreenBytes, background) {}
  void Plot(long x, long y, uint8_t colour) {
    if (x >= 0 && x < platform::kScreenWidth && y >= 0 && y < platform::kScreenHeight)
      pixels_[static_cast<size_t>(y * platform::kScreenWidth + x)] = colour;
  }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  std::vector<uint8_t> pixels_;
};
