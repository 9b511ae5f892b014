// The graphics window's input: its events, the PC key bytes of its keys,
// the mouse buttons, and the pacing of the polls.
//
// Polls through KeyWaiting are paced to 70 a second. The pause comes after
// the refresh, never before it: what a pass drew in answer to an event is on
// the screen before the loop waits for the next tick, so a key or a click
// shows within one tick of reaching the program. Button changes are queued
// from the events as they come rather than sampled, so a click shorter than
// a poll is seen.
//
// At rest the loop does not tick at all: a poll waits for the window
// system's next event (or a byte on a watched terminal) when nothing is
// held or moving (no key or button down, no button change, wheel notch or
// key byte waiting, the pointer not resting on an edge of the picture,
// where the map scrolls, and no change waiting for the display refresh)
// and a whole tick has just gone by without an event or a frame shown. The
// quiet tick keeps a loop that drains the input (FlushInput) or finishes
// what an event began over a pass or two from waiting. The clock is read as
// time (TickMilliseconds), never counted in polls, so paces set per second
// are kept however long a wait lasted.
//
// While a button is held (a drag), a pause sleeps through to the tick
// instead of waking for every pointer move; the moves are queued by the
// window system and taken in one go at the tick.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/host/host_internal.h"
#include "platform/host/host_sdl_library.h"
#include "platform/host/host_window.h"
#include "platform/host/pc_keys.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/uncounted.h"

namespace platform::host {

namespace {

// Button changes not taken within this time were made while nobody polled
// the mouse (a dialogue waiting for a key); they are dropped, not handed to
// whatever polls next. The bound on the queue only guards against a flood.
// The same holds for the positions reported while a button was held.
constexpr auto kButtonChangeLifetime = std::chrono::milliseconds(250);
constexpr size_t kMaxButtonChanges = 32;
// How often the window system is asked for new events at most, far below
// the 1/70 s of a pass.
constexpr auto kSystemPumpInterval = std::chrono::milliseconds(2);
// Far more notches than a hand turns between two polls; only a flood of
// events reaches it.
constexpr int kMaxWheel = 1 << 16;

// SDL's modifier state as the BIOS shift flags.
uint8_t ShiftFlagsOf(uint16_t mod) {
  uint8_t flags = 0;
  if (mod & KMOD_RSHIFT) flags |= kShiftRight;
  if (mod & KMOD_LSHIFT) flags |= kShiftLeft;
  if (mod & KMOD_CTRL) flags |= kCtrl;
  if (mod & KMOD_ALT) flags |= kAlt;
  return flags;
}

void PushKey(uint8_t byte, uint8_t shiftFlags) {
  Video& v = V();
  v.keys.push_back({byte, shiftFlags});
  if (!v.repeating) ++v.pressedKeyBytes;
}

void PushExtended(uint8_t scan, uint8_t shiftFlags) {
  PushKey(0, shiftFlags);
  PushKey(scan, shiftFlags);
}

// The cursor block, and the keypad when Num Lock is off.
uint8_t NavigationScan(SDL_Scancode code, uint16_t mod) {
  struct NavigationKey {
    SDL_Scancode key;
    SDL_Scancode keypad;
    uint8_t scan;
  };
  static constexpr NavigationKey kKeys[] = {
      {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, kScanUp},
      {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, kScanDown},
      {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, kScanLeft},
      {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, kScanRight},
      {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, kScanHome},
      {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, kScanEnd},
      {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, kScanPgUp},
      {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, kScanPgDn},
      {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, kScanInsert},
      {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, kScanDelete},
  };
  const bool keypad = (mod & KMOD_NUM) == 0;
  for (const NavigationKey& k : kKeys) {
    if (code == k.key || (keypad && code == k.keypad)) return k.scan;
  }
  return 0;
}

// Keys that give no text event: control keys, function and cursor keys,
// and Ctrl with a letter (the control codes 1..26, with Shift too, as a
// DOS keyboard gives them). Every byte carries the modifiers held with it.
void OnKeyDown(const SDL_Keysym& key) {
  const uint16_t mod = key.mod;
  const uint8_t flags = ShiftFlagsOf(mod);
  V().textShiftFlags = flags;
  if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12) {
    PushExtended(FunctionScan(key.scancode - SDL_SCANCODE_F1 + 1, FunctionRowOf(flags)), flags);
    return;
  }
  if (const uint8_t scan = NavigationScan(key.scancode, mod); scan != 0) {
    PushExtended(scan, flags);
    return;
  }
  switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      PushKey(kKeyEnter, flags);
      return;
    case SDL_SCANCODE_ESCAPE:
      PushKey(kKeyEscape, flags);
      return;
    case SDL_SCANCODE_BACKSPACE:
      PushKey(kKeyBackspace, flags);
      return;
    case SDL_SCANCODE_TAB:
      if (mod & KMOD_SHIFT) {
        PushExtended(kScanShiftTab, flags);
      } else {
        PushKey(kKeyTab, flags);
      }
      return;
    default:
      break;
  }
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    PushKey(static_cast<uint8_t>(key.sym - SDLK_a + 1), flags);
  }
}

// Printable text: the ASCII characters map to their own codes; what lies
// beyond ASCII has no code that the program's font is known to hold. The
// text comes just after the key that typed it.
void OnText(const char* utf8) {
  for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
    if (*p >= 32 && *p < 127) PushKey(*p, V().textShiftFlags);
  }
}

// A change made at the pointer's last position in the window.
void SetButtons(uint16_t buttons) {
  Video& v = V();
  if (buttons == v.buttons) return;
  v.buttons = buttons;
  if (QueuedButtonChanges(v.pointerItems) >= kMaxButtonChanges) {
    while (!v.pointerItems.front().change) v.pointerItems.pop_front();
    v.pointerItems.pop_front();
  }
  if (v.window == nullptr) return;
  v.pointerItems.push_back({DriverPosition(v, v.pointerX, v.pointerY), true, Clock::now()});
}

// A position reached while a button is held; past the bound, the newest
// replaces the last one kept since the latest change.
void HeldAt() {
  Video& v = V();
  if (v.buttons == 0 || v.window == nullptr) return;
  QueueHeldPosition(v.pointerItems,
                    {DriverPosition(v, v.pointerX, v.pointerY), false, Clock::now()});
}

void OnEvent(const SDL_Event& e) {
  const UncountedScope uncounted;
  Video& v = V();
  v.activity = true;
  switch (e.type) {
    case SDL_QUIT:
      v.closed = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          v.closed = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          v.presentWanted = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetButtons(0);
          break;
        case SDL_WINDOWEVENT_ENTER:
          v.onPicture = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          v.onPicture = false;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET: // the texture's contents are lost
      v.textureValid = false;
      break;
    case SDL_KEYDOWN:
      v.repeating = e.key.repeat != 0;
      OnKeyDown(e.key.keysym);
      break;
    case SDL_TEXTINPUT:
      OnText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      PointerAt(e.motion.x, e.motion.y);
      if (v.onPicture) HeldAt();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                           : e.button.button == SDL_BUTTON_RIGHT  ? 2
                           : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                  : 0;
      PointerAt(e.button.x, e.button.y);
      SetButtons(e.type == SDL_MOUSEBUTTONDOWN ? static_cast<uint16_t>(v.buttons | bit)
                                               : static_cast<uint16_t>(v.buttons & ~bit));
      break;
    }
    case SDL_MOUSEWHEEL: {
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      v.wheel = std::clamp(v.wheel + notches, -kMaxWheel, kMaxWheel);
      break;
    }
    default:
      break;
  }
  if (v.closed) v.keys.clear();
}

} // namespace

void PointerAt(int x, int y) {
  Video& v = V();
  int width = 0;
  int height = 0;
  if (v.window != nullptr) sdl.GetWindowSize(v.window, &width, &height);
  if (x < 0 || y < 0 || x >= width || y >= height) {
    v.onPicture = false;
    return;
  }
  v.pointerX = x;
  v.pointerY = y;
  v.onPicture = true;
}

void Pump() {
  Video& v = V();
  // A pass reads the mouse several times in a row; the window system is
  // asked for its events once for all of them, while what SDL holds (its
  // own events, those pushed to it) is taken every time.
  const auto now = Clock::now();
  if (now - v.lastSystemPump >= kSystemPumpInterval) {
    sdl.PumpEvents();
    v.lastSystemPump = now;
  }
  SDL_Event e;
  while (sdl.PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) OnEvent(e);
  Refresh();
}

namespace {

// Wakes the window's wait for events when a watched terminal has bytes to
// read: a thread of its own, made at the first wait, polls standard input
// while armed and then pushes an event of no meaning of its own. Armed
// again before each wait; a wake that nobody waits for costs one spare
// event. It takes no signal (the main thread handles them all) and is never
// joined: it only ever blocks in poll, and the process may end under it.
class TerminalWaker {
 public:
  void Arm() {
    {
      const std::lock_guard lock(mutex_);
      if (!started_) Start();
      armed_ = true;
    }
    wanted_.notify_one();
  }

 private:
  void Start() {
    const UncountedScope uncounted; // the platform's own, as the window state is
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread([this] { Run(); }).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    started_ = true;
  }
  void Run() {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wanted_.wait(lock, [this] { return armed_; });
      }
      pollfd fd{STDIN_FILENO, POLLIN, 0};
      if (poll(&fd, 1, -1) < 0 && errno == EINTR) continue;
      {
        const std::lock_guard lock(mutex_);
        armed_ = false;
      }
      SDL_Event e{};
      e.type = SDL_USEREVENT;
      sdl.PushEvent(&e);
    }
  }

  std::mutex mutex_;
  std::condition_variable wanted_;
  bool started_ = false;
  bool armed_ = false;
};

TerminalWaker& Waker() {
  static TerminalWaker* waker = [] {
    const UncountedScope uncounted;
    return new TerminalWaker();
  }();
  return *waker;
}

// A key of the window held down now.
bool AnyKeyHeld() {
  int count = 0;
  const uint8_t* keys = sdl.GetKeyboardState(&count);
  if (keys == nullptr) return false;
  for (int k = 0; k < count; ++k) {
    if (keys[k] != 0) return true;
  }
  return false;
}

// The pointer rests on an edge of the picture, where the map scrolls.
bool PointerOnEdge(const Video& v) {
  if (!v.onPicture) return false;
  const MouseStatus at = DriverPosition(v, v.pointerX, v.pointerY);
  return at.x <= 1 || at.x >= 2 * kScreenWidth - 2 || at.y == 0 || at.y == kScreenHeight - 1;
}

// Nothing held, nothing waiting to be taken or shown, nothing moving: what
// the next pass does depends on the next event alone.
bool AtRest(const Video& v, const TerminalInput& terminal) {
  return !terminal.busy && !v.closed && v.keys.empty() && v.buttons == 0 &&
         v.pointerItems.empty() && v.wheel == 0 && !ChangePending() && !PointerOnEdge(v) &&
         !AnyKeyHeld();
}

// Waits for the next event and takes it and those behind it.
void WaitForEvents(const TerminalInput& terminal) {
  if (terminal.watched) Waker().Arm();
  SDL_Event e;
  if (sdl.WaitEventTimeout(&e, -1) == 0) { // a failed wait: a tick's pause instead
    std::this_thread::sleep_for(kPollPeriod);
    return;
  }
  do {
    OnEvent(e);
  } while (sdl.PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0);
}

// Sleeps until `until`, waking on the way to show a change that waited
// for the display refresh. A key, a button, the wheel or the window's close
// ends the sleep at once, so that the pass that reads it can draw and show
// what it changes before the next tick; true then. Events of pointer
// motion alone, and the bytes of a key's repeat while it is held, are taken
// and the sleep goes on: a held key acts once a tick. While a button is held the
// sleep is not broken for events at all: they are taken at the tick.
bool SleepShowingChanges(Clock::time_point until) {
  Video& v = V();
  for (;;) {
    auto wake = until;
    if (const std::optional<Clock::time_point> held = HeldBackPresent(); held && *held < wake) {
      wake = *held;
    }
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(wake - Clock::now()).count();
    SDL_Event e;
    if (ms > 0 && v.buttons == 0 && sdl.WaitEventTimeout(&e, static_cast<int>(ms)) != 0) {
      const uint64_t keys = v.pressedKeyBytes;
      const uint16_t buttons = v.buttons;
      const size_t changes = QueuedButtonChanges(v.pointerItems);
      const int wheel = v.wheel;
      // Only what SDL already holds: no refresh for pointer motion.
      do {
        OnEvent(e);
      } while (sdl.PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0);
      if (v.closed || v.pressedKeyBytes != keys || v.buttons != buttons ||
          QueuedButtonChanges(v.pointerItems) != changes || v.wheel != wheel) {
        return true;
      }
      continue;
    }
    std::this_thread::sleep_until(wake); // the last part of a millisecond, or all of it
    if (wake >= until) return false;
    Refresh();
  }
}

} // namespace

bool VideoKeyWaiting(const TerminalInput& terminal) {
  Video& v = V();
  // What this pass drew is shown before the pause, not after it.
  Refresh();
  const bool rest = AtRest(v, terminal);
  if (rest && v.quietTick && !v.activity && v.waitAtRest) {
    WaitForEvents(terminal);
    ++v.restWaits;
    v.activity = false;
    v.quietTick = false;
    v.nextPoll = Clock::now() + kPollPeriod; // the ticks start afresh from the event
    Pump();
    return VideoKeyQueued();
  }
  const bool calm = rest && !v.activity;
  v.activity = false;
  auto now = Clock::now();
  if (now < v.nextPoll) {
    // Input cut the sleep short: this pass reads it, the tick stays where
    // it was.
    if (SleepShowingChanges(v.nextPoll)) {
      v.activity = false;
      v.quietTick = false;
      return VideoKeyQueued();
    }
    now = Clock::now();
  }
  // Keep to the 1/70 s ticks; after a long pass start counting afresh.
  v.nextPoll = now - v.nextPoll > kPollPeriod ? now + kPollPeriod : v.nextPoll + kPollPeriod;
  Pump();
  v.quietTick = calm && !v.activity;
  v.activity = false;
  return VideoKeyQueued();
}

bool VideoKeyQueued() { return V().closed || !V().keys.empty(); }

void VideoRefresh() { Refresh(); }

uint8_t VideoShiftFlags() {
  const Video& v = V();
  return WindowShown(v) ? ShiftFlagsOf(sdl.GetModState()) : 0;
}

bool VideoKeyHeld(uint8_t scanCode) {
  if (!WindowShown(V())) return false;
  SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
  switch (scanCode) {
    case kScanUp:
      code = SDL_SCANCODE_UP;
      break;
    case kScanDown:
      code = SDL_SCANCODE_DOWN;
      break;
    case kScanLeft:
      code = SDL_SCANCODE_LEFT;
      break;
    case kScanRight:
      code = SDL_SCANCODE_RIGHT;
      break;
    default:
      return false;
  }
  int count = 0;
  const uint8_t* keys = sdl.GetKeyboardState(&count);
  return keys != nullptr && code < count && keys[code] != 0;
}

KeyByte VideoReadKeyByte() {
  Video& v = V();
  for (;;) {
    if (v.closed) return {kKeyEscape, 0};
    if (!v.keys.empty()) {
      const KeyByte key = v.keys.front();
      v.keys.pop_front();
      return key;
    }
    Refresh();
    // Wake for the next event, or a poll later, or when a change that waits
    // for the display refresh may be shown.
    auto wait = kPollPeriod;
    if (const std::optional<Clock::time_point> held = HeldBackPresent()) {
      wait = std::min<Clock::duration>(wait, *held - Clock::now());
    }
    const int waitMs =
        std::max(1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
    SDL_Event e;
    if (sdl.WaitEventTimeout(&e, waitMs) != 0) {
      OnEvent(e);
      Pump();
    }
  }
}

void PumpWindowEvents() {
  if (V().window != nullptr) Pump();
}

} // namespace platform::host

namespace platform {

namespace {

// The items of the queue that are still fresh, the window shown.
PointerQueue* FreshPointerItems() {
  host::Video& v = host::V();
  if (!host::WindowShown(v)) return nullptr;
  host::Pump();
  const auto now = host::Clock::now();
  while (!v.pointerItems.empty() && now - v.pointerItems.front().at > host::kButtonChangeLifetime) {
    v.pointerItems.pop_front();
  }
  return &v.pointerItems;
}

} // namespace

std::optional<MouseStatus> MouseTakeButtonEvent() {
  PointerQueue* items = FreshPointerItems();
  return items != nullptr ? TakeButtonEvent(*items) : std::nullopt;
}

std::optional<uint16_t> MouseTakeButtonChange() {
  const std::optional<MouseStatus> change = MouseTakeButtonEvent();
  if (!change) return std::nullopt;
  return change->buttons;
}

PointerReport MouseTakePointerReport() {
  PointerQueue* items = FreshPointerItems();
  if (items == nullptr) return {PointerReport::Kind::kNow, MouseRead()};
  if (const std::optional<PointerReport> report = TakeReport(*items)) return *report;
  // Nothing queued after the pump just made: the position now, without a
  // further pump that could bring in items behind the caller's back.
  host::Video& v = host::V();
  return {PointerReport::Kind::kNow, host::DriverPosition(v, v.pointerX, v.pointerY)};
}

int MouseTakeWheel() {
  host::Video& v = host::V();
  if (!host::WindowShown(v)) return 0;
  host::Pump();
  const int notches = v.wheel;
  v.wheel = 0;
  return notches;
}

uint32_t TickMilliseconds() {
  static const host::Clock::time_point start = host::Clock::now();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(host::Clock::now() - start).count());
}

} // namespace platform
