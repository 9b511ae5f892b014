// The contract of the platform interface (platform/platform.h) that both
// backends keep: the same test bodies are compiled into tests/platform,
// against the script backend, and into tests/host, against the host backend
// with its window offscreen. Each of the two defines the driver below, the
// only part that knows how its backend is fed and looked into.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform_contract {

// ---- The driver, one per backend ------------------------------------------
// A graphics session with nothing waiting: mode 13h on, the mouse driver
// reset, no key, button change or wheel notch left over.
void Start();
void Stop();          // back to text mode
const uint8_t* Dac(); // the 256 DAC registers, red, green, blue each
int ShowCount();      // the mouse driver's count

enum class Key { kLetterX, kEnter, kEscape, kBackspace, kF1, kUp };
void Type(Key key);
// Pointer positions on the picture, and button changes there.
void PointAtTopLeft();
void PointAtBottomRight();
void PointAtMiddle();
void SetButton(int bit, bool down); // bit 0 left, 1 right, 2 middle; the pointer stays
void ClickBetweenPolls(int bit);    // a press and its release before the next read
void TurnWheel(int notches);        // positive up
// The pointer's way between two reads: each step with the buttons held
// there and one of the three places above; a step that changes the buttons
// is a press or release made there.
enum class Place { kTopLeft, kMiddle, kBottomRight };
struct PathStep {
  uint16_t buttons;
  Place place;
};
void PathBetweenPolls(const std::vector<PathStep>& steps);
void EndInput(); // the script runs out, the window is closed

// ---- The contract -----------------------------------------------------------

class PlatformContract : public testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { Stop(); }
};

TEST_F(PlatformContract, VideoModesAndScreenMemory) {
  uint8_t* screen = platform::ScreenMemory();
  ASSERT_NE(screen, nullptr);
  for (int i = 0; i < platform::kScreenBytes; ++i) ASSERT_EQ(screen[i], 0) << i;
  screen[0] = 7;
  screen[platform::kScreenBytes - 1] = 9;
  EXPECT_EQ(platform::ScreenMemory()[platform::kScreenBytes - 1], 9);
  EXPECT_TRUE(platform::SetVideoMode(0x03));
  EXPECT_FALSE(platform::SetVideoMode(0x12)) << "only 13h and 03h are offered";
  EXPECT_TRUE(platform::SetVideoMode(0x13));
  EXPECT_EQ(platform::ScreenMemory()[0], 0) << "setting the mode clears display memory";
  EXPECT_EQ(platform::ScreenMemory()[platform::kScreenBytes - 1], 0);
}

struct DacCase {
  const char* what;
  int first;
  int count;
  std::vector<uint8_t> rgb;
  std::vector<std::pair<int, std::array<uint8_t, 3>>> expected; // registers that change
};

TEST_F(PlatformContract, DacLoadsSixBitValuesIntoTheRegistersInRange) {
  const DacCase cases[] = {
      {"one register", 0, 1, {63, 0, 1}, {{0, {63, 0, 1}}}},
      {"values keep their low six bits",
       5,
       2,
       {64, 127, 255, 1, 2, 3},
       {{5, {0, 63, 63}}, {6, {1, 2, 3}}}},
      {"past the last register",
       254,
       4,
       {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4},
       {{254, {1, 1, 1}}, {255, {2, 2, 2}}}},
      {"before the first register", -2, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3}, {{0, {3, 3, 3}}}},
      {"wholly beyond", 256, 1, {5, 5, 5}, {}},
      {"wholly below", -5, 2, {5, 5, 5, 6, 6, 6}, {}},
      {"no registers", 10, 0, {}, {}},
  };
  const std::vector<uint8_t> zeros(768, 0);
  for (const DacCase& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetDacRegisters(0, 256, zeros.data());
    platform::SetDacRegisters(c.first, c.count, c.rgb.data());
    std::array<uint8_t, 768> expected{};
    for (const auto& [reg, rgb] : c.expected) {
      for (int k = 0; k < 3; ++k) expected[static_cast<size_t>(reg * 3 + k)] = rgb[k];
    }
    const uint8_t* dac = Dac();
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(dac[i], expected[i]) << "register " << i / 3 << " component " << i % 3;
    }
  }
}

TEST_F(PlatformContract, TheDriverCountsShowsAndHides) {
  platform::MouseShow();
  platform::MouseShow();
  EXPECT_EQ(ShowCount(), -1 + 1) << "started hidden; never counts above shown";
  std::vector<int> counts;
  for (const bool show : {false, false, true, true, true, false}) {
    if (show) {
      platform::MouseShow();
    } else {
      platform::MouseHide();
    }
    counts.push_back(ShowCount());
  }
  EXPECT_EQ(counts, (std::vector<int>{-1, -2, -1, 0, 0, -1}));
  platform::MouseHide();
  platform::MouseReset();
  EXPECT_EQ(ShowCount(), -1) << "a reset hides the pointer at count -1";
}

TEST_F(PlatformContract, PositionsSpanTheDriverRangeAndButtonsAreBits) {
  PointAtBottomRight();
  platform::MouseStatus status = platform::MouseRead();
  EXPECT_EQ(status.x, 639);
  EXPECT_EQ(status.y, 199);
  PointAtTopLeft();
  status = platform::MouseRead();
  EXPECT_EQ(status.x, 0);
  EXPECT_EQ(status.y, 0);
  EXPECT_TRUE(platform::MouseOnPicture());
  const struct {
    int bit;
    bool down;
    uint16_t buttons;
  } steps[] = {{0, true, 1},  {1, true, 3},  {2, true, 7},
               {0, false, 6}, {2, false, 2}, {1, false, 0}};
  for (const auto& step : steps) {
    SetButton(step.bit, step.down);
    status = platform::MouseRead();
    EXPECT_EQ(status.buttons, step.buttons) << "bit " << step.bit << (step.down ? " down" : " up");
    EXPECT_EQ(status.x, 0) << "a button leaves the pointer where it is";
  }
}

TEST_F(PlatformContract, AClickBetweenTwoReadsIsHandedOutAsTwoChanges) {
  PointAtMiddle();
  platform::MouseRead();
  ClickBetweenPolls(1);
  std::vector<uint16_t> words;
  while (const std::optional<uint16_t> word = platform::MouseTakeButtonChange()) {
    words.push_back(*word);
  }
  EXPECT_EQ(words, (std::vector<uint16_t>{2, 0}));
  EXPECT_EQ(platform::MouseRead().buttons, 0);
}

// A pointer report as "kind buttons at x,y", in screen pixels (the driver's
// x halved).
inline std::string Described(const platform::PointerReport& r) {
  const char* kind = r.kind == platform::PointerReport::Kind::kChange ? "change"
                     : r.kind == platform::PointerReport::Kind::kHeld ? "held"
                                                                      : "now";
  return std::string(kind) + " " + std::to_string(r.status.buttons) + " at " +
         std::to_string(r.status.x / 2) + "," + std::to_string(r.status.y);
}

// The reports taken up to and with the first of the pointer now (at most
// `most`).
inline void TakeReportsUntilNow(std::vector<std::string>& taken, size_t most = 16) {
  for (size_t k = 0; k < most; ++k) {
    const platform::PointerReport report = platform::MouseTakePointerReport();
    taken.push_back(Described(report));
    if (report.kind == platform::PointerReport::Kind::kNow) return;
  }
}

// Changes and held positions come in the order they happened, each change
// where it was made.
TEST_F(PlatformContract, PressesAndReleasesCarryTheirPositionAndHeldMovesAreQueued) {
  PointAtMiddle();
  platform::MouseRead();
  PathBetweenPolls({{1, Place::kTopLeft},
                    {1, Place::kBottomRight},
                    {1, Place::kMiddle},
                    {0, Place::kBottomRight},
                    {0, Place::kTopLeft}});
  std::vector<std::string> taken;
  TakeReportsUntilNow(taken);
  EXPECT_EQ(taken,
            (std::vector<std::string>{"change 1 at 0,0", "held 1 at 319,199", "held 1 at 160,100",
                                      "held 1 at 319,199", "change 0 at 319,199", "now 0 at 0,0"}));
  EXPECT_EQ(platform::MouseRead().x, 0) << "the pointer stays where the way ended";
}

// A loop of pointer reports sees every held position and change in order,
// also when more of them arrive between two of its takes, and then the
// pointer as it is.
TEST_F(PlatformContract, PointerReportsKeepTheOrderWhenEventsArriveBetweenTakes) {
  PointAtMiddle();
  platform::MouseRead();
  std::vector<std::string> taken;
  PathBetweenPolls({{1, Place::kTopLeft}, {1, Place::kBottomRight}});
  taken.push_back(Described(platform::MouseTakePointerReport()));
  taken.push_back(Described(platform::MouseTakePointerReport()));
  // The rest of the stroke and its release come while the loop is busy (a
  // release away from the pointer moves it there held first).
  PathBetweenPolls({{1, Place::kMiddle}, {1, Place::kTopLeft}, {0, Place::kBottomRight}});
  TakeReportsUntilNow(taken);
  EXPECT_EQ(taken, (std::vector<std::string>{
                       "change 1 at 0,0", "held 1 at 319,199", "held 1 at 160,100", "held 1 at 0,0",
                       "held 1 at 319,199", "change 0 at 319,199", "now 0 at 319,199"}));
  EXPECT_EQ(platform::MouseTakeButtonEvent(), std::nullopt) << "nothing left behind";
}

// Taking a change drops the held positions before it: a loop that follows
// only the buttons is not handed stale positions later.
TEST_F(PlatformContract, TakingAChangeDropsTheHeldPositionsBeforeIt) {
  PointAtMiddle();
  platform::MouseRead();
  PathBetweenPolls({{1, Place::kMiddle}, {1, Place::kTopLeft}, {0, Place::kBottomRight}});
  EXPECT_EQ(platform::MouseTakeButtonChange(), std::optional<uint16_t>(1));
  EXPECT_EQ(platform::MouseTakeButtonChange(), std::optional<uint16_t>(0));
  EXPECT_EQ(platform::MouseTakePointerReport().kind, platform::PointerReport::Kind::kNow);
}

// A flood of moves between two takes keeps at most the bound, and the
// newest position in the last place.
TEST_F(PlatformContract, HeldPositionsAreBoundedAndKeepTheNewest) {
  PointAtMiddle();
  platform::MouseRead();
  std::vector<PathStep> path{{1, Place::kMiddle}};
  for (size_t k = 0; k < platform::kMostHeldPositions + 40; ++k)
    path.push_back({1, k % 2 == 0 ? Place::kTopLeft : Place::kBottomRight});
  path.push_back({1, Place::kMiddle});
  PathBetweenPolls(path);
  ASSERT_EQ(platform::MouseTakePointerReport().kind, platform::PointerReport::Kind::kChange);
  std::vector<platform::MouseStatus> held;
  for (;;) {
    const platform::PointerReport report = platform::MouseTakePointerReport();
    if (report.kind != platform::PointerReport::Kind::kHeld) break;
    held.push_back(report.status);
  }
  ASSERT_EQ(held.size(), platform::kMostHeldPositions);
  EXPECT_EQ(held.front().x, 0) << "the oldest kept";
  EXPECT_EQ(held.back().x / 2, 160) << "the newest in the last place";
  EXPECT_EQ(held.back().y, 100);
}

TEST_F(PlatformContract, WheelNotchesAddUpAndEachGraphicsSessionCountsAfresh) {
  TurnWheel(2);
  TurnWheel(-3);
  EXPECT_EQ(platform::MouseTakeWheel(), -1);
  EXPECT_EQ(platform::MouseTakeWheel(), 0);
  TurnWheel(4);
  platform::MouseRead();
  ASSERT_TRUE(platform::SetVideoMode(0x03));
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  EXPECT_EQ(platform::MouseTakeWheel(), 0);
}

TEST_F(PlatformContract, KeysComeInTheOrderTypedExtendedOnesAsZeroAndScanCode) {
  for (const Key key :
       {Key::kLetterX, Key::kEnter, Key::kF1, Key::kUp, Key::kBackspace, Key::kEscape}) {
    Type(key);
  }
  std::vector<int> bytes;
  for (int k = 0; k < 8; ++k) {
    EXPECT_TRUE(platform::KeyWaiting()) << "byte " << k;
    bytes.push_back(platform::ReadKeyByte());
  }
  EXPECT_EQ(bytes, (std::vector<int>{'x', 13, 0, 0x3B, 0, 0x48, 8, 27}));
  EXPECT_FALSE(platform::InputEnded());
}

TEST_F(PlatformContract, EndedInputReadsAsEscapeEveryTime) {
  Type(Key::kLetterX);
  EXPECT_EQ(platform::ReadKeyByte(), 'x');
  EndInput();
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_TRUE(platform::InputEnded());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(platform::ReadKeyByte(), 27);
}

} // namespace platform_contract
