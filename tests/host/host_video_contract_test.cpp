// The platform contract (tests/support/platform_contract.h) against the
// host backend, its window under SDL's offscreen video driver. Like the
// other window tests it starts the terminal half in this process, so it
// links after host_terminal_test.cpp, whose children must start it afresh.
#include <cstdlib>
#include <optional>

#include "platform/host/host_internal.h"
#include "tests/host/host_test_hooks.h"
#include "tests/support/platform_contract.h"

namespace platform_contract {

namespace host = platform::host;

namespace {

// Carries out the shared contract's actions on the host backend by turning its keys, places and
// button bits into SDL events. Start opens mode 0x13 and clears leftover input, and Stop returns
// to mode 0x03. In between, the input functions only queue events, which the backend takes in at a
// later poll. The places are computed for the window size that Start sets.
constexpr int kWindowWidth = 960; // the picture fills the window
constexpr int kWindowHeight = 720;

} // namespace

void Start() {
  // The last argument 0 keeps a driver already chosen in the environment. Both must be set before
  // SetVideoMode opens the window.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  host::ResizeTestWindow(kWindowWidth, kWindowHeight);
  platform::MouseReset();
  // These are SDL button numbers, not contract bits. The releases go in before the draining loops,
  // so that the changes they cause are discarded too.
  for (int bit : {1, 2, 3}) host::PushTestMouseButton(bit, false);
  while (platform::KeyWaiting()) platform::ReadKeyByte();
  while (platform::MouseTakeButtonChange()) {
  }
  platform::MouseTakeWheel();
}
void Stop() { platform::SetVideoMode(0x03); }
const uint8_t* Dac() { return host::DacRegisters(); }
int ShowCount() { return host::MouseShowCount(); }

// The letter is sent as text, because a plain letter's key press yields no byte by itself.
void Type(Key key) {
  switch (key) {
    case Key::kLetterX:
      host::PushTestText("x");
      break;
    case Key::kEnter:
      host::PushTestKey(host::TestKey::kEnter, 0);
      break;
    case Key::kEscape:
      host::PushTestKey(host::TestKey::kEscape, 0);
      break;
    case Key::kBackspace:
      host::PushTestKey(host::TestKey::kBackspace, 0);
      break;
    case Key::kF1:
      host::PushTestKey(host::TestKey::kF1, 0);
      break;
    case Key::kUp:
      host::PushTestKey(host::TestKey::kUp, 0);
      break;
  }
}

void PointAtTopLeft() { host::PushTestMouseMotion(0, 0); }
// The last column is 959; 960 would already lie outside the window.
void PointAtBottomRight() { host::PushTestMouseMotion(kWindowWidth - 1, kWindowHeight - 1); }
void PointAtMiddle() { host::PushTestMouseMotion(kWindowWidth / 2, kWindowHeight / 2); }
// SDL numbers the buttons left 1, middle 2, right 3.
int SdlButton(int bit) { return bit == 0 ? 1 : bit == 1 ? 3 : 2; }
// Bit 1 becomes SDL button 3 and bit 2 becomes button 2.
void SetButton(int bit, bool down) { host::PushTestMouseButton(SdlButton(bit), down); }
void ClickBetweenPolls(int bit) {
  host::PushTestMouseButton(SdlButton(bit), true);
  host::PushTestMouseButton(SdlButton(bit), false);
}
void TurnWheel(int notches) { host::PushTestWheel(notches, false); }
void PathBetweenPolls(const std::vector<PathStep>& steps) {
  // Buttons held after the previous step; the path is taken to start with none held.
  uint16_t buttons = 0;
  for (const PathStep& step : steps) {
    const int x = step.place == Place::kTopLeft  ? 0
                  : step.place == Place::kMiddle ? kWindowWidth / 2
                                                 : kWindowWidth - 1;
    const int y = step.place == Place::kTopLeft  ? 0
                  : step.place == Place::kMiddle ? kWindowHeight / 2
                                                 : kWindowHeight - 1;
    // The motion goes first, and the button events repeat its position because the queued motion
    // has not been handled yet.
    host::PushTestMouseMotion(x, y);
    for (int bit = 0; bit < 3; ++bit) {
      const bool down = (step.buttons >> bit & 1) != 0;
      // Only changed bits make events: steps with buttons 1, 3, 2 push left down, right down, left
      // up.
      if (down != ((buttons >> bit & 1) != 0))
        host::PushTestMouseButtonAt(SdlButton(bit), down, x, y);
    }
    buttons = step.buttons;
  }
}
// Input stays ended until text mode is set, which Stop does.
void EndInput() { host::PushTestWindowClose(); }

} // namespace platform_contract
