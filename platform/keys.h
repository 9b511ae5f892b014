// Every key code of the program: the scan codes of the extended keys that
// the keyboard service delivers after a 0 byte, and the key codes that the
// graphics screens' key poll and the console give for them.
//
// Design notes:
// - The codes live here, in the lowest layer, because both ends use them:
//   the host backend makes the scan codes from terminal sequences and
//   window events, and the layers above read the key codes. core/keys.h
//   hands the same names on to the layers above.
// - A key code is the character code of a key that has one (a Ctrl letter
//   gives its control code), or its scan code times 256 for an extended key;
//   the extended codes are written from their scan codes, so that each
//   number is written once.
#pragma once

#include <cstdint>

namespace platform {

// Scan codes. The function keys come in rows, plain, with Shift, with Ctrl
// and with Alt: F1..F10 from the row's first code, F11 and F12 from its own.
enum ScanCode : uint8_t {
  kScanShiftTab = 0x0F,
  kScanF1 = 0x3B,
  kScanShiftF1 = 0x54,
  kScanCtrlF1 = 0x5E,
  kScanAltF1 = 0x68,
  kScanF11 = 0x85,
  kScanShiftF11 = 0x87,
  kScanCtrlF11 = 0x89,
  kScanAltF11 = 0x8B,
  // The cursor block.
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

// The key code of an extended key.
constexpr uint16_t ExtendedKey(unsigned scan) { return static_cast<uint16_t>(scan << 8); }

// Key codes: 0 for no key, the character code, or scan code * 256.
enum KeyCode : uint16_t {
  kKeyCtrlC = 3,
  kKeyCtrlG = 7,
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyCtrlV = 22,
  kKeyCtrlX = 24,
  kKeyCtrlY = 25,
  kKeyCtrlZ = 26,
  kKeyEscape = 27,
  kKeyF1 = ExtendedKey(kScanF1),
  kKeyF2 = ExtendedKey(kScanF1 + 1),
  kKeyF3 = ExtendedKey(kScanF1 + 2),
  kKeyF4 = ExtendedKey(kScanF1 + 3),
  kKeyF5 = ExtendedKey(kScanF1 + 4),
  kKeyF6 = ExtendedKey(kScanF1 + 5),
  kKeyF7 = ExtendedKey(kScanF1 + 6),
  kKeyF8 = ExtendedKey(kScanF1 + 7),
  kKeyShiftF3 = ExtendedKey(kScanShiftF1 + 2),
  kKeyShiftF4 = ExtendedKey(kScanShiftF1 + 3),
  kKeyShiftF5 = ExtendedKey(kScanShiftF1 + 4),
  kKeyShiftF8 = ExtendedKey(kScanShiftF1 + 7),
  kKeyCtrlF8 = ExtendedKey(kScanCtrlF1 + 7),
  kKeyAltF8 = ExtendedKey(kScanAltF1 + 7),
  kKeyHome = ExtendedKey(kScanHome),
  kKeyUp = ExtendedKey(kScanUp),
  kKeyPgUp = ExtendedKey(kScanPgUp),
  kKeyLeft = ExtendedKey(kScanLeft),
  kKeyRight = ExtendedKey(kScanRight),
  kKeyEnd = ExtendedKey(kScanEnd),
  kKeyDown = ExtendedKey(kScanDown),
  kKeyPgDn = ExtendedKey(kScanPgDn),
  kKeyDelete = ExtendedKey(kScanDelete),
};

} // namespace platform
