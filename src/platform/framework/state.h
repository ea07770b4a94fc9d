#pragma once
// Managed state: one shared value per type, registered once and looked up
// by commands from any thread.

#include <memory>
#include <typeindex>

namespace corvane::platform {

namespace detail {
bool manage_any(std::type_index type, std::shared_ptr<void> value);
std::shared_ptr<void> state_any(std::type_index type);
}  // namespace detail

// Registers `value` under T; when T is already registered the old value
// stays and false is answered.
template <class T>
bool manage(std::shared_ptr<T> value) {
  return detail::manage_any(typeid(T), std::move(value));
}

// The value registered under T, or null.
template <class T>
std::shared_ptr<T> state() {
  return std::static_pointer_cast<T>(detail::state_any(typeid(T)));
}

// Forgets every registration (tests).
void clear_managed_state();

}  // namespace corvane::platform
