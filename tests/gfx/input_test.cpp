// Mouse and key polls, the driver calls behind them, and FlushInput.
#include "gfx/input.h"

#include <initializer_list>
#include <string>

#include "tests/gfx/gfx_fixture.h"

namespace {

// Puts the driver into a new state at once: the script backend applies a
// queued mouse state on the next keyboard poll, which then finds the queue
// empty.
void SetMouse(uint16_t buttons, int x, int y) {
  script::PushMouse(buttons, x, y);
  platform::KeyWaiting();
}

struct MouseStep {
  uint16_t buttons;
  int x, y;
  std::vector<uint8_t> polls; // PollMouse results in this driver state
};

struct MouseCase {
  const char* name;
  std::vector<MouseStep> steps;
};

class PollMouseTest : public GfxTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(PollMouseTest, ReportsOneChangePerPoll) {
  for (const MouseStep& step : GetParam().steps) {
    SetMouse(step.buttons, step.x, step.y);
    std::vector<uint8_t> seen;
    for (size_t k = 0; k < step.polls.size(); ++k) seen.push_back(PollMouse());
    EXPECT_EQ(seen, step.polls) << "at buttons " << step.buttons << " (" << step.x << ", " << step.y
                                << ")";
  }
}

constexpr uint16_t kL = 1, kR = 2, kM = 4;

INSTANTIATE_TEST_SUITE_P(
    Sequences, PollMouseTest,
    ::testing::Values(
        MouseCase{"first_poll_at_origin", {{0, 0, 0, {0, 0}}}},
        MouseCase{"first_poll_elsewhere", {{0, 0, 1, {1, 0}}}},
        MouseCase{"move_then_press", {{kL, 10, 20, {1, 2, 0}}, {0, 10, 20, {3, 0}}}},
        // The buttons are not stored with a move: a press made while moving
        // is still reported once the pointer rests.
        MouseCase{"press_while_moving",
                  {{kL, 10, 20, {1}}, {kL, 11, 20, {1}}, {kL, 11, 20, {2, 0}}}},
        MouseCase{"left_and_right_together", {{kL | kR, 0, 0, {2, 0}}, {0, 0, 0, {3, 0}}}},
        MouseCase{"right_and_middle_together", {{kR | kM, 0, 0, {4, 0}}, {0, 0, 0, {5, 0}}}},
        MouseCase{"middle_alone", {{kM, 0, 0, {6, 0}}, {0, 0, 0, {7, 0}}}},
        MouseCase{"release_left_press_middle", {{kL, 0, 0, {2}}, {kM, 0, 0, {3, 0}}}},
        MouseCase{"right_then_left_under_it", {{kR, 0, 0, {4}}, {kR | kL, 0, 0, {2, 0}}}},
        MouseCase{"opposite_corner", {{0, 319, 199, {1, 0}}, {0, 0, 0, {1, 0}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Button changes that the driver queued between two polls come one per
// poll; once they have begun, before any move.
TEST_F(GfxTest, QueuedButtonChangesComeOnePerPoll) {
  const struct {
    const char* what;
    std::initializer_list<uint16_t> changes;
    int x, y; // where the pointer is at the poll, from (0, 0)
    std::vector<uint8_t> polls;
  } cases[] = {
      {"click", {kL}, 0, 0, {2, 0}},
      {"press and release", {kL, 0}, 0, 0, {2, 3, 0}},
      {"two buttons in turn", {kL, kL | kR, kR, 0}, 0, 0, {2, 4, 3, 5, 0}},
      {"middle tap", {kM, 0}, 0, 0, {6, 7, 0}},
      {"tap with a move", {kL, 0}, 9, 9, {1, 2, 3, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetAll();
    script::PushMouseChanges(c.changes, c.x, c.y);
    platform::KeyWaiting();
    std::vector<uint8_t> seen;
    for (size_t k = 0; k < c.polls.size(); ++k) seen.push_back(PollMouse());
    EXPECT_EQ(seen, c.polls);
  }
}

TEST_F(GfxTest, AMoveWaitsForTheRestOfAButtonRun) {
  script::PushMouseChanges({kL, 0}, 0, 0); // a tap, then the pointer moves on
  script::PushMouse(0, 40, 50);
  std::vector<uint8_t> seen;
  for (int k = 0; k < 4; ++k) {
    seen.push_back(PollMouse());
    platform::KeyWaiting(); // one mouse state per pass
  }
  EXPECT_EQ(seen, (std::vector<uint8_t>{2, 3, 1, 0}));
  EXPECT_EQ(gGraphics.mouseX, 40);
}

TEST_F(GfxTest, ReadMouseHalvesTheDriverX) {
  script::PushDriverMouse(kR, 639, 199);
  platform::KeyWaiting();
  const MouseReading reading = ReadMouse();
  EXPECT_EQ(reading.buttons, kR);
  EXPECT_EQ(reading.x, 319);
  EXPECT_EQ(reading.y, 199);
  script::PushDriverMouse(0, 1, 0);
  platform::KeyWaiting();
  EXPECT_EQ(ReadMouse().x, 0);
}

TEST_F(GfxTest, ShowAndHideMouseGoThroughTheDriverCount) {
  ASSERT_TRUE(EnterGraphics());
  EXPECT_EQ(script::ShowCount(), -1);
  ShowMouse();
  EXPECT_EQ(script::ShowCount(), 0);
  HideMouse();
  HideMouse();
  EXPECT_EQ(script::ShowCount(), -2);
}

struct KeyCase {
  const char* name;
  std::vector<uint8_t> bytes;
  uint16_t code;
};

class PollKeyTest : public GfxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PollKeyTest, TurnsKeyBytesIntoCodes) {
  for (uint8_t byte : GetParam().bytes) script::PushKey(byte);
  script::PushKey('z'); // the key after it must stay queued
  EXPECT_EQ(PollKey(), GetParam().code);
  EXPECT_EQ(PollKey(), 'z');
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PollKeyTest,
    ::testing::Values(KeyCase{"f2", {0, 0x3C}, kKeyF2}, KeyCase{"shift_f8", {0, 0x5B}, kKeyShiftF8},
                      KeyCase{"ctrl_f8", {0, 0x65}, kKeyCtrlF8},
                      KeyCase{"page_down", {0, 0x51}, kKeyPgDn},
                      KeyCase{"escape", {27}, kKeyEscape}, KeyCase{"enter", {13}, kKeyEnter},
                      KeyCase{"backspace", {8}, kKeyBackspace}, KeyCase{"letter", {'A'}, 'A'},
                      KeyCase{"top_byte", {255}, 255}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GfxTest, PollKeyReturnsZeroWhileOnlyMouseStatesWait) {
  script::PushMouse(0, 5, 5);
  script::PushMouse(0, 6, 6);
  script::PushKey('q');
  EXPECT_EQ(PollKey(), 0);
  EXPECT_EQ(PollMouse(), kMouseMoved);
  EXPECT_EQ(gGraphics.mouseX, 6);
  EXPECT_EQ(PollKey(), 'q');
}

TEST_F(GfxTest, FlushInputDrainsTheMouseThenTheKeys) {
  // One driver state holding a move and two presses, then keys typed, then
  // quiet passes with the pointer at rest.
  script::PushMouse(kL | kM, 30, 40);
  script::PushKeys("ab");
  script::PushExtended(0x3C);
  script::PushKey(27);
  for (int k = 0; k < 3; ++k) script::PushMouse(kL | kM, 30, 40);
  FlushInput();
  EXPECT_EQ(gGraphics.mouseX, 30);
  EXPECT_EQ(gGraphics.mouseY, 40);
  EXPECT_EQ(gGraphics.mouseButtons, kL | kM);
  EXPECT_EQ(PollMouse(), kMouseNothing);
  EXPECT_EQ(PollKey(), 0);
}

TEST_F(GfxTest, FlushInputStopsWhenTheInputHasEnded) {
  script::PushKeys("abc");
  script::PushExtended(0x48);
  FlushInput(); // an ended script answers Escape forever
  EXPECT_EQ(script::PendingInput(), 0u);
  EXPECT_TRUE(platform::InputEnded());
  FlushInput();
}

TEST_F(GfxTest, EnteringGraphicsResetsTheDriverButNotTheMouseState) {
  SetMouse(kL, 12, 34);
  EXPECT_EQ(PollMouse(), kMouseMoved);
  ShowMouse();
  ASSERT_TRUE(EnterGraphics());
  EXPECT_EQ(script::VideoMode(), 0x13);
  EXPECT_EQ(script::SetupCalls(),
            (std::vector<std::string>{"mode 13h", "mouse reset", "light pen"}));
  EXPECT_EQ(script::ShowCount(), -1); // the pointer stays hidden
  EXPECT_EQ(gGraphics.mouseX, 12);
  EXPECT_EQ(gGraphics.mouseY, 34);
  EXPECT_EQ(PollMouse(), kLeftPressed);
  LeaveGraphics();
  EXPECT_EQ(script::VideoMode(), 0x03);

  // Without a display the driver is left alone.
  script::SetDisplayAvailable(false);
  EXPECT_FALSE(EnterGraphics());
  EXPECT_EQ(script::VideoMode(), 0x03);
  EXPECT_EQ(script::SetupCalls(), (std::vector<std::string>{"mode 13h", "mouse reset", "light pen",
                                                            "mode 03h", "mode 13h"}));
}

TEST_F(GfxTest, StartGraphicsPointsAtTheScreenAndForgetsEverything) {
  Palette palette;
  Font font;
  SetPalette(&palette);
  SelectFont(&font);
  gGraphics.clip = ClipRect{1, 2, 3, 4};
  gGraphics.mouseButtons = 5;
  gGraphics.mouseX = 6;
  gGraphics.mouseY = 7;
  StartGraphics();
  EXPECT_EQ(gGraphics.screen, platform::ScreenMemory());
  EXPECT_EQ(gGraphics.screen, script::Screen());
  EXPECT_EQ(gGraphics.clip.x, 0);
  EXPECT_EQ(gGraphics.clip.y, 0);
  EXPECT_EQ(gGraphics.clip.width, 320);
  EXPECT_EQ(gGraphics.clip.height, 200);
  EXPECT_EQ(gGraphics.palette, nullptr);
  EXPECT_EQ(gGraphics.font, nullptr);
  EXPECT_EQ(gGraphics.mouseButtons, 0);
  EXPECT_EQ(gGraphics.mouseX, 0);
  EXPECT_EQ(gGraphics.mouseY, 0);
}

} // namespace
