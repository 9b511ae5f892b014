// ADAPTER, to go once the platform layer offers these calls: the shift
// flags, the wheel and the window title. Until then the editor reads no
// shift flags (Ctrl-Shift-Z undoes like Ctrl-Z), no wheel notches, and
// sets no title.
#pragma once

#include <cstdint>
#include <string_view>

namespace editor_host {

constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;

uint8_t ShiftFlags();
int MouseTakeWheel(); // notches since the last call, + = up
void SetWindowTitle(std::string_view title);

} // namespace editor_host
