// The script backend: a headless stand-in for the console, keyboard, video
// and mouse services, driven by tests through script.h.
#include <unistd.h>

#include <array>
#include <bitset>
#include <cstdlib>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "platform/pending_files.h"
#include "platform/platform.h"
#include "platform/pointer_queue.h"
#include "platform/script.h"
#include "platform/uncounted.h"

namespace {

// One item of the input queue. A shift flags change and a screen capture
// are no input of their own: they take effect when the item after them is
// taken.
struct Item {
  enum class Kind : uint8_t { kKey, kMouse, kWheel, kShiftFlags, kCapture };
  Kind kind = Kind::kKey;
  uint8_t key = 0;
  uint8_t shiftFlags = 0;
  std::bitset<256> heldKeys; // kShiftFlags: the scan codes held from then on
  int wheel = 0;             // kWheel: taken as a mouse state that leaves the pointer as it is
  platform::MouseStatus mouse{};
  bool onPicture = true;
  // The states the mouse went through since the previous one, the last
  // being `mouse`; `change`: each one is a button change, whatever the
  // word before it.
  std::vector<platform::MouseStatus> path;
  bool everyStepChanges = false;
};

struct ScriptState {
  std::deque<Item> queue;
  std::string transcript;
  int column = 1; // 1-based column the console has reached
  uint8_t mode = 0x03;
  alignas(64) std::array<uint8_t, platform::kScreenBytes> screen{}; // cache-line aligned, as
                                                                    // display memory is
  std::array<uint8_t, 768> dac{};
  int showCount = -1;
  bool displayAvailable = true;
  int graphicsEntries = 0;
  std::vector<std::string> setupCalls;
  std::string windowTitle;
  bool ended = false;
  bool mouseTakenThisPoll = false;
  platform::MouseStatus mouse{};
  bool onPicture = true;
  platform::PointerQueue pointerItems;
  int wheel = 0;
  uint32_t clock = 0;
  uint32_t clockStep = script::kDefaultClockStep;
  uint8_t shiftFlags = 0;
  std::bitset<256> heldKeys;
  std::vector<std::vector<uint8_t>> captures;
};

// The backend's queue and transcript are its own storage, never counted as
// the program's: every function that may make them grow holds an
// UncountedScope.
ScriptState& State() {
  static ScriptState* state = [] {
    const platform::UncountedScope uncounted;
    return new ScriptState();
  }();
  return *state;
}

void LogSetupCall(const char* call) {
  const platform::UncountedScope uncounted;
  State().setupCalls.emplace_back(call);
}

bool IsInput(const Item& item) {
  return item.kind != Item::Kind::kShiftFlags && item.kind != Item::Kind::kCapture;
}

// Applies the shift flags changes and takes the captures at the front of
// the queue: the item after them is being taken.
void ApplyShiftFlagsAtFront() {
  auto& s = State();
  while (!s.queue.empty() && !IsInput(s.queue.front())) {
    if (s.queue.front().kind == Item::Kind::kCapture) {
      const platform::UncountedScope uncounted;
      s.captures.emplace_back(s.screen.begin(), s.screen.end());
    } else {
      s.shiftFlags = s.queue.front().shiftFlags;
      s.heldKeys = s.queue.front().heldKeys;
    }
    s.queue.pop_front();
  }
}

// The first item that is input (a key byte or a mouse state), or null.
const Item* FrontInput() {
  for (const Item& item : State().queue) {
    if (IsInput(item)) return &item;
  }
  return nullptr;
}

bool MouseAtFront() {
  const Item* front = FrontInput();
  return front != nullptr &&
         (front->kind == Item::Kind::kMouse || front->kind == Item::Kind::kWheel);
}

// No input left: the input has ended, and any flags changes left at the end
// apply.
bool QueueEnded() {
  if (FrontInput() != nullptr) return false;
  ApplyShiftFlagsAtFront();
  State().ended = true;
  return true;
}

void ApplyFrontMouse() {
  const platform::UncountedScope uncounted;
  ApplyShiftFlagsAtFront();
  auto& s = State();
  const Item& front = s.queue.front();
  s.mouseTakenThisPoll = true;
  if (front.kind == Item::Kind::kWheel) {
    s.wheel += front.wheel;
    s.queue.pop_front();
    return;
  }
  // A step that moves with a button held is a position reported while held
  // (the pointer went there before any change of the step); a step that
  // changes the buttons is a change made where it ends.
  platform::MouseStatus before = s.mouse;
  for (const platform::MouseStatus& step : front.path) {
    const bool change = front.everyStepChanges || step.buttons != before.buttons;
    const bool moved = step.x != before.x || step.y != before.y;
    if (moved && before.buttons != 0) {
      platform::QueueHeldPosition(s.pointerItems, {{before.buttons, step.x, step.y}, false});
    }
    if (change) s.pointerItems.push_back({step, true});
    before = step;
  }
  s.mouse = front.mouse;
  s.onPicture = front.onPicture;
  s.queue.pop_front();
}

} // namespace

namespace script {

void Reset() {
  const platform::UncountedScope uncounted;
  auto& s = State();
  s.queue.clear();
  s.transcript.clear();
  s.column = 1;
  s.mode = 0x03;
  s.screen.fill(0);
  s.dac.fill(0);
  s.showCount = -1;
  s.displayAvailable = true;
  s.graphicsEntries = 0;
  s.setupCalls.clear();
  s.windowTitle.clear();
  s.ended = false;
  s.mouseTakenThisPoll = false;
  s.mouse = {};
  s.onPicture = true;
  s.pointerItems.clear();
  s.wheel = 0;
  s.clock = 0;
  s.clockStep = kDefaultClockStep;
  s.shiftFlags = 0;
  s.heldKeys.reset();
  s.captures.clear();
}

void PushKeys(std::string_view bytes) {
  for (char c : bytes) PushKey(static_cast<uint8_t>(c));
}
// Queues one item made by `fill`; the queue's own memory is not counted.
// Every item but a change of the shift flags is input that revives an
// ended queue.
template <typename Fill>
void Enqueue(Item::Kind kind, Fill fill) {
  const platform::UncountedScope uncounted;
  Item item;
  item.kind = kind;
  fill(item);
  State().queue.push_back(std::move(item));
  if (IsInput(State().queue.back())) State().ended = false;
}

void PushKey(uint8_t byte) {
  Enqueue(Item::Kind::kKey, [byte](Item& item) { item.key = byte; });
}
void PushExtended(uint8_t scanCode) {
  PushKey(0);
  PushKey(scanCode);
}
void PushShiftFlags(uint8_t flags) {
  Enqueue(Item::Kind::kShiftFlags, [flags](Item& item) { item.shiftFlags = flags; });
}
void SetShiftFlags(uint8_t flags) { State().shiftFlags = flags; }
void PushHeldKeys(uint8_t flags, std::initializer_list<uint8_t> scanCodes) {
  Enqueue(Item::Kind::kShiftFlags, [&](Item& item) {
    item.shiftFlags = flags;
    for (const uint8_t code : scanCodes) item.heldKeys.set(code);
  });
}
void PushDriverMouse(uint16_t buttons, uint16_t driverX, uint16_t y) {
  Enqueue(Item::Kind::kMouse, [&](Item& item) {
    item.mouse = {buttons, driverX, y};
    item.path = {item.mouse};
  });
}
void PushMouse(uint16_t buttons, int x, int y) {
  PushDriverMouse(buttons, static_cast<uint16_t>(x * 2), static_cast<uint16_t>(y));
}
void PushMouseOffPicture(uint16_t buttons, int x, int y) {
  PushMouse(buttons, x, y);
  State().queue.back().onPicture = false;
}
void PushMouseChanges(std::initializer_list<uint16_t> buttonWords, int x, int y) {
  const uint16_t last = buttonWords.size() > 0 ? *(buttonWords.end() - 1) : State().mouse.buttons;
  PushMouse(last, x, y);
  const platform::UncountedScope uncounted;
  Item& item = State().queue.back();
  item.path.clear();
  for (const uint16_t word : buttonWords) {
    item.path.push_back({word, static_cast<uint16_t>(x * 2), static_cast<uint16_t>(y)});
  }
  item.everyStepChanges = true;
}

void PushMousePath(std::initializer_list<MouseStep> steps) {
  PushMousePath(std::span<const MouseStep>(steps.begin(), steps.size()));
}

void PushMousePath(std::span<const MouseStep> steps) {
  if (steps.empty()) return;
  const MouseStep& last = steps.back();
  PushMouse(last.buttons, last.x, last.y);
  const platform::UncountedScope uncounted;
  Item& item = State().queue.back();
  item.path.clear();
  for (const MouseStep& step : steps) {
    item.path.push_back(
        {step.buttons, static_cast<uint16_t>(step.x * 2), static_cast<uint16_t>(step.y)});
  }
}
void PushWheel(int notches) {
  Enqueue(Item::Kind::kWheel, [notches](Item& item) { item.wheel = notches; });
}
void PushScreenCapture() {
  Enqueue(Item::Kind::kCapture, [](Item&) {});
}
const std::vector<std::vector<uint8_t>>& ScreenCaptures() { return State().captures; }
size_t PendingInput() { return State().queue.size(); }

void SetClockStep(uint32_t milliseconds) { State().clockStep = milliseconds; }
void AdvanceClock(uint32_t milliseconds) { State().clock += milliseconds; }

const std::string& Transcript() { return State().transcript; }
void ClearTranscript() { State().transcript.clear(); }

uint8_t VideoMode() { return State().mode; }
const uint8_t* Screen() { return State().screen.data(); }
const uint8_t* Dac() { return State().dac.data(); }
int ShowCount() { return State().showCount; }
void SetDisplayAvailable(bool available) { State().displayAvailable = available; }
int GraphicsEntries() { return State().graphicsEntries; }
const std::vector<std::string>& SetupCalls() { return State().setupCalls; }
const std::string& WindowTitle() { return State().windowTitle; }

} // namespace script

namespace platform {

void ConsoleClear() {
  const platform::UncountedScope uncounted;
  State().transcript += '\f';
  State().column = 1;
}
void ConsolePrint(std::string_view text) {
  const platform::UncountedScope uncounted;
  auto& s = State();
  s.transcript += text;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      s.column = 1;
    } else if (c == '\b') {
      if (s.column > 1) --s.column;
    } else {
      ++s.column;
    }
  }
}
// The transcript keeps a file's bytes as they are.
void ConsolePrintFileText(std::string_view text) { ConsolePrint(text); }
bool ConsoleIsTerminal() { return false; }
void ConsoleLineEnd() {
  const platform::UncountedScope uncounted;
  State().transcript += '\n';
  State().column = 1;
}
void ConsoleFlush() {} // the transcript holds everything at once

void ConsoleBackspace() {
  const platform::UncountedScope uncounted;
  State().transcript += '\b';
  if (State().column > 1) --State().column;
}
void ConsoleColumn(int column) {
  const platform::UncountedScope uncounted;
  auto& s = State();
  while (s.column < column) {
    s.transcript += ' ';
    ++s.column;
  }
}

bool KeyWaiting() {
  auto& s = State();
  s.clock += s.clockStep;
  if (MouseAtFront() && !s.mouseTakenThisPoll) ApplyFrontMouse();
  s.mouseTakenThisPoll = false;
  if (QueueEnded()) return true;
  return !MouseAtFront();
}

uint8_t ReadKeyByte() {
  auto& s = State();
  s.mouseTakenThisPoll = false;
  while (MouseAtFront()) ApplyFrontMouse();
  s.mouseTakenThisPoll = false;
  if (QueueEnded()) return 27;
  ApplyShiftFlagsAtFront();
  const uint8_t key = s.queue.front().key;
  s.queue.pop_front();
  return key;
}

bool InputEnded() { return State().ended; }

uint8_t ShiftFlags() { return State().shiftFlags; }

bool KeyHeld(uint8_t scanCode) { return State().heldKeys.test(scanCode); }

bool SetVideoMode(uint8_t mode) {
  auto& s = State();
  LogSetupCall(mode == 0x13 ? "mode 13h" : mode == 0x03 ? "mode 03h" : "mode other");
  if (mode == 0x13) {
    if (!s.displayAvailable) {
      ConsolePrint("No graphics display available.");
      ConsoleLineEnd();
      return false;
    }
    ++s.graphicsEntries;
    s.screen.fill(0);
  } else if (mode != 0x03) {
    return false; // no other mode is offered
  }
  // Either mode starts the wheel count and the button changes afresh.
  s.mode = mode;
  s.wheel = 0;
  s.pointerItems.clear();
  return true;
}

uint8_t* ScreenMemory() { return State().screen.data(); }

void SetWindowTitle(std::string_view title) {
  const platform::UncountedScope uncounted;
  State().windowTitle.assign(title);
}

// As the DAC does: registers outside 0..255 are skipped, and only the low
// six bits of each value are kept.
void SetDacRegisters(int first, int count, const uint8_t* rgb) {
  auto& dac = State().dac;
  for (int i = 0; i < count; ++i) {
    const int reg = first + i;
    if (reg < 0 || reg > 255) continue;
    for (int c = 0; c < 3; ++c) dac[reg * 3 + c] = rgb[i * 3 + c] & 63;
  }
}

void MouseReset() {
  LogSetupCall("mouse reset");
  State().showCount = -1;
}
void MouseLightPen() { LogSetupCall("light pen"); }
void MouseShow() {
  if (State().showCount < 0) ++State().showCount; // the driver never counts above shown
}
void MouseHide() { --State().showCount; }

MouseStatus MouseRead() {
  auto& s = State();
  if (MouseAtFront() && !s.mouseTakenThisPoll) ApplyFrontMouse();
  return s.mouse;
}

bool MouseOnPicture() {
  MouseRead(); // the same mouse state as a read would take
  return State().onPicture;
}

std::optional<MouseStatus> MouseTakeButtonEvent() {
  MouseRead();
  return TakeButtonEvent(State().pointerItems);
}

std::optional<uint16_t> MouseTakeButtonChange() {
  const std::optional<MouseStatus> change = MouseTakeButtonEvent();
  if (!change) return std::nullopt;
  return change->buttons;
}

PointerReport MouseTakePointerReport() {
  const MouseStatus now = MouseRead();
  return TakeReport(State().pointerItems).value_or(PointerReport{PointerReport::Kind::kNow, now});
}

int MouseTakeWheel() {
  MouseRead();
  auto& s = State();
  const int notches = s.wheel;
  s.wheel = 0;
  return notches;
}

uint32_t TickMilliseconds() { return State().clock; }

void ExitProgram(int code) { throw script::ProgramExit{code}; }

void OutOfMemory() {
  RemovePendingTemporaryFiles();
  _exit(203);
}

} // namespace platform
