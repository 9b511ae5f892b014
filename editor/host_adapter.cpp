// ADAPTER: see host_adapter.h.
#include "editor/host_adapter.h"

namespace editor_host {

uint8_t ShiftFlags() { return 0; }
int MouseTakeWheel() { return 0; }
void SetWindowTitle(std::string_view) {}

} // namespace editor_host
