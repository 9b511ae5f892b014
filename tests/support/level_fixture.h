// Fixtures for the level tests: level files assembled byte by byte, plane
// shapes, and a child process that runs code under a file size limit.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_pack.h"
#include "platform/script.h"
#include "tests/support/test_support.h"

namespace level_fixture {

using testing_support::PutU16;
using testing_support::PutU32;

// Every level test starts from fresh program state in an empty directory of
// its own.
class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ResetAll(); }
  testing_support::TempDir dir_;
};

struct FixtureLevel {
  std::string name; // stored in 24 bytes, zero padded
  int32_t flags = 0;
  uint32_t tag = 0x4344;
  uint32_t reserved = 0;
  std::vector<uint8_t> data[3]; // the packed planes, as stored
  bool used = true;             // false: an empty slot
};

inline std::vector<uint8_t> Header(const char* magic = "RTL") {
  std::vector<uint8_t> out(magic, magic + 3);
  out.push_back(0);
  PutU32(out, 0x101);
  return out;
}

// A level file: the header, one slot per level (the rest empty), then the
// levels' planes back to back in slot order.
inline std::vector<uint8_t> BuildLevelFile(const std::vector<FixtureLevel>& levels,
                                           const char* magic = "RTL") {
  std::vector<uint8_t> out = Header(magic);
  std::vector<uint8_t> data;
  uint32_t offset = kLevelDataStart;
  for (size_t n = 0; n < kLevelSlots; ++n) {
    if (n >= levels.size() || !levels[n].used) {
      out.insert(out.end(), 64, 0);
      continue;
    }
    const FixtureLevel& level = levels[n];
    PutU32(out, 1);
    PutU32(out, level.reserved);
    PutU32(out, level.tag);
    PutU32(out, static_cast<uint32_t>(level.flags));
    uint32_t planeOffset = offset;
    for (const auto& plane : level.data) {
      PutU32(out, planeOffset);
      planeOffset += static_cast<uint32_t>(plane.size());
    }
    for (const auto& plane : level.data) PutU32(out, static_cast<uint32_t>(plane.size()));
    for (size_t i = 0; i < 24; ++i)
      out.push_back(i < level.name.size() ? static_cast<uint8_t>(level.name[i]) : 0);
    for (const auto& plane : level.data) data.insert(data.end(), plane.begin(), plane.end());
    offset = planeOffset;
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A level file like BuildLevelFile's, but with each level's planes stored
// in the order that `orders[n]` gives (plane numbers, walls 0, sprites 1,
// info 2) and `gap` bytes of 0xEE before each plane; every slot points at its
// planes where they lie.
inline std::vector<uint8_t> BuildLevelFileStoring(const std::vector<FixtureLevel>& levels,
                                                  const std::vector<std::array<int, 3>>& orders,
                                                  size_t gap = 0) {
  std::vector<uint8_t> out = BuildLevelFile(levels);
  out.resize(kLevelDataStart);
  for (size_t n = 0; n < levels.size(); ++n) {
    for (const int plane : orders[n]) {
      out.insert(out.end(), gap, 0xEE);
      const size_t offset = out.size();
      const std::vector<uint8_t>& data = levels[n].data[static_cast<size_t>(plane)];
      out.insert(out.end(), data.begin(), data.end());
      const size_t field = 8 + 64 * n + 16 + 4 * static_cast<size_t>(plane);
      for (size_t i = 0; i < 4; ++i) out[field + i] = static_cast<uint8_t>(offset >> (8 * i));
    }
  }
  return out;
}

// A level whose three "packed planes" are distinct recognisable bytes; the
// Built command copies them without looking inside.
inline FixtureLevel MarkedLevel(const std::string& name, uint8_t mark, int32_t flags = 7) {
  FixtureLevel level;
  level.name = name;
  level.flags = flags;
  level.reserved = 0xA0A00000u + mark;
  level.tag = 0x4D4B;
  for (size_t p = 0; p < 3; ++p) {
    for (size_t i = 0; i < 2 * (p + 1) + mark % 5; ++i) {
      level.data[p].push_back(static_cast<uint8_t>(mark * 16 + p * 4 + i));
    }
  }
  return level;
}

// A level whose planes are each one run: every walls cell `wall`, every
// sprites cell `sprite`, info all 0; packed as a save packs them.
inline FixtureLevel UniformLevel(const std::string& name, uint16_t wall, int32_t flags = 3,
                                 uint32_t reserved = 0, uint16_t tag = 0x4344,
                                 uint16_t sprite = 0) {
  FixtureLevel level;
  level.name = name;
  level.flags = flags;
  level.reserved = reserved;
  level.tag = tag;
  const uint16_t values[3] = {wall, sprite, 0};
  for (size_t p = 0; p < 3; ++p) {
    PutU16(level.data[p], tag);
    PutU16(level.data[p], 16384);
    PutU16(level.data[p], values[p]);
  }
  return level;
}

// An empty slot in a list of levels for BuildLevelFile.
inline FixtureLevel EmptySlot() {
  FixtureLevel level;
  level.used = false;
  return level;
}

inline uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

inline std::unique_ptr<Plane> PlaneOf(const std::function<uint16_t(int)>& cell) {
  auto plane = NewPlane();
  for (int i = 0; i < kPlaneCells; ++i) plane->cells[static_cast<size_t>(i)] = cell(i);
  return plane;
}

// Every entry of the current directory, for checking that no temporary file
// was left behind.
inline std::vector<std::string> DirectoryEntries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Removes the numbered backups NAME.~N~ that saves left in the current
// directory, so that a case of a table starts with none.
inline void RemoveBackups() {
  for (const std::string& name : DirectoryEntries()) {
    if (name.ends_with("~") && name.find(".~") != std::string::npos) std::filesystem::remove(name);
  }
}

// While it lives, a change waits for another program's lock for
// milliseconds instead of seconds before it says so and gives up; the usual
// waits come back afterwards.
class ShortLockWaits {
 public:
  ShortLockWaits() : saved_(ChangeLockWaits()) {
    ChangeLockWaits() = {std::chrono::milliseconds{20}, std::chrono::milliseconds{60}};
  }
  ~ShortLockWaits() { ChangeLockWaits() = saved_; }
  ShortLockWaits(const ShortLockWaits&) = delete;
  ShortLockWaits& operator=(const ShortLockWaits&) = delete;

 private:
  LockWaits saved_;
};

// Runs `body` in a child process, after `limit` has set that process's
// limits, and returns the child's console transcript. `finished` tells
// whether the child ran to its end.
inline std::string RunInChild(const std::function<void()>& limit, const std::function<void()>& body,
                              bool& finished) {
  int channel[2];
  finished = false;
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    limit();
    body();
    const std::string& text = script::Transcript();
    const bool sent =
        ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 1); // no destructors: the test's directory belongs to the parent
  }
  ::close(channel[1]);
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return text;
}

// RunInChild with files that may not grow beyond `limit` bytes (SIGXFSZ
// ignored, so a write beyond it fails with EFBIG).
inline std::string RunWithFileSizeLimit(rlim_t limit, const std::function<void()>& body,
                                        bool& finished) {
  return RunInChild(
      [limit] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
      },
      body, finished);
}

// RunInChild with at most `extra` bytes of address space beyond what the
// process maps already, so that a large allocation fails there.
inline std::string RunWithLittleMemory(uint64_t extra, const std::function<void()>& body,
                                       bool& finished) {
  return RunInChild(
      [extra] {
        uint64_t mappedKib = 0;
        if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
          char line[128];
          while (std::fgets(line, sizeof line, status) != nullptr) {
            unsigned long long kib = 0;
            if (std::sscanf(line, "VmSize: %llu kB", &kib) == 1) mappedKib = kib;
          }
          std::fclose(status);
        }
        const rlim_t limit = mappedKib * 1024 + extra;
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_AS, &rl);
      },
      body, finished);
}

} // namespace level_fixture
