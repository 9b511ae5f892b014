// What went wrong, as a value.
//
// Design notes:
// - The reading and writing operations below the shell return an Error
//   instead of printing it: the shell prints `faultyLine` (when set) and then
//   `message`, exactly the console lines the program has always shown, and
//   other programs compose their own reasons from `file` and `systemError`.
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
  // The console line, as the shell prints it. Only the Open, Read and Write
  // lines name the file; the shell prints that name as file text.
  std::string message;
  std::string faultyLine; // printed before `message` when not empty
  int systemError = 0;    // errno of the failing call; 0 when the contents are at fault
};

// The program's three file error lines: "Error opening file 'NAME'." and so on.
inline Error OpenError(std::string_view file, int systemError = 0) {
  return {ErrorKind::Open,
          std::string(file),
          "Error opening file '" + std::string(file) + "'.",
          {},
          systemError};
}
inline Error ReadError(std::string_view file, int systemError = 0) {
  return {ErrorKind::Read,
          std::string(file),
          "Error reading from file '" + std::string(file) + "'.",
          {},
          systemError};
}
inline Error WriteError(std::string_view file, int systemError = 0) {
  return {ErrorKind::Write,
          std::string(file),
          "Error writing to file '" + std::string(file) + "'.",
          {},
          systemError};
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
