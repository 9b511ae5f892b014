// A small tmpfs mounted for one test, to meet a real full disk. Mounting
// needs root; elsewhere `mounted()` is false and the test skips.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace small_disk {

class SmallDisk {
 public:
  // Mounts a tmpfs of `bytes` at `path` (made if missing).
  SmallDisk(const std::string& path, size_t bytes) : path_(path) {
    std::filesystem::create_directories(path_);
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

  // Fills the disk with the file `name` up to its last byte, then gives
  // back about `freeBytes` (in whole pages), so that exactly that much is
  // left for the next writer.
  bool FillLeaving(const std::string& name, size_t freeBytes) const {
    const std::string file = path_ + "/" + name;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'f');
    off_t size = 0;
    for (;;) {
      const ssize_t written = ::write(fd, block.data(), block.size());
      if (written <= 0) break;
      size += written;
    }
    const off_t keep =
        size > static_cast<off_t>(freeBytes) ? size - static_cast<off_t>(freeBytes) : 0;
    const bool ok = ::ftruncate(fd, keep) == 0;
    return ::close(fd) == 0 && ok;
  }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string why_;
};

} // namespace small_disk

// Skips the test when no small disk could be mounted (not root).
#define SKIP_UNLESS_MOUNTED(disk)                                                              \
  if (!(disk).mounted())                                                                       \
  GTEST_SKIP() << "needs root to mount a small tmpfs for the full-disk case (" << (disk).why() \
               << ")"
