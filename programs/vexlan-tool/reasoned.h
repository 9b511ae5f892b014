// A value, or the one line that says why there is none.
//
// Design notes:
// - The tool's own readings (its input files, JSON levels, Tiled maps)
//   fail with a reason in the tool's words ("cannot be read (...)", "the
//   name is longer than 23 characters") that no Error kind stands for, so
//   they return this instead of an optional and a string to fill.
// - The reason is given as Why{...}, so that a Reasoned<std::string> tells
//   a value from a reason.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vexlan_tool {

struct Why {
  std::string text;
};

template <class T>
class [[nodiscard]] Reasoned {
 public:
  Reasoned(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Reasoned(Why reason) : state_(std::in_place_index<1>, std::move(reason.text)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Why there is no value; only when !ok().
  const std::string& reason() const { return std::get<1>(state_); }

 private:
  std::variant<T, std::string> state_;
};

} // namespace vexlan_tool
