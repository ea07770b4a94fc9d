#pragma once
// A value or an error text: what every platform operation and most of the
// program's own operations answer (the error text travels to the page as is).
// Both are [[nodiscard]]: a dropped result is a failure nobody hears of.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace corvane {

template <class T>
struct [[nodiscard]] Result {
  std::optional<T> value;
  std::string error;

  static Result ok(T v) { return Result{std::move(v), {}}; }
  static Result fail(std::string e) { return Result{std::nullopt, std::move(e)}; }
  explicit operator bool() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

// Success without a value, or an error text.
using Status = Result<std::monostate>;
inline Status ok_status() { return Status::ok({}); }

// An error text on its way to whichever result the function answers:
// `return fail("text");` in a function answering a Result<T> or a Status.
struct [[nodiscard]] Failure {
  std::string error;

  template <class T>
  operator Result<T>() && {
    return Result<T>::fail(std::move(error));
  }
  template <class T>
  operator Result<T>() const& {
    return Result<T>::fail(error);
  }
};
inline Failure fail(std::string error) { return Failure{std::move(error)}; }

}  // namespace corvane
