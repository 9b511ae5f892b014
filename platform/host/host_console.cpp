// Terminal half of the host backend: the text console on standard output,
// the keyboard on standard input, the dispatch of key reads between the
// terminal and the graphics window, and the exit paths.
//
// On a terminal, input is switched to raw, unechoed mode at the first
// console or keyboard call and restored on every way out: a normal exit
// (atexit), ExitProgram, OutOfMemory and the signals that end the program
// (platform/signals.h holds their handlers and what they do). Signals stay
// enabled so that Ctrl-C still ends the program.
//
// One keyboard: while the graphics window is up and standard input is a
// terminal, the terminal's bytes are decoded as usual and given out as keys
// of the window, side by side with the window's own; the two bytes of an
// extended key always come from one source. Whatever the terminal still
// holds when text mode returns was typed for the window and is dropped, so
// it never answers a later question. When standard input is not a terminal
// (a script), its bytes are left queued for the shell.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/host_internal.h"
#include "platform/host/key_decoder.h"
#include "platform/pending_files.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/uncounted.h"
#include "platform/utf8.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a lone ESC waits for the rest of a key sequence, whatever the
// input is: a sequence's bytes come in one write, a person's keys later.
constexpr auto kEscapeWait = std::chrono::milliseconds(50);

// Shared with the signal handlers, hence plain and volatile.
termios gSaved{};
termios gRaw{};
volatile sig_atomic_t gRawApplied = 0;

// Where the second byte of an extended key given out in graphics mode is.
enum class KeySource { kNone, kTerminal, kWindow };

struct Terminal {
  bool initialized = false;
  bool inputTerminal = false;
  bool outputTerminal = false;
  bool ended = false;
  int column = 1;
  bool graphicsSeen = false; // a key call came while mode 13h was on
  KeySource secondByteFrom = KeySource::kNone;
  uint8_t keyShiftFlags = 0; // those of the key byte read last, until the next key call
  platform::host::KeyDecoder decoder;
  Clock::time_point lastByte{};
};

// The key queue is the platform's own storage, never counted as the
// program's (see uncounted.h): it is made, fed and paused under an
// UncountedScope. The record is never destroyed, so the exit handlers can
// still use it.
Terminal& Term() {
  static Terminal* terminal = [] {
    const platform::UncountedScope uncounted;
    return new Terminal();
  }();
  return *terminal;
}

// The terminal's part of the signal paths (platform/signals.h).
bool ReleaseFromSignal() {
  if (!gRawApplied) return false;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &gSaved);
  gRawApplied = 0;
  return true;
}

void RetakeFromSignal() {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &gRaw);
  gRawApplied = 1;
}

void AtExit() {
  std::fflush(stdout);
  platform::host::RestoreTerminal();
  platform::host::ShutdownVideo();
}

Terminal& EnsureTerminal() {
  Terminal& t = Term();
  if (t.initialized) return t;
  t.initialized = true;
  t.outputTerminal = isatty(STDOUT_FILENO) == 1;
  t.inputTerminal = isatty(STDIN_FILENO) == 1;
  std::atexit(AtExit);
  const bool raw = t.inputTerminal && tcgetattr(STDIN_FILENO, &gSaved) == 0;
  platform::TakeOverEndingSignals({ReleaseFromSignal, RetakeFromSignal}, raw);
  if (raw) {
    gRaw = gSaved;
    gRaw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    gRaw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    gRaw.c_oflag |= OPOST | ONLCR;
    gRaw.c_cc[VMIN] = 1;
    gRaw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &gRaw) == 0) gRawApplied = 1;
  }
  return t;
}

void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void PauseDecoder(Terminal& t) {
  const platform::UncountedScope uncounted;
  t.decoder.Pause();
}

void EndInput(Terminal& t) {
  PauseDecoder(t);
  t.ended = true;
}

// Waits up to timeoutMs (-1: without limit) for input; true when a read
// will not block.
bool WaitForInput(int timeoutMs) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int ready = poll(&fd, 1, timeoutMs);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true; // let read() report it
  }
}

// Reads what one read() gives and feeds it to the decoder.
void ReadSome(Terminal& t) {
  unsigned char buffer[64];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
      const platform::UncountedScope uncounted;
      for (ssize_t i = 0; i < got; ++i) t.decoder.Feed(buffer[i]);
      t.lastByte = Clock::now();
      return;
    }
    if (got < 0 && errno == EINTR) continue;
    // Standard input left non-blocking by whoever ran the program: no byte
    // yet is not the end of the input.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WaitForInput(-1);
      continue;
    }
    EndInput(t); // end of file, or a terminal that is gone
    return;
  }
}

// A pending ESC becomes Escape once the wait has run out, on a terminal and
// on a pipe alike: a script that sends ESC and then waits gets its Escape.
int EscapeWaitLeftMs(const Terminal& t) {
  const auto left = t.lastByte + kEscapeWait - Clock::now();
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms > 0 ? static_cast<int>(ms) : 0;
}

// Keeps track of the graphics sessions: a terminal key call in graphics
// mode marks one, and the first console or key call after it in text mode
// drops what the terminal typed for the window and has not been read.
Terminal& TerminalForMode() {
  Terminal& t = EnsureTerminal();
  if (!t.inputTerminal) return t;
  if (platform::host::VideoActive()) {
    t.graphicsSeen = true;
  } else if (t.graphicsSeen) {
    t.graphicsSeen = false;
    t.secondByteFrom = KeySource::kNone;
    const platform::UncountedScope uncounted;
    while (!t.ended && WaitForInput(0)) ReadSome(t);
    t.decoder.Pause();
    while (t.decoder.HasKey()) t.decoder.TakeKey();
  }
  return t;
}

// Takes what the input holds now, without waiting; true when a key is there.
bool PollTerminal(Terminal& t) {
  while (!t.decoder.HasKey() && !t.ended && WaitForInput(0)) ReadSome(t);
  if (!t.decoder.HasKey() && t.decoder.Pending() && EscapeWaitLeftMs(t) == 0) {
    PauseDecoder(t);
  }
  return t.decoder.HasKey();
}

bool TerminalKeyWaiting() {
  Terminal& t = TerminalForMode();
  std::fflush(stdout);
  return PollTerminal(t) || t.ended;
}

platform::host::KeyByte TakeTerminalKey(Terminal& t) {
  const uint8_t byte = t.decoder.TakeKey();
  return {byte, t.decoder.TakenShiftFlags()};
}

platform::host::KeyByte TerminalReadKeyByte() {
  Terminal& t = TerminalForMode();
  std::fflush(stdout);
  for (;;) {
    if (t.decoder.HasKey()) return TakeTerminalKey(t);
    if (t.ended) return {27, 0};
    if (t.decoder.Pending() && !WaitForInput(EscapeWaitLeftMs(t))) {
      PauseDecoder(t);
      continue;
    }
    ReadSome(t);
  }
}

// What the window's poll needs to know of the terminal: whether its bytes
// are keys of the window, and whether a key of it is there or on its way.
platform::host::TerminalInput WindowView(Terminal& t) {
  if (!t.inputTerminal || t.ended) return {};
  return {true, PollTerminal(t) || t.decoder.Pending() || WaitForInput(0)};
}

// A key of the graphics screen: from the window, or typed on the terminal.
bool GraphicsKeyWaiting() {
  Terminal& t = TerminalForMode();
  // Paces the loop (or waits at rest, woken by the terminal too), refreshes.
  const bool window = platform::host::VideoKeyWaiting(WindowView(t));
  if (platform::host::VideoWindowClosed()) return true;
  return (t.inputTerminal && PollTerminal(t)) || window;
}

// A key read shows what was drawn before it first. A window key that a
// poll has already queued is given out at once; only a wait for one is
// paced.
platform::host::KeyByte GraphicsReadKeyByte() {
  Terminal& t = TerminalForMode();
  std::fflush(stdout);
  platform::host::VideoRefresh();
  const KeySource second = t.secondByteFrom;
  t.secondByteFrom = KeySource::kNone;
  if (platform::host::VideoWindowClosed()) return platform::host::VideoReadKeyByte();
  if (second == KeySource::kTerminal && t.decoder.HasKey()) return TakeTerminalKey(t);
  if (second == KeySource::kWindow) return platform::host::VideoReadKeyByte();
  for (;;) {
    if (t.inputTerminal && PollTerminal(t)) {
      const platform::host::KeyByte key = TakeTerminalKey(t);
      if (key.byte == 0) t.secondByteFrom = KeySource::kTerminal;
      return key;
    }
    if (platform::host::VideoKeyQueued() || platform::host::VideoKeyWaiting(WindowView(t))) {
      const bool closed = platform::host::VideoWindowClosed();
      const platform::host::KeyByte key = platform::host::VideoReadKeyByte();
      if (key.byte == 0 && !closed) t.secondByteFrom = KeySource::kWindow;
      return key;
    }
  }
}

} // namespace

namespace platform {

void ConsoleClear() {
  Terminal& t = TerminalForMode();
  if (t.outputTerminal) Write("\x1b[H\x1b[2J");
  t.column = 1;
}

void ConsolePrint(std::string_view text) {
  Terminal& t = TerminalForMode();
  Write(text);
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      t.column = 1;
    } else if (c == '\b') {
      if (t.column > 1) --t.column;
    } else {
      ++t.column;
    }
  }
}

void ConsolePrintFileText(std::string_view text) {
  Terminal& t = TerminalForMode();
  if (!t.outputTerminal) {
    ConsolePrint(text);
    return;
  }
  const std::string shown = ShowableText(text, true);
  Write(shown);
  t.column += static_cast<int>(shown.size());
}

bool ConsoleIsTerminal() { return EnsureTerminal().outputTerminal; }

void ConsoleLineEnd() {
  Terminal& t = TerminalForMode();
  Write("\n");
  t.column = 1;
}

void ConsoleFlush() { std::fflush(stdout); }

void ConsoleBackspace() {
  Terminal& t = TerminalForMode();
  Write("\b");
  if (t.column > 1) --t.column;
}

void ConsoleColumn(int column) {
  Terminal& t = TerminalForMode();
  if (column < 1) column = 1;
  if (t.outputTerminal) {
    Write("\x1b[" + std::to_string(column) + "G");
    t.column = column;
    return;
  }
  for (; t.column < column; ++t.column) std::fputc(' ', stdout);
}

bool KeyWaiting() {
  Term().keyShiftFlags = 0;
  if (host::VideoActive()) return GraphicsKeyWaiting();
  return TerminalKeyWaiting();
}

uint8_t ReadKeyByte() {
  Terminal& t = Term();
  t.keyShiftFlags = 0;
  const host::KeyByte key = host::VideoActive() ? GraphicsReadKeyByte() : TerminalReadKeyByte();
  t.keyShiftFlags = key.shiftFlags;
  return key.byte;
}

bool KeyHeld(uint8_t scanCode) { return host::VideoActive() && host::VideoKeyHeld(scanCode); }

uint8_t ShiftFlags() {
  const uint8_t held = host::VideoActive() ? host::VideoShiftFlags() : 0;
  return static_cast<uint8_t>(Term().keyShiftFlags | held);
}

bool InputEnded() {
  if (host::VideoActive()) return host::VideoWindowClosed();
  const Terminal& t = Term();
  return t.ended && !t.decoder.HasKey();
}

void ExitProgram(int code) {
  std::fflush(stdout);
  host::RestoreTerminal();
  host::ShutdownVideo();
  std::exit(code);
}

void OutOfMemory() {
  std::fflush(stdout);
  host::RestoreTerminal();
  platform::RemovePendingTemporaryFiles();
  _exit(203);
}

} // namespace platform

namespace platform::host {

void RestoreTerminal() { ReleaseFromSignal(); }

} // namespace platform::host
