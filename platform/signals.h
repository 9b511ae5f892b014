// The signals that end the program, and what happens when one arrives.
//
// Design notes:
// - Every handler lives here, so the policy can be read in one place:
//   SIGINT, SIGTERM, SIGQUIT and SIGHUP end the program; so does SIGPIPE
//   once the terminal console is in use (output into a closed pipe). The
//   handler removes the pending temporary files (pending_files.h), puts
//   the terminal back into the mode it was found in, and ends the process
//   by the signal's own default action, so the parent sees the signal.
//   Only SIGHUP on the terminal console (the terminal went away) ends it
//   at once with exit code 1 instead, without reading or running any
//   further input.
// - SIGTSTP (Ctrl-Z) on a terminal leaves the terminal as it was found
//   while the program is stopped and takes it back when it continues.
// - A signal that the program was started with ignored (nohup, a
//   background job of a script) stays ignored. Before the terminal console
//   takes the signals over, only those that still have their default
//   action are taken, so the handlers of a program that embeds this layer
//   (a test runner, say) are left alone.
// - The handlers do only async-signal-safe work: unlink(), tcsetattr(),
//   sigaction(), raise(), kill() and _exit(); the terminal's part comes in
//   through TerminalSignalHooks, whose functions must be safe in the same
//   way.
#pragma once

namespace platform {

// Takes the ending signals that still have their default action, so that
// the pending temporary files are removed when one arrives. Called before
// a temporary file is created; cheap to call again.
void GuardEndingSignals();

// What the terminal console does on the signal paths. Both run inside
// signal handlers.
struct TerminalSignalHooks {
  bool (*release)() = nullptr; // the terminal back as it was found; true when it was raw
  void (*retake)() = nullptr;  // raw mode again after a stop
};
// The terminal console takes over the ending signals (all but the ignored
// ones) and, when `onTerminal`, SIGTSTP.
void TakeOverEndingSignals(TerminalSignalHooks hooks, bool onTerminal);

} // namespace platform
