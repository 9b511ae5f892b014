// What went wrong, as a value.
//
// Design notes:
// - The reading and writing operations below the shell return an Error
//   instead of printing it. Each kind's console line is composed here and
//   nowhere else (ConsoleLineOf): the shell prints `faultyLine` (when set)
//   and then that line, with the file name printed as file text; other
//   programs word their own reasons from `kind`, `file` and `systemError`
//   and take the line from here where they show the editor's words.
// - Result<T> holds a value or an Error, never both; Result<void> is the
//   outcome of an operation that yields nothing. Both are plain values: no
//   exceptions, no output, no global state.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

enum class ErrorKind {
  Open,   // the file could not be opened (or is no regular file)
  Read,   // a read failed or the contents are damaged
  Write,  // a write failed
  Format, // the contents are of another kind or version
  Syntax, // a line of a text file is faulty
};

struct Error {
  ErrorKind kind = ErrorKind::Read;
  std::string file; // the file concerned; empty when none
  // The console line (ConsoleLineOf(*this) as one text). Only the Open,
  // Read and Write lines name the file.
  std::string message;
  std::string faultyLine; // printed before `message` when not empty
  int systemError = 0;    // errno of the failing call; 0 when the contents are at fault
};

// An error's console line in three parts: the file name, when the line
// names one, stands between `lead` and `tail`, so that a printer can show
// it as file text. The Open, Read and Write lines are "Error opening file
// 'NAME'." and so on; the Format and Syntax lines are their `message`.
struct ConsoleLine {
  std::string_view lead;
  std::string_view file;
  std::string_view tail;
};

inline ConsoleLine ConsoleLineOf(ErrorKind kind, std::string_view file, std::string_view message) {
  switch (kind) {
    case ErrorKind::Open:
      return {"Error opening file '", file, "'."};
    case ErrorKind::Read:
      return {"Error reading from file '", file, "'."};
    case ErrorKind::Write:
      return {"Error writing to file '", file, "'."};
    case ErrorKind::Format:
    case ErrorKind::Syntax:
      break;
  }
  return {message, {}, {}};
}
inline ConsoleLine ConsoleLineOf(const Error& error) {
  return ConsoleLineOf(error.kind, error.file, error.message);
}

namespace error_detail {
inline Error FileError(ErrorKind kind, std::string_view file, int systemError) {
  const ConsoleLine line = ConsoleLineOf(kind, file, {});
  std::string message;
  message.reserve(line.lead.size() + line.file.size() + line.tail.size());
  message.append(line.lead).append(line.file).append(line.tail);
  return {kind, std::string(file), std::move(message), {}, systemError};
}
} // namespace error_detail

inline Error OpenError(std::string_view file, int systemError = 0) {
  return error_detail::FileError(ErrorKind::Open, file, systemError);
}
inline Error ReadError(std::string_view file, int systemError = 0) {
  return error_detail::FileError(ErrorKind::Read, file, systemError);
}
inline Error WriteError(std::string_view file, int systemError = 0) {
  return error_detail::FileError(ErrorKind::Write, file, systemError);
}
// A file whose contents are not what it should hold; `message` is the line
// shown ("Invalid file format.", "Invalid version.").
inline Error FormatError(std::string_view file, std::string_view message) {
  return {ErrorKind::Format, std::string(file), std::string(message), {}, 0};
}
// A faulty line of a text file: the line as read, then the message.
inline Error SyntaxError(std::string_view file, std::string_view line, std::string_view message) {
  return {ErrorKind::Syntax, std::string(file), std::string(message), std::string(line), 0};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};
