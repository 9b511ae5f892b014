// The SDL half of the host backend, under SDL's offscreen video driver: the
// window's picture, the mouse mapping, the window keys, window close and the
// pointer count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gfx/input.h"
#include "platform/host/host_internal.h"
#include "platform/platform.h"
#include "tests/host/host_test_hooks.h"

namespace {

namespace host = platform::host;

class HostVideo : public testing::Test {
 protected:
  void SetUp() override {
    // SDL's offscreen driver keeps the OpenGL surface at the window's first
    // size, so the tests draw with the software renderer, which follows
    // resizes. Set here, not for the whole program, so that the tests on a
    // real display see the backend make its own choice.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    ASSERT_TRUE(platform::SetVideoMode(0x13));
    host::ResizeTestWindow(960, 720);
    platform::MouseReset();
    Drain();
  }
  void TearDown() override { platform::SetVideoMode(0x03); }

  static void Drain() {
    while (platform::KeyWaiting()) platform::ReadKeyByte();
  }
  static std::vector<int> KeysNow() {
    std::vector<int> keys;
    while (platform::KeyWaiting()) keys.push_back(platform::ReadKeyByte());
    return keys;
  }
};

uint32_t Pixel(const host::WindowPixels& p, int x, int y) {
  return p.argb[static_cast<size_t>(y) * p.width + x] & 0xFFFFFFu;
}

TEST_F(HostVideo, WindowShowsTheScreenThroughTheDacAt4To3) {
  // DAC: 6-bit values widened exactly (v << 2 | v >> 4).
  const uint8_t rgb[] = {0, 0, 0, 63, 0, 1, 32, 16, 48, 0x7F, 0x40, 0x3F};
  platform::SetDacRegisters(0, 4, rgb); // bits above the sixth are ignored
  uint8_t* screen = platform::ScreenMemory();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) screen[y * 320 + x] = 0;
  }
  screen[0] = 1;               // top-left pixel
  screen[199 * 320 + 319] = 2; // bottom-right pixel
  screen[100 * 320 + 160] = 3; // centre
  const host::WindowPixels p = host::ReadWindowPixels();
  ASSERT_EQ(p.width, 960);
  ASSERT_EQ(p.height, 720);
  // 960 x 720 shows each screen pixel as 3 x 3.6 window pixels.
  EXPECT_EQ(Pixel(p, 1, 1), 0xFF0004u);
  EXPECT_EQ(Pixel(p, 958, 718), 0x8241C3u);
  EXPECT_EQ(Pixel(p, 481, 361), 0xFF00FFu);
  EXPECT_EQ(Pixel(p, 4, 1), 0u); // the neighbour of the top-left pixel
}

TEST_F(HostVideo, AResizedWindowIsLetterboxed) {
  const uint8_t white[] = {63, 63, 63};
  platform::SetDacRegisters(9, 1, white);
  uint8_t* screen = platform::ScreenMemory();
  for (int i = 0; i < platform::kScreenBytes; ++i) screen[i] = 9;
  host::ResizeTestWindow(1200, 600); // wide: 800 x 600 picture at x 200
  host::WindowPixels p = host::ReadWindowPixels();
  ASSERT_EQ(p.width, 1200);
  EXPECT_EQ(Pixel(p, 199, 300), 0u);
  EXPECT_EQ(Pixel(p, 200, 300), 0xFFFFFFu);
  EXPECT_EQ(Pixel(p, 999, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel(p, 1000, 599), 0u);
  host::ResizeTestWindow(800, 1000); // tall: 800 x 600 picture at y 200
  p = host::ReadWindowPixels();
  ASSERT_EQ(p.height, 1000);
  EXPECT_EQ(Pixel(p, 400, 199), 0u);
  EXPECT_EQ(Pixel(p, 400, 200), 0xFFFFFFu);
  EXPECT_EQ(Pixel(p, 0, 799), 0xFFFFFFu);
  EXPECT_EQ(Pixel(p, 400, 800), 0u);
}

// Polls until a present has come and gone: nothing of the screen waits to
// be shown any more.
void Settle() {
  uint64_t presents = host::Stats().presents;
  for (int quiet = 0, k = 0; quiet < 3 && k < 50; ++k) {
    platform::KeyWaiting();
    const uint64_t now = host::Stats().presents;
    quiet = now == presents ? quiet + 1 : 0;
    presents = now;
  }
}

// The polls until the next present, up to a bound.
void PollUntilPresented(uint64_t presentsBefore) {
  for (int k = 0; k < 20 && host::Stats().presents == presentsBefore; ++k) platform::KeyWaiting();
}

TEST_F(HostVideo, OnlyChangedRowsAreUploadedAndOnlyAChangeIsPresented) {
  const uint8_t rgb[] = {0, 0, 0, 63, 0, 0, 0, 63, 0, 0, 0, 63};
  platform::SetDacRegisters(0, 4, rgb); // 1 red, 2 green, 3 blue
  uint8_t* screen = platform::ScreenMemory();
  for (int i = 0; i < platform::kScreenBytes; ++i) screen[i] = 1;
  Settle();
  host::WindowStats before = host::Stats();
  Settle();
  EXPECT_EQ(host::Stats().presents, before.presents) << "nothing changed, nothing presented";
  EXPECT_EQ(host::Stats().rowsUploaded, before.rowsUploaded);

  // Rows 0, 7, 8 and 199 change: those four go up, the others stay as shown.
  screen[0] = 2;
  screen[7 * 320 + 100] = 2;
  screen[8 * 320 + 319] = 2;
  screen[199 * 320 + 160] = 2;
  PollUntilPresented(before.presents);
  EXPECT_EQ(host::Stats().presents, before.presents + 1);
  EXPECT_EQ(host::Stats().rowsUploaded, before.rowsUploaded + 4);
  host::WindowPixels p = host::ReadWindowPixels(); // 3 x 3.6 window pixels a screen pixel
  EXPECT_EQ(Pixel(p, 1, 1), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 301, 7 * 36 / 10 + 1), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 958, 8 * 36 / 10 + 2), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 481, 718), 0x00FF00u);
  EXPECT_EQ(Pixel(p, 4, 1), 0xFF0000u);
  EXPECT_EQ(Pixel(p, 481, 360), 0xFF0000u);

  // A DAC change shows through every row.
  Settle();
  before = host::Stats();
  const uint8_t yellow[] = {63, 63, 0};
  platform::SetDacRegisters(1, 1, yellow);
  PollUntilPresented(before.presents);
  EXPECT_EQ(host::Stats().rowsUploaded, before.rowsUploaded + 200);
  p = host::ReadWindowPixels();
  EXPECT_EQ(Pixel(p, 4, 1), 0xFFFF00u);
  EXPECT_EQ(Pixel(p, 481, 360), 0xFFFF00u);
  EXPECT_EQ(Pixel(p, 1, 1), 0x00FF00u);
}

// Every pixel of the window, bars included, as SDL's own scaling of the
// whole screen gives it, after the whole picture was drawn and after only
// some of its rows changed, at sizes whose steps are not whole numbers.
TEST_F(HostVideo, ThePictureIsSdlsScalingOfTheScreenWhateverChanged) {
  std::vector<uint8_t> dac(768);
  for (int i = 0; i < 768; ++i) dac[i] = static_cast<uint8_t>((i * 37) & 63);
  platform::SetDacRegisters(0, 256, dac.data());
  uint8_t* screen = platform::ScreenMemory();
  const auto expectShown = [](const host::WindowPixels& shown, const char* when) {
    const host::WindowPixels expected = host::SdlScaledScreen(shown.width, shown.height);
    ASSERT_EQ(expected.argb.size(), shown.argb.size()) << when;
    size_t wrong = 0;
    for (size_t i = 0; i < shown.argb.size(); ++i) {
      wrong += ((shown.argb[i] ^ expected.argb[i]) & 0xFFFFFFu) != 0 ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0u) << when << ", " << shown.width << " x " << shown.height;
  };
  for (const auto& [width, height] : {std::pair{960, 720}, {1001, 733}, {640, 900}, {333, 257}}) {
    for (int i = 0; i < platform::kScreenBytes; ++i)
      screen[i] = static_cast<uint8_t>(i * 7 + i / 320);
    host::ResizeTestWindow(width, height);
    Settle();
    expectShown(host::ReadShownWindowPixels(), "whole");
    const uint64_t before = host::Stats().presents;
    for (const int row : {0, 1, 57, 58, 59, 123, 199}) {
      for (int x = 0; x < 320; ++x) screen[row * 320 + x] = static_cast<uint8_t>(x * 3 + row);
    }
    PollUntilPresented(before);
    expectShown(host::ReadShownWindowPixels(), "some rows");
  }
}

TEST_F(HostVideo, ChangesFasterThanTheDisplayArePresentedOncePerRefresh) {
  Settle();
  const uint64_t before = host::Stats().presents;
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < 300; ++k) {
    platform::ScreenMemory()[k] = static_cast<uint8_t>(k + 1);
    platform::MouseRead(); // a poll that refreshes but does not pace
  }
  const double elapsedMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const uint64_t presents = host::Stats().presents - before;
  EXPECT_GE(presents, 1u);
  // No display refreshes faster than the 70 a second of the polls here.
  EXPECT_LE(presents, static_cast<uint64_t>(elapsedMs * 70 / 1000) + 1) << elapsedMs << " ms";
  Settle();
  EXPECT_EQ(host::ReadWindowPixels().width, 960);
}

TEST_F(HostVideo, EnteringGraphicsClearsTheScreen) {
  platform::ScreenMemory()[1234] = 5;
  ASSERT_TRUE(platform::SetVideoMode(0x03));
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  EXPECT_EQ(platform::ScreenMemory()[1234], 0);
}

struct PointerCase {
  int windowWidth, windowHeight, windowX, windowY;
  uint16_t x, y;
  bool onPicture;
};

TEST_F(HostVideo, PointerPositionMapsThroughTheScalingAndStaysAtTheLastPointInside) {
  const PointerCase cases[] = {
      // The driver's x runs 0..639: odd values and 639 at the right edge.
      {960, 720, 0, 0, 0, 0, true},
      {960, 720, 480, 360, 320, 100, true},
      {960, 720, 959, 719, 639, 199, true},
      {960, 720, 5, 3, 3, 0, true},
      // Beyond the window (a held button lets SDL report it): off the
      // picture, at the last point seen inside.
      {960, 720, -40, 900, 3, 0, false},
      {960, 720, 2000, -7, 3, 0, false},
      {960, 720, 960, 360, 3, 0, false},
      {1200, 600, 100, 300, 0, 100, true}, // in the left bar: on the picture's edge
      {1200, 600, 200, 300, 0, 100, true},
      {1200, 600, 999, 300, 639, 100, true},
      {1200, 600, 1100, 599, 639, 199, true},
  };
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight << " at " << c.windowX
                                    << "," << c.windowY);
    host::ResizeTestWindow(c.windowWidth, c.windowHeight);
    host::PushTestMouseMotion(c.windowX, c.windowY);
    const platform::MouseStatus s = platform::MouseRead();
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(platform::MouseOnPicture(), c.onPicture);
  }
}

TEST_F(HostVideo, LeavingTheWindowIsOffThePictureAtTheLastPosition) {
  host::PushTestMouseMotion(959, 360); // on the right edge
  EXPECT_TRUE(platform::MouseOnPicture());
  host::PushTestPointerCrossing(false);
  EXPECT_FALSE(platform::MouseOnPicture());
  EXPECT_EQ(platform::MouseRead().x, 639);
  host::PushTestPointerCrossing(true);
  host::PushTestMouseMotion(480, 360);
  EXPECT_TRUE(platform::MouseOnPicture());
  EXPECT_EQ(platform::MouseRead().x, 320);
  ASSERT_TRUE(platform::SetVideoMode(0x03));
  EXPECT_FALSE(platform::MouseOnPicture()) << "a hidden window has no pointer";
}

std::vector<int> TakeButtonChanges() {
  std::vector<int> words;
  while (const std::optional<uint16_t> w = platform::MouseTakeButtonChange()) words.push_back(*w);
  return words;
}

TEST_F(HostVideo, ButtonChangesBetweenTwoPollsAreAllKept) {
  const struct {
    const char* what;
    std::vector<std::pair<int, bool>> events; // SDL button, down
    std::vector<int> words;
  } cases[] = {
      {"tap", {{1, true}, {1, false}}, {1, 0}},
      {"double tap", {{1, true}, {1, false}, {1, true}, {1, false}}, {1, 0, 1, 0}},
      {"right under left", {{1, true}, {3, true}, {1, false}}, {1, 3, 2}},
      {"middle tap", {{2, true}, {2, false}}, {4, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TakeButtonChanges();
    for (const auto& [button, down] : c.events) host::PushTestMouseButton(button, down);
    const uint16_t sampled = platform::MouseRead().buttons;
    EXPECT_EQ(TakeButtonChanges(), c.words);
    EXPECT_EQ(sampled, c.words.back()) << "the state is the last change";
    for (int button : {1, 2, 3}) host::PushTestMouseButton(button, false);
  }
}

TEST_F(HostVideo, AClickWithinOnePollIsAPressThenARelease) {
  host::PushTestMouseMotion(480, 360);
  while (PollMouse() != kMouseNothing) {
  }
  host::PushTestMouseButton(1, true);
  host::PushTestMouseButton(1, false);
  std::vector<int> seen;
  for (int k = 0; k < 3; ++k) seen.push_back(PollMouse());
  EXPECT_EQ(seen, (std::vector<int>{kLeftPressed, kLeftReleased, kMouseNothing}));
}

TEST_F(HostVideo, ButtonChangesNobodyTookAreDropped) {
  host::PushTestMouseButton(1, true);
  host::PushTestMouseButton(1, false);
  platform::MouseRead(); // events taken in, changes not
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(TakeButtonChanges(), std::vector<int>{});
  host::PushTestMouseButton(1, true);
  ASSERT_TRUE(platform::SetVideoMode(0x03));
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  EXPECT_EQ(TakeButtonChanges(), std::vector<int>{}) << "kept across graphics sessions";
}

TEST_F(HostVideo, WheelNotchesAddUpUntilTaken) {
  platform::MouseTakeWheel();
  host::PushTestWheel(1, false);
  host::PushTestWheel(2, false);
  host::PushTestWheel(-1, false);
  EXPECT_EQ(platform::MouseTakeWheel(), 2);
  EXPECT_EQ(platform::MouseTakeWheel(), 0);
  host::PushTestWheel(1, true); // reported flipped: still one notch up
  host::PushTestWheel(-3, true);
  platform::KeyWaiting(); // taken in by a poll, kept for the taker
  EXPECT_EQ(platform::MouseTakeWheel(), -2);
  host::PushTestWheel(4, false);
  platform::MouseRead();
  ASSERT_TRUE(platform::SetVideoMode(0x03));
  EXPECT_EQ(platform::MouseTakeWheel(), 0);
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  EXPECT_EQ(platform::MouseTakeWheel(), 0) << "a new graphics session counts afresh";
}

// Pushes a pointer move to (x, y) after `delay`, unless it is stopped
// first: the event that ends a poll's wait at rest, or the bound on a wait
// that should never have begun.
class LateMove {
 public:
  LateMove(std::chrono::milliseconds delay, int x, int y)
      : thread_([this, delay, x, y] {
          const auto until = std::chrono::steady_clock::now() + delay;
          while (!stop_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
          if (!stop_) host::PushTestMouseMotion(x, y);
        }) {}
  ~LateMove() {
    stop_ = true;
    thread_.join();
  }
  LateMove(const LateMove&) = delete;
  LateMove& operator=(const LateMove&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// With nothing held, waiting or moving, the poll after a quiet tick waits
// for the next event, and the event ends the wait; a button held, the
// pointer resting on an edge of the picture or a wheel notch not yet taken
// keeps the polls ticking, as does a drawing pass.
TEST_F(HostVideo, AQuietLoopWaitsForTheNextEventAndABusyOneTicks) {
  struct Case {
    const char* name;
    void (*setup)();
    void (*pass)(int k); // what each pass does before it polls the keys
    bool waits;
  };
  const auto nothing = [] {};
  const auto quietPass = [](int) {};
  const Case cases[] = {
      {"at rest", nothing, quietPass, true},
      {"a button held",
       [] {
         host::PushTestMouseButton(1, true);
         while (platform::MouseTakeButtonChange()) {
         }
       },
       quietPass, false},
      {"the pointer on the left edge", [] { host::PushTestMouseMotion(0, 360); }, quietPass, false},
      {"the pointer on the bottom edge", [] { host::PushTestMouseMotion(480, 719); }, quietPass,
       false},
      {"a wheel notch", [] { host::PushTestWheel(1, false); }, quietPass, false},
      {"every pass draws", nothing,
       [](int k) { platform::ScreenMemory()[5] = static_cast<uint8_t>(k + 10); }, false},
  };
  for (const Case& c : cases) {
    host::PushTestMouseButtonAt(1, false, 480, 360);
    while (platform::MouseTakeButtonChange()) {
    }
    platform::MouseTakeWheel();
    Settle();
    c.setup();
    platform::MouseRead();
    const uint64_t before = host::Stats().restWaits;
    host::SetWaitAtRest(true);
    {
      // The move ends a wait at rest; in a case that must not wait, it only
      // bounds a wrong one.
      const LateMove move(std::chrono::milliseconds(c.waits ? 150 : 1000), 500, 300);
      for (int k = 0; k < 5 && host::Stats().restWaits == before; ++k) {
        c.pass(k);
        platform::KeyWaiting();
      }
      if (c.waits) {
        EXPECT_EQ(host::LastPointerInWindow().x, 500) << c.name << ": the move ended the wait";
      }
    }
    host::SetWaitAtRest(false);
    EXPECT_EQ(host::Stats().restWaits, before + (c.waits ? 1 : 0)) << c.name;
  }
}

TEST_F(HostVideo, TheTickCountsMilliseconds) {
  const uint32_t before = platform::TickMilliseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const uint32_t elapsed = platform::TickMilliseconds() - before;
  EXPECT_GE(elapsed, 50u);
  EXPECT_LT(elapsed, 5000u);
}

TEST_F(HostVideo, ButtonsFollowPressesAndReleases) {
  host::PushTestMouseButton(1, true);
  EXPECT_EQ(platform::MouseRead().buttons, 1);
  host::PushTestMouseButton(3, true);
  host::PushTestMouseButton(2, true);
  EXPECT_EQ(platform::MouseRead().buttons, 7);
  host::PushTestMouseButton(1, false);
  host::PushTestMouseButton(2, false);
  EXPECT_EQ(platform::MouseRead().buttons, 2);
}

struct KeyCase {
  host::TestKey key;
  uint8_t shiftFlags;
  std::vector<int> bytes;
};

constexpr uint8_t kNone = 0;
constexpr uint8_t kShift = platform::kShiftLeft;
constexpr uint8_t kCtrl = platform::kCtrl;
constexpr uint8_t kAlt = platform::kAlt;

TEST_F(HostVideo, WindowKeysArriveAsPcKeyBytes) {
  using K = host::TestKey;
  const KeyCase cases[] = {
      {K::kF1, kNone, {0, 0x3B}},
      {K::kF1, kShift, {0, 0x54}},
      {K::kF1, platform::kShiftRight, {0, 0x54}},
      {K::kF8, kShift, {0, 0x5B}},
      {K::kF8, kCtrl, {0, 0x65}},
      {K::kF8, kAlt, {0, 0x6F}},
      {K::kF8, kCtrl | kShift, {0, 0x65}},
      {K::kF8, kAlt | kCtrl, {0, 0x6F}},
      {K::kF10, kNone, {0, 0x44}},
      {K::kF10, kAlt, {0, 0x71}},
      {K::kF11, kNone, {0, 0x85}},
      {K::kF12, kNone, {0, 0x86}},
      {K::kF11, kShift, {0, 0x87}},
      {K::kF12, kCtrl, {0, 0x8A}},
      {K::kF12, kAlt, {0, 0x8C}},
      {K::kUp, kNone, {0, 0x48}},
      {K::kDown, kNone, {0, 0x50}},
      {K::kLeft, kNone, {0, 0x4B}},
      {K::kRight, kNone, {0, 0x4D}},
      {K::kHome, kNone, {0, 0x47}},
      {K::kEnd, kNone, {0, 0x4F}},
      {K::kPageUp, kNone, {0, 0x49}},
      {K::kPageDown, kNone, {0, 0x51}},
      {K::kInsert, kNone, {0, 0x52}},
      {K::kDelete, kNone, {0, 0x53}},
      // The editor's keys keep their scan codes with a modifier held; the
      // shift flags tell the modifiers.
      {K::kLeft, kShift, {0, 0x4B}},
      {K::kRight, kCtrl, {0, 0x4D}},
      {K::kPageUp, kCtrl, {0, 0x49}},
      {K::kDelete, kShift, {0, 0x53}},
      {K::kEnter, kNone, {13}},
      {K::kEscape, kNone, {27}},
      {K::kBackspace, kNone, {8}},
      {K::kTab, kNone, {9}},
      {K::kTab, kShift, {0, 0x0F}},
  };
  for (const KeyCase& c : cases) {
    host::PushTestKey(c.key, c.shiftFlags);
    EXPECT_EQ(KeysNow(), c.bytes) << "key " << static_cast<int>(c.key) << " shift flags "
                                  << static_cast<int>(c.shiftFlags);
  }
  host::PushTestText("aZ 7~");
  host::PushTestText("\xc3\xa9\xe2\x82\xac!"); // beyond ASCII: dropped
  EXPECT_EQ(KeysNow(), (std::vector<int>{'a', 'Z', ' ', '7', '~', '!'}));
}

TEST_F(HostVideo, CtrlWithALetterIsItsControlCode) {
  const struct {
    char letter;
    uint8_t shiftFlags;
    std::vector<int> bytes;
  } cases[] = {
      {'a', kCtrl, {1}},
      {'c', kCtrl, {3}},
      {'g', kCtrl, {7}},
      {'h', kCtrl, {8}}, // as Backspace gives it; the shift flags tell them apart
      {'v', kCtrl, {22}},
      {'x', kCtrl, {24}},
      {'y', kCtrl, {25}},
      {'z', kCtrl, {26}},
      {'z', kCtrl | kShift, {26}},
      {'z', kCtrl | platform::kShiftRight, {26}},
      {'z', kCtrl | kAlt, {}}, // Alt takes it out of the control codes
      {'a', kNone, {}},        // its character comes as text
  };
  for (const auto& c : cases) {
    host::PushTestLetterKey(c.letter, c.shiftFlags);
    EXPECT_EQ(KeysNow(), c.bytes) << c.letter << " shift flags " << static_cast<int>(c.shiftFlags);
  }
}

TEST_F(HostVideo, AKeyReadCarriesTheShiftFlagsItWasPressedWith) {
  // Ctrl-Shift-Z and Ctrl-Z both read as 26; the shift flags tell them
  // apart while the byte is being read, and count no longer than that.
  host::PushTestLetterKey('z', kCtrl | kShift);
  host::PushTestLetterKey('z', kCtrl);
  ASSERT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::ReadKeyByte(), 26);
  EXPECT_EQ(platform::ShiftFlags(), kCtrl | kShift);
  EXPECT_EQ(platform::ReadKeyByte(), 26);
  EXPECT_EQ(platform::ShiftFlags(), kCtrl);
  platform::KeyWaiting();
  EXPECT_EQ(platform::ShiftFlags(), 0);
  // Both bytes of an extended key, and the text that a key types.
  host::PushTestKey(host::TestKey::kF8, platform::kShiftRight | kAlt);
  EXPECT_EQ(platform::ReadKeyByte(), 0);
  EXPECT_EQ(platform::ShiftFlags(), platform::kShiftRight | kAlt);
  EXPECT_EQ(platform::ReadKeyByte(), 0x6F);
  EXPECT_EQ(platform::ShiftFlags(), platform::kShiftRight | kAlt);
  host::PushTestLetterKey('q', kShift);
  host::PushTestText("Q");
  EXPECT_EQ(platform::ReadKeyByte(), 'Q');
  EXPECT_EQ(platform::ShiftFlags(), kShift);
}

TEST_F(HostVideo, ReadKeyByteWaitsForTheWindowKey) {
  host::PushTestText("x");
  EXPECT_EQ(platform::ReadKeyByte(), 'x');
  host::PushTestKey(host::TestKey::kF1, 0);
  EXPECT_EQ(platform::ReadKeyByte(), 0);
  EXPECT_EQ(platform::ReadKeyByte(), 0x3B);
}

TEST_F(HostVideo, ClosingTheWindowIsEscapeUntilTextModeIsSetAgain) {
  host::PushTestText("k");
  host::PushTestWindowClose();
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_TRUE(platform::InputEnded());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(platform::ReadKeyByte(), 27);
  ASSERT_TRUE(platform::SetVideoMode(0x03));
  EXPECT_FALSE(platform::InputEnded());
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  EXPECT_FALSE(platform::InputEnded());
  host::PushTestText("m");
  EXPECT_EQ(platform::ReadKeyByte(), 'm');
}

TEST_F(HostVideo, PointerIsShownByTheDriverCount) {
  EXPECT_FALSE(host::TestCursorShown()); // reset: count -1
  platform::MouseShow();
  EXPECT_TRUE(host::TestCursorShown());
  platform::MouseShow(); // never counts above shown
  platform::MouseHide();
  EXPECT_FALSE(host::TestCursorShown());
  platform::MouseHide();
  platform::MouseShow();
  EXPECT_FALSE(host::TestCursorShown());
  platform::MouseShow();
  EXPECT_TRUE(host::TestCursorShown());
  platform::MouseReset();
  EXPECT_FALSE(host::TestCursorShown());
}

TEST_F(HostVideo, DrawingNeverTouchesScreenMemoryWithThePointer) {
  platform::MouseShow();
  host::PushTestMouseMotion(480, 360);
  platform::MouseRead();
  platform::KeyWaiting();
  for (int i = 0; i < platform::kScreenBytes; ++i) ASSERT_EQ(platform::ScreenMemory()[i], 0);
}

using HostVideoDeathTest = testing::Test;

TEST_F(HostVideoDeathTest, WithoutADisplayModeSetFailsWithOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, SDL not yet started
  // Named after the test's own process, so that runs side by side never
  // share it; the fresh process of the death test takes the name from the
  // environment it inherits.
  const char* kPathVariable = "VEXLAN_TEST_NO_DISPLAY_OUTPUT";
  if (std::getenv(kPathVariable) == nullptr) {
    const std::string mine =
        testing::TempDir() + "host_no_display." + std::to_string(getpid()) + ".txt";
    setenv(kPathVariable, mine.c_str(), 1);
  }
  const std::string path = std::getenv(kPathVariable);
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        if (std::freopen(path.c_str(), "w", stdout) == nullptr) std::_Exit(2);
        const bool entered = platform::SetVideoMode(0x13);
        std::fflush(stdout);
        std::_Exit(!entered && !host::VideoActive() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  std::FILE* in = std::fopen(path.c_str(), "r");
  ASSERT_NE(in, nullptr);
  char text[512] = {};
  const std::string printed(text, std::fread(text, 1, sizeof text - 1, in));
  std::fclose(in);
  std::remove(path.c_str());
  const std::string lead = "Unable to open the graphics window: ";
  EXPECT_EQ(printed.rfind(lead, 0), 0u) << printed;
  EXPECT_GT(printed.size(), lead.size() + 2) << printed; // with the reason
  EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;
  EXPECT_EQ(printed.substr(printed.size() - 2), ".\n") << printed;
}

TEST_F(HostVideo, TheWindowTitleIsSetAndItsBadBytesShowAsQuestionMarks) {
  platform::SetWindowTitle("Vexlan Editor - Caf\xe9\x01");
  EXPECT_EQ(host::TestWindowTitle(), "Vexlan Editor - Caf??");
  platform::SetWindowTitle("Vexlan Editor");
  EXPECT_EQ(host::TestWindowTitle(), "Vexlan Editor");
}

TEST_F(HostVideoDeathTest, ATitleSetBeforeTheWindowOpensIsItsFirstTitle) {
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, no window yet
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        platform::SetWindowTitle("Stone Cellars");
        const bool opened = platform::SetVideoMode(0x13);
        std::_Exit(opened && host::TestWindowTitle() == "Stone Cellars" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(HostVideoDeathTest, OutOfMemoryEndsWithCode203) {
  EXPECT_EXIT(platform::OutOfMemory(), testing::ExitedWithCode(203), "");
}

} // namespace
