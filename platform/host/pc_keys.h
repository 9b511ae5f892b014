// PC keyboard scan codes that both host key sources (the terminal's byte
// sequences and the window's key events) produce.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform::host {

// Rows of the function keys' scan codes: plain, then with Shift, Ctrl, Alt.
enum FunctionRow { kPlainRow = 0, kShiftRow = 1, kCtrlRow = 2, kAltRow = 3 };

// The row of the modifiers held (shift flags): Alt wins over Ctrl and Ctrl
// over Shift, as on the PC keyboard.
inline FunctionRow FunctionRowOf(uint8_t shiftFlags) {
  return (shiftFlags & kAlt)                         ? kAltRow
         : (shiftFlags & kCtrl)                      ? kCtrlRow
         : (shiftFlags & (kShiftLeft | kShiftRight)) ? kShiftRow
                                                     : kPlainRow;
}

// F1..F12 (number 1..12) in a row.
inline uint8_t FunctionScan(int number, FunctionRow row) {
  if (number <= 10) {
    static constexpr uint8_t kF1[] = {0x3B, 0x54, 0x5E, 0x68};
    return static_cast<uint8_t>(kF1[row] + number - 1);
  }
  static constexpr uint8_t kF11[] = {0x85, 0x87, 0x89, 0x8B};
  return static_cast<uint8_t>(kF11[row] + number - 11);
}

// The cursor block.
enum NavigationScan : uint8_t {
  kScanHome = 0x47,
  kScanUp = 0x48,
  kScanPgUp = 0x49,
  kScanLeft = 0x4B,
  kScanRight = 0x4D,
  kScanEnd = 0x4F,
  kScanDown = 0x50,
  kScanPgDn = 0x51,
  kScanInsert = 0x52,
  kScanDelete = 0x53,
};

constexpr uint8_t kScanShiftTab = 0x0F;

} // namespace platform::host
