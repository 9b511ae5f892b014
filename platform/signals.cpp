#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/pending_files.h"

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};

// Set once before the terminal's handlers are installed, read by them.
platform::TerminalSignalHooks gTerminal{};
volatile sig_atomic_t gTerminalOwned = 0;

void ReleaseTerminal() {
  if (gTerminal.release != nullptr) gTerminal.release();
}

void OnEndingSignal(int signal) {
  platform::RemovePendingTemporaryFiles();
  ReleaseTerminal();
  if (signal == SIGHUP && gTerminalOwned) _exit(1); // the terminal went away
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal); // delivered, with its default action, when this handler returns
}

// Ctrl-Z: leave the terminal as it was found while stopped, take it back
// after.
void OnStop(int) {
  const bool wasRaw = gTerminal.release != nullptr && gTerminal.release();
  kill(getpid(), SIGSTOP);
  if (wasRaw && gTerminal.retake != nullptr) gTerminal.retake();
}

void Install(int signal, void (*handler)(int), const sigset_t& mask, int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

// The plain handler the signal has now (none when it cannot be read, or
// when it is a handler that takes extra information).
bool CurrentHandler(int signal, void (*&handler)(int)) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0) {
    return false;
  }
  handler = current.sa_handler;
  return true;
}

} // namespace

namespace platform {

void GuardEndingSignals() {
  if (gTerminalOwned) return;
  sigset_t mask;
  sigemptyset(&mask);
  for (const int other : kEndingSignals) sigaddset(&mask, other);
  for (const int signal : kEndingSignals) {
    void (*handler)(int) = nullptr;
    if (CurrentHandler(signal, handler) && handler == SIG_DFL) {
      Install(signal, OnEndingSignal, mask, 0);
    }
  }
}

void TakeOverEndingSignals(TerminalSignalHooks hooks, bool onTerminal) {
  gTerminal = hooks;
  gTerminalOwned = 1;
  sigset_t none;
  sigemptyset(&none);
  for (const int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE}) {
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    Install(signal, OnEndingSignal, none, SA_RESTART);
  }
  if (onTerminal) Install(SIGTSTP, OnStop, none, SA_RESTART);
}

} // namespace platform
