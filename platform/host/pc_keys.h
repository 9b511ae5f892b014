// The PC keyboard's function-key rows that both host key sources (the
// terminal's byte sequences and the window's key events) produce; the scan
// codes themselves are in platform/keys.h.
#pragma once

#include <cstdint>

#include "platform/keys.h"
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
    static constexpr uint8_t kF1[] = {kScanF1, kScanShiftF1, kScanCtrlF1, kScanAltF1};
    return static_cast<uint8_t>(kF1[row] + number - 1);
  }
  static constexpr uint8_t kF11[] = {kScanF11, kScanShiftF11, kScanCtrlF11, kScanAltF11};
  return static_cast<uint8_t>(kF11[row] + number - 11);
}

} // namespace platform::host
