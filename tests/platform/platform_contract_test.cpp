// The platform contract (platform_contract.h) against the script backend.
#include "tests/support/platform_contract.h"

#include "platform/script.h"

namespace platform_contract {

namespace {

// Carries out the contract's hooks on the scripted backend: key hooks only queue a key, while
// mouse hooks queue a change and poll once with KeyWaiting, so it is taken before they return. A
// pushed mouse state holds buttons and position together, so gPointer remembers the last one and a
// hook that changes one part repeats the other. Start must come first, as it clears both the
// script and gPointer.
struct Pointer {
  uint16_t buttons = 0;
  uint16_t x = 0;
  uint16_t y = 0;
};
Pointer gPointer;

// A mouse state is taken by the next poll.
void Push(uint16_t buttons, uint16_t x, uint16_t y) {
  gPointer = {buttons, x, y};
  script::PushDriverMouse(buttons, x, y);
  platform::KeyWaiting();
}

} // namespace

void Start() {
  script::Reset();
  gPointer = {};
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  platform::MouseReset();
}
void Stop() { platform::SetVideoMode(0x03); }
const uint8_t* Dac() { return script::Dac(); }
int ShowCount() { return script::ShowCount(); }

void Type(Key key) {
  switch (key) {
    case Key::kLetterX:
      script::PushKey('x');
      break;
    case Key::kEnter:
      script::PushKey(13);
      break;
    case Key::kEscape:
      script::PushKey(27);
      break;
    case Key::kBackspace:
      script::PushKey(8);
      break;
    case Key::kF1:
      script::PushExtended(0x3B);
      break;
    case Key::kUp:
      script::PushExtended(0x48);
      break;
  }
}

void PointAtTopLeft() { Push(gPointer.buttons, 0, 0); }
void PointAtBottomRight() { Push(gPointer.buttons, 639, 199); }
void PointAtMiddle() { Push(gPointer.buttons, 320, 100); }
void SetButton(int bit, bool down) {
  const auto mask = static_cast<uint16_t>(1u << bit);
  Push(static_cast<uint16_t>(down ? gPointer.buttons | mask : gPointer.buttons & ~mask), gPointer.x,
       gPointer.y);
}
// Press and return to the old buttons are queued before the one poll, so gPointer stays right
// without an update. The column is halved from 0..639 to 0..319: 639 / 2 gives 319.
void ClickBetweenPolls(int bit) {
  const auto pressed = static_cast<uint16_t>(gPointer.buttons | (1u << bit));
  script::PushMouseChanges({pressed, gPointer.buttons}, gPointer.x / 2, gPointer.y);
  platform::KeyWaiting();
}
void TurnWheel(int notches) {
  script::PushWheel(notches);
  platform::KeyWaiting();
}
void PathBetweenPolls(const std::vector<PathStep>& steps) {
  std::vector<script::MouseStep> path;
  for (const PathStep& step : steps) {
    const int x = step.place == Place::kTopLeft ? 0 : step.place == Place::kMiddle ? 160 : 319;
    const int y = step.place == Place::kTopLeft ? 0 : step.place == Place::kMiddle ? 100 : 199;
    path.push_back({step.buttons, x, y});
  }
  script::PushMousePath(path);
  // Steps must not be empty, since the last one is read here. Its column is doubled back: 319 is
  // remembered as 638, not the 639 of PointAtBottomRight.
  gPointer = {path.back().buttons, static_cast<uint16_t>(path.back().x * 2),
              static_cast<uint16_t>(path.back().y)};
  platform::KeyWaiting();
}
void EndInput() {
  while (script::PendingInput() > 0) platform::ReadKeyByte();
}

} // namespace platform_contract
