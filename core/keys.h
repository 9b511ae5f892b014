// Key codes of the keyboard service as the program reads them.
#pragma once

#include <cstdint>

// Key codes returned by PollKey: the character code, or scan code * 256 for
// an extended key.
enum KeyCode : uint16_t {
  kKeyBackspace = 8,
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeyF1 = 0x3B00,
  kKeyF2 = 0x3C00,
  kKeyF3 = 0x3D00,
  kKeyF4 = 0x3E00,
  kKeyF5 = 0x3F00,
  kKeyF6 = 0x4000,
  kKeyF7 = 0x4100,
  kKeyF8 = 0x4200,
  kKeyShiftF8 = 0x5B00,
  kKeyCtrlF8 = 0x6500,
  kKeyAltF8 = 0x6F00,
  kKeyUp = 0x4800,
  kKeyPgUp = 0x4900,
  kKeyDown = 0x5000,
  kKeyPgDn = 0x5100,
};
