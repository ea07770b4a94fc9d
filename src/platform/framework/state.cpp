/*
 * Maps each type to one type-erased shared value under a single mutex; lookups hand out a
 * shared_ptr copy, so a value in use survives clearing.
 */
#include "platform/framework/state.h"

#include <map>
#include <mutex>

namespace corvane::platform {
namespace {

struct Registry {
  std::mutex m;
  // Stored as void, yet the pointer keeps T's deleter; the typeid(T) key makes the cast back in
  // state<T>() valid.
  std::map<std::type_index, std::shared_ptr<void>> values;
};

Registry& registry() {
  static Registry* r = new Registry;  // outlives detached threads at exit
  return *r;
}

}  // namespace

namespace detail {

bool manage_any(std::type_index type, std::shared_ptr<void> value) {
  auto& r = registry();
  std::lock_guard lock(r.m);
  return r.values.emplace(type, std::move(value)).second;
}

std::shared_ptr<void> state_any(std::type_index type) {
  auto& r = registry();
  std::lock_guard lock(r.m);
  auto it = r.values.find(type);
  return it == r.values.end() ? nullptr : it->second;
}

}  // namespace detail

void clear_managed_state() {
  auto& r = registry();
  std::lock_guard lock(r.m);
  r.values.clear();
}

}  // namespace corvane::platform
