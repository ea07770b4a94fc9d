/*
 * Checks the store that keeps one shared object per type, looked up by type alone.
 */
#include <gtest/gtest.h>

#include "platform/framework/state.h"

namespace corvane::platform {
namespace {

struct Db {
  int id;
};
struct Other {
  std::string name;
};

TEST(ManagedState, OnePerTypeFirstOneStays) {
  // The store outlives a single test, so it is emptied at both ends.
  clear_managed_state();
  EXPECT_EQ(state<Db>(), nullptr);
  auto first = std::make_shared<Db>(Db{1});
  EXPECT_TRUE(manage(first));
  // A second Db is refused and the first stays.
  EXPECT_FALSE(manage(std::make_shared<Db>(Db{2})));
  EXPECT_EQ(state<Db>()->id, 1);
  EXPECT_EQ(state<Other>(), nullptr);
  EXPECT_TRUE(manage(std::make_shared<Other>(Other{"x"})));
  EXPECT_EQ(state<Other>()->name, "x");
  clear_managed_state();
  EXPECT_EQ(state<Db>(), nullptr);
}

}  // namespace
}  // namespace corvane::platform
