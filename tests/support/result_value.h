// Results in tests: the value of a Result for tests that look only at what
// was read, and the comparison of an error with the one expected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/error.h"

// The value, or an empty one (a null pointer) when the operation failed.
template <class T>
T ValueOrNone(Result<T>&& result) {
  return result ? std::move(*result) : T{};
}

inline const char* KindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Open:
      return "Open";
    case ErrorKind::Read:
      return "Read";
    case ErrorKind::Write:
      return "Write";
    case ErrorKind::Format:
      return "Format";
    case ErrorKind::Syntax:
      return "Syntax";
  }
  return "?";
}

// Success when the result failed with that kind, file and message (and,
// when given, that faulty line).
template <class T>
::testing::AssertionResult FailedWith(const Result<T>& result, ErrorKind kind,
                                      const std::string& file, const std::string& message,
                                      const std::string& faultyLine = "") {
  if (result) return ::testing::AssertionFailure() << "the operation succeeded";
  const Error& e = result.error();
  if (e.kind == kind && e.file == file && e.message == message && e.faultyLine == faultyLine)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << KindName(e.kind) << " '" << e.file << "': '"
                                       << e.message << "' line '" << e.faultyLine << "'";
}
