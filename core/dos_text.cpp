#include "core/dos_text.h"

namespace {
constexpr int kCarriageReturn = 0x0D;
constexpr int kLineFeed = 0x0A;
constexpr int kEndOfFileMark = 0x1A; // Ctrl-Z
} // namespace

int DosLineReader::Get() {
  if (ended_) return EOF;
  int c = pending_;
  pending_ = EOF;
  if (c == EOF) c = std::getc(file_);
  if (c == EOF || c == kEndOfFileMark) {
    ended_ = true;
    return EOF;
  }
  return c;
}

bool DosLineReader::Next(std::string& line) {
  line.clear();
  int c = Get();
  if (c == EOF) return false;
  for (; c != EOF && c != kCarriageReturn; c = Get()) {
    if (line.size() < kMaxTextLine) line.push_back(static_cast<char>(c));
  }
  if (c == kCarriageReturn) {
    c = Get();
    if (c != kLineFeed && c != EOF) pending_ = c;
  }
  return true;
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
  position = closing;
  return true;
}
