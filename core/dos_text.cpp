/*
 * Splits a DOS text stream into lines and takes quoted arguments out of a line. Next scans the
 * bytes from start_ to end_ and calls Fill when they run out, so a line may span blocks. Once
 * ended_ is set, by Ctrl-Z or an empty read, Next yields nothing more.
 */
#include "core/dos_text.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kCarriageReturn = 0x0D;
constexpr char kLineFeed = 0x0A;
constexpr char kEndOfFileMark = 0x1A; // Ctrl-Z
} // namespace

bool DosLineReader::Fill() {
  if (ended_) return false;
  if (block_.empty()) block_.resize(kBlock);
  start_ = 0;
  end_ = std::fread(block_.data(), 1, block_.size(), file_);
  if (end_ == 0) ended_ = true;
  return end_ != 0;
}

bool DosLineReader::Next(std::string& line) {
  line.clear();
  bool found = false; // a character or a line end taken
  while (!ended_ && (start_ < end_ || Fill())) {
    const char* const begin = block_.data() + start_;
    const size_t available = end_ - start_;
    // Kept across calls, since the LF may open the next block.
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (*begin == kLineFeed) {
        ++start_;
        continue;
      }
    }
    const void* const cr = std::memchr(begin, kCarriageReturn, available);
    const size_t upTo =
        cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - begin) : available;
    // Searched only before the CR, so a Ctrl-Z in a later line doesn't end this one.
    const void* const mark = std::memchr(begin, kEndOfFileMark, upTo);
    const size_t taken =
        mark != nullptr ? static_cast<size_t>(static_cast<const char*>(mark) - begin) : upTo;
    if (taken != 0) found = true;
    // Characters past the limit are dropped but still consumed, so they don't turn into another
    // line.
    if (line.size() < kMaxTextLine) line.append(begin, std::min(taken, kMaxTextLine - line.size()));
    if (mark != nullptr) {
      ended_ = true;
      return found;
    }
    start_ += taken;
    if (cr != nullptr) {
      ++start_;
      skipLineFeed_ = true;
      return true;
    }
  }
  return found;
}

Result<bool> ReadQuotedArgument(std::string_view file, const std::string& line, size_t& position,
                                std::string& argument) {
  argument.clear();
  while (position < line.size() && (line[position] == ' ' || line[position] == '\t')) ++position;
  if (EndsArguments(line, position)) return false;
  if (line[position] != '"') return SyntaxError(file, line, "Arguments must start with '\"'.");
  ++position;
  const size_t closing = line.find('"', position);
  if (closing == std::string::npos) {
    position = line.size();
    return SyntaxError(file, line, "Arguments must end with '\"'.");
  }
  argument.assign(line, position, closing - position);
  // Left on the closing quote: for "a" from 0 it ends at 2, and the caller must step past it
  // before the next call.
  position = closing;
  return true;
}
