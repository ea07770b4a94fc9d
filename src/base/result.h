#pragma once
// A value or an error text: what every platform operation and most of the
// program's own operations answer (the error text travels to the page as is).

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace corvane {

template <class T>
struct Result {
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

}  // namespace corvane
