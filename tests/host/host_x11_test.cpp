// The pointer on a real X display (run by tests/e2e/platform_x11.sh under a
// virtual display, with SDL_VIDEODRIVER=x11): a pointer outside the window
// is off the picture and stays where it was last seen inside, which is where
// it crossed the border. Skipped under other drivers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "tests/host/host_test_hooks.h"

namespace {

using namespace std::chrono_literals;

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

bool OnX11() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

// The virtual display's OpenGL is Mesa's software rasterizer, which the
// window leaves for SDL's software renderer.
TEST(HostX11, ASoftwareRasterizerGivesWayToTheSoftwareRenderer) {
  if (!OnX11()) GTEST_SKIP() << "needs an X display";
  ASSERT_EQ(std::getenv("SDL_RENDER_DRIVER"), nullptr) << "the choice is left to the backend";
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  EXPECT_EQ(platform::host::TestRendererName(), "software");
  ASSERT_TRUE(platform::SetVideoMode(0x03));
}

TEST(HostX11, PointerOutsideTheWindowIsOffThePicture) {
  if (!OnX11()) GTEST_SKIP() << "needs an X display";
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  platform::KeyWaiting();
  // The window at (100, 100), 960 x 720, with the input focus.
  ASSERT_TRUE(
      Shell("wid=$(xdotool search --sync --onlyvisible --name '^Vexlan Editor$' | head -n 1)"
            " && xdotool windowmove --sync $wid 100 100 && xdotool windowfocus --sync $wid"));
  struct Case {
    int rootX, rootY;
    uint16_t x, y;
    bool onPicture;
  };
  const Case cases[] = {
      {100, 100, 0, 0, true},   {580, 460, 320, 100, true},    {1059, 819, 639, 199, true},
      {20, 10, 0, 0, false},    {1270, 1000, 639, 199, false}, {580, 5, 320, 0, false},
      {50, 460, 0, 100, false},
  };
  for (const Case& c : cases) {
    // From the middle of the window straight to the point, as a hand pushes
    // the pointer past an edge.
    ASSERT_TRUE(Shell("xdotool mousemove 580 460"));
    for (int i = 0; i < 5; ++i) platform::KeyWaiting();
    ASSERT_TRUE(
        Shell("xdotool mousemove " + std::to_string(c.rootX) + " " + std::to_string(c.rootY)));
    platform::MouseStatus s{};
    bool onPicture = false;
    for (int i = 0; i < 250; ++i) { // the server may take a moment to move it
      platform::KeyWaiting();
      s = platform::MouseRead();
      onPicture = platform::MouseOnPicture();
      if (s.x == c.x && s.y == c.y && onPicture == c.onPicture) break;
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(s.x, c.x) << "at " << c.rootX << "," << c.rootY;
    EXPECT_EQ(s.y, c.y) << "at " << c.rootX << "," << c.rootY;
    EXPECT_EQ(onPicture, c.onPicture) << "at " << c.rootX << "," << c.rootY;
  }
  ASSERT_TRUE(platform::SetVideoMode(0x03));
}

// The keys that xdotool types into the window with the input focus, read
// as the program reads them: each key's bytes and the shift flags while its
// last byte is read.
struct TypedKey {
  std::vector<int> bytes;
  int shiftFlags = 0;
};

std::vector<TypedKey> ReadTypedKeys(size_t count) {
  std::vector<TypedKey> keys;
  for (int i = 0; i < 500 && keys.size() < count; ++i) {
    if (!platform::KeyWaiting()) continue;
    TypedKey key;
    key.bytes.push_back(platform::ReadKeyByte());
    if (key.bytes[0] == 0) key.bytes.push_back(platform::ReadKeyByte());
    key.shiftFlags = platform::ShiftFlags();
    keys.push_back(key);
  }
  return keys;
}

bool operator==(const TypedKey& a, const TypedKey& b) {
  return a.bytes == b.bytes && a.shiftFlags == b.shiftFlags;
}

void PrintTo(const TypedKey& key, std::ostream* out) {
  for (int b : key.bytes) *out << b << " ";
  *out << "flags " << key.shiftFlags;
}

TEST(HostX11, TheKeyboardGivesPcKeysAndShiftFlags) {
  if (!OnX11()) GTEST_SKIP() << "needs an X display";
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  platform::KeyWaiting();
  ASSERT_TRUE(
      Shell("wid=$(xdotool search --sync --onlyvisible --name '^Vexlan Editor$' | head -n 1)"
            " && xdotool windowfocus --sync $wid"));
  ASSERT_TRUE(
      Shell("xdotool key ctrl+shift+z ctrl+z ctrl+y ctrl+c ctrl+x ctrl+v ctrl+g"
            " Up Down Left Right Prior Next Home Delete shift+Left"));
  constexpr int kCtrlShift = platform::kCtrl | platform::kShiftLeft;
  const std::vector<TypedKey> expected = {
      {{26}, kCtrlShift},      {{26}, platform::kCtrl},
      {{25}, platform::kCtrl}, {{3}, platform::kCtrl},
      {{24}, platform::kCtrl}, {{22}, platform::kCtrl},
      {{7}, platform::kCtrl},  {{0, 0x48}, 0},
      {{0, 0x50}, 0},          {{0, 0x4B}, 0},
      {{0, 0x4D}, 0},          {{0, 0x49}, 0},
      {{0, 0x51}, 0},          {{0, 0x47}, 0},
      {{0, 0x53}, 0},          {{0, 0x4B}, platform::kShiftLeft},
  };
  EXPECT_EQ(ReadTypedKeys(expected.size()), expected);
  // A modifier held on its own is seen as held, and let go.
  const auto flagsBecome = [](int flags) {
    for (int i = 0; i < 250; ++i) {
      platform::KeyWaiting();
      if (platform::ShiftFlags() == flags) return true;
    }
    return false;
  };
  ASSERT_TRUE(Shell("xdotool keydown Control_L"));
  EXPECT_TRUE(flagsBecome(platform::kCtrl));
  ASSERT_TRUE(Shell("xdotool keyup Control_L"));
  EXPECT_TRUE(flagsBecome(0));
  ASSERT_TRUE(platform::SetVideoMode(0x03));
}

// Buttons 4 and 5 of the X pointer are the wheel turned up and down.
TEST(HostX11, TheWheelCountsNotches) {
  if (!OnX11()) GTEST_SKIP() << "needs an X display";
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  platform::KeyWaiting();
  ASSERT_TRUE(
      Shell("wid=$(xdotool search --sync --onlyvisible --name '^Vexlan Editor$' | head -n 1)"
            " && xdotool mousemove --window $wid 480 360 && xdotool click --repeat 3 4"
            " && xdotool click 5"));
  int notches = 0;
  for (int i = 0; i < 250 && notches != 2; ++i) {
    platform::KeyWaiting();
    notches += platform::MouseTakeWheel();
    if (notches != 2) std::this_thread::sleep_for(4ms);
  }
  EXPECT_EQ(notches, 2);
  ASSERT_TRUE(platform::SetVideoMode(0x03));
}

// What a shell command printed, without the line end.
std::string Output(const std::string& command) {
  std::string text;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      text.append(buffer, got);
    pclose(pipe);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The title as the X server has it (UTF-8), for a window manager to show.
TEST(HostX11, TheTitleReachesTheDisplay) {
  if (!OnX11()) GTEST_SKIP() << "needs an X display";
  ASSERT_TRUE(platform::SetVideoMode(0x13));
  const std::string wid =
      Output("xdotool search --sync --onlyvisible --name '^Vexlan Editor$' | head -n 1");
  ASSERT_FALSE(wid.empty());
  platform::SetWindowTitle("Stone Cellars - Caf\xc3\xa9 \xff");
  std::string shown;
  for (int i = 0; i < 100 && shown != "Stone Cellars - Caf\xc3\xa9 ?"; ++i) {
    platform::KeyWaiting();
    shown = Output("xdotool getwindowname " + wid);
  }
  EXPECT_EQ(shown, "Stone Cellars - Caf\xc3\xa9 ?");
  platform::SetWindowTitle("Vexlan Editor");
  ASSERT_TRUE(platform::SetVideoMode(0x03));
}

} // namespace
