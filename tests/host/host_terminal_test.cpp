// The terminal half of the host backend, in child processes whose standard
// input and output are a pseudo-terminal or pipes: raw mode and its
// restoring on every way out, the key bytes of a real terminal with its
// ESC wait, the terminal's control sequences, and plain text on a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "tests/host/host_test_hooks.h"

namespace {

using namespace std::chrono_literals;

// Keeps an allocation made only to fail from being left out.
uint8_t* volatile gSink = nullptr;

// Prints the code of every key read, up to 'q' or the end of input.
[[noreturn]] void EchoKeyCodes() {
  for (;;) {
    const uint8_t key = platform::ReadKeyByte();
    platform::ConsolePrint(std::to_string(key) + " ");
    if (key == 'q' || platform::InputEnded()) break;
  }
  platform::ConsolePrint(platform::InputEnded() ? "ended" : "");
  platform::ConsoleLineEnd();
  std::exit(0); // the terminal is restored at exit
}

// A child process on the slave side of a fresh pseudo-terminal, which is
// its controlling terminal unless `controlling` is false (then closing the
// master ends its input without a SIGHUP).
class TerminalChild {
 public:
  explicit TerminalChild(const std::function<void()>& body, bool controlling = true) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string name = ptsname(master_);
    // The test keeps the slave open too, to look at its mode after the child.
    slave_ = open(name.c_str(), O_RDWR | O_NOCTTY);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int terminal = open(name.c_str(), controlling ? O_RDWR : O_RDWR | O_NOCTTY);
      dup2(terminal, STDIN_FILENO);
      dup2(terminal, STDOUT_FILENO);
      close(terminal);
      close(master_);
      close(slave_);
      body();
      std::_Exit(99);
    }
  }
  ~TerminalChild() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  TerminalChild(const TerminalChild&) = delete;
  TerminalChild& operator=(const TerminalChild&) = delete;

  bool Started() const { return pid_ > 0 && slave_ >= 0; }
  pid_t pid() const { return pid_; }
  bool Cooked() const { return platform::host::TestTerminalIsCooked(slave_); }

  // Waits until the child has put the terminal into raw mode.
  bool WaitForRaw() const {
    for (int i = 0; i < 500; ++i) {
      if (!Cooked()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  void Type(std::string_view bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void CloseMaster() {
    close(master_);
    master_ = -1;
  }

  // Reads what the child prints until its output so far ends with `tail`
  // (generously bounded, for a loaded machine); false when it never does.
  bool WaitForOutput(std::string_view tail) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!output_.ends_with(tail)) {
      if (master_ < 0 || std::chrono::steady_clock::now() >= deadline) return false;
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 20) <= 0) continue;
      char buffer[256];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;
      output_.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }

  // Reads what the child printed until it ends; returns its wait status.
  int Finish() {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (master_ >= 0) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, 20) > 0) {
          char buffer[256];
          const ssize_t got = read(master_, buffer, sizeof buffer);
          if (got > 0) output_.append(buffer, static_cast<size_t>(got));
          continue;
        }
      } else {
        std::this_thread::sleep_for(20ms);
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return status;
      }
    }
    return -1;
  }
  const std::string& output() const { return output_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string output_;
};

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

TEST(HostTerminal, KeysOfARealTerminalWithTheEscapeWait) {
  TerminalChild child(EchoKeyCodes);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.WaitForRaw());
  // A lone ESC is told by the wait: the next bytes are typed only once the
  // child has given it out as Escape, however long that takes.
  child.Type("\x1b");
  ASSERT_TRUE(child.WaitForOutput("27 ")) << child.output();
  child.Type("x\x1b[A\x1bOP\x1b[1;2P\r\n\x7f\x1b\x1b[B\x1b[24~");
  ASSERT_TRUE(child.WaitForOutput(" 0 134 ")) << child.output();
  child.Type("\x1b"); // ESC, then a '[' that comes too late to start a sequence
  ASSERT_TRUE(child.WaitForOutput(" 134 27 ")) << child.output();
  child.Type("[q");
  const int status = child.Finish();
  EXPECT_TRUE(ExitedWith(status, 0)) << status;
  // Nothing typed is echoed: the output is only what the child printed.
  EXPECT_EQ(child.output(), "27 120 0 72 0 59 0 84 13 8 27 0 80 0 134 27 91 113 \r\n");
  EXPECT_TRUE(child.Cooked());
}

TEST(HostTerminal, ControlSequencesOnATerminalAndExitProgramRestores) {
  TerminalChild child([] {
    platform::ConsoleClear();
    platform::ConsolePrint("ab");
    platform::ConsoleColumn(10);
    platform::ConsolePrint("c");
    platform::ConsoleBackspace();
    platform::ConsoleLineEnd();
    platform::ExitProgram(1);
  });
  ASSERT_TRUE(child.Started());
  const int status = child.Finish();
  EXPECT_TRUE(ExitedWith(status, 1)) << status;
  EXPECT_EQ(child.output(), "\x1b[H\x1b[2Jab\x1b[10Gc\b\r\n");
  EXPECT_TRUE(child.Cooked());
}

TEST(HostTerminal, OutOfMemoryEndsWith203AndRestores) {
  TerminalChild child([] {
    platform::ReadKeyByte(); // raw mode is on while it waits
    volatile size_t huge = SIZE_MAX / 2;
    gSink = new uint8_t[huge];
  });
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.WaitForRaw());
  child.Type("g");
  const int status = child.Finish();
  EXPECT_TRUE(ExitedWith(status, 203)) << status;
  EXPECT_TRUE(child.Cooked());
}

TEST(HostTerminal, TerminatingSignalsRestoreAndStillTerminate) {
  struct Case {
    const char* name;
    int signal;
    const char* typed; // the key that raises it, or none: sent with kill
  };
  const Case cases[] = {{"SIGTERM", SIGTERM, nullptr}, {"Ctrl-C", SIGINT, "\x03"}};
  for (const Case& c : cases) {
    TerminalChild child([] {
      platform::ReadKeyByte();
      std::_Exit(98);
    });
    ASSERT_TRUE(child.Started()) << c.name;
    ASSERT_TRUE(child.WaitForRaw()) << c.name;
    if (c.typed != nullptr) {
      child.Type(c.typed);
    } else {
      kill(child.pid(), c.signal);
    }
    const int status = child.Finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name << " " << status;
    EXPECT_TRUE(child.Cooked()) << c.name;
  }
}

// A terminal that ends without a hangup signal (not the controlling one).
TEST(HostTerminal, AClosedTerminalEndsTheInput) {
  TerminalChild child(
      [] {
        const uint8_t first = platform::ReadKeyByte();
        platform::ConsolePrint("got"); // flushed by the next read
        const uint8_t second = platform::ReadKeyByte();
        std::_Exit(first == 'a' && second == 27 && platform::InputEnded() &&
                           platform::ReadKeyByte() == 27 && platform::KeyWaiting()
                       ? 40
                       : 41);
      },
      false);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.WaitForRaw());
  child.Type("a");
  ASSERT_TRUE(child.WaitForOutput("got")) << child.output(); // the key was read
  child.CloseMaster();
  const int status = child.Finish();
  EXPECT_TRUE(ExitedWith(status, 40)) << status;
}

// A child whose standard input and output are pipes.
struct PipeRun {
  int status = -1;
  std::string output;
};

PipeRun RunOnPipes(const std::function<void()>& body, std::string_view input) {
  int in[2];
  int out[2];
  PipeRun run;
  if (pipe(in) != 0 || pipe(out) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    body();
    std::_Exit(99);
  }
  close(in[0]);
  close(out[1]);
  const ssize_t written = write(in[1], input.data(), input.size());
  close(in[1]);
  char buffer[256];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
    run.output.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  waitpid(pid, &run.status, 0);
  if (written != static_cast<ssize_t>(input.size())) run.status = -1;
  return run;
}

TEST(HostPipes, PlainTextWithoutEscapeSequences) {
  const PipeRun run = RunOnPipes(
      [] {
        platform::ConsoleClear();
        platform::ConsolePrint("ab");
        platform::ConsoleColumn(6);
        platform::ConsolePrint("c\b");
        platform::ConsoleColumn(8);
        platform::ConsoleColumn(4); // already past it
        platform::ConsoleLineEnd();
        platform::ConsoleColumn(3);
        platform::ConsolePrint("d\ne");
        platform::ConsoleColumn(3);
        platform::ConsolePrint("f");
        platform::ExitProgram(0);
      },
      "");
  EXPECT_TRUE(ExitedWith(run.status, 0)) << run.status;
  EXPECT_EQ(run.output, "ab   c\b  \n  d\ne f");
}

TEST(HostPipes, PipedKeysAndTheEndOfInput) {
  const PipeRun run = RunOnPipes(EchoKeyCodes, "k\r\n\x1b[Cz\x1b\x1bx\n\x1b");
  EXPECT_TRUE(ExitedWith(run.status, 0)) << run.status;
  EXPECT_EQ(run.output, "107 13 0 77 122 27 27 120 13 27 ended\n");
}

TEST(HostPipes, AKeyReadGivesTheShiftFlagsItsBytesImply) {
  // Prints each key's code and the shift flags while it is read, then the
  // flags once the next poll has come.
  const PipeRun run = RunOnPipes(
      [] {
        for (int k = 0; k < 5; ++k) {
          const uint8_t key = platform::ReadKeyByte();
          platform::ConsolePrint(std::to_string(key) + ":" +
                                 std::to_string(platform::ShiftFlags()) + " ");
        }
        platform::KeyWaiting();
        platform::ConsolePrint(std::to_string(platform::ShiftFlags()));
        platform::ExitProgram(0);
      },
      "\x1aQq\x1b[1;6D");
  EXPECT_TRUE(ExitedWith(run.status, 0)) << run.status;
  EXPECT_EQ(run.output, "26:4 81:2 113:0 0:6 75:6 0");
}

TEST(HostPipes, ANonBlockingInputWaitsForItsBytes) {
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  // The keys come well after the child has started reading; however late,
  // they must be read rather than taken for the end of the input.
  ssize_t written = 0;
  std::thread typist([&] {
    std::this_thread::sleep_for(200ms);
    written = write(in[1], "kq", 2);
    close(in[1]);
  });
  const PipeRun run = RunOnPipes(
      [&] {
        close(in[1]);
        dup2(in[0], STDIN_FILENO);
        fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        EchoKeyCodes();
      },
      "");
  typist.join();
  close(in[0]);
  EXPECT_EQ(written, 2);
  EXPECT_TRUE(ExitedWith(run.status, 0)) << run.status;
  EXPECT_EQ(run.output, "107 113 \n");
}

TEST(HostPipes, KeyWaitingNeverBlocksOnAnOpenPipe) {
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  const PipeRun run = RunOnPipes(
      [&] {
        close(in[1]);
        dup2(in[0], STDIN_FILENO); // a pipe whose writer stays open and silent
        const bool waiting = platform::KeyWaiting();
        std::_Exit(waiting || platform::InputEnded() ? 1 : 0);
      },
      "");
  close(in[0]);
  close(in[1]);
  EXPECT_TRUE(ExitedWith(run.status, 0)) << run.status;
}

} // namespace
