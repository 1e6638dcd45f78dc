// The world's fingerprint: known FNV-1a values, its printed form, and that it
// follows the world (same world, same hash; one changed global, another).
#include "game/app/world_dump.h"

#include "game/app/game_state.h"
#include "tests/game/headless_world.h"

namespace zorvane {
namespace {

TEST(StateHash, Fnv1aKnownValuesAndPrintedForm) {
  EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ull);
  EXPECT_EQ(formatStateHash(0xaf63dc4c8601ec8cull), "af63dc4c8601ec8c");
  EXPECT_EQ(formatStateHash(1), "0000000000000001");
}

TEST(StateHash, FollowsTheWorld) {
  testing::startHeadlessWorld();
  const uint64_t first = stateHash();
  EXPECT_EQ(stateHash(), first);
  const int saved = levelValue;
  levelValue = saved + 1;
  EXPECT_NE(stateHash(), first);
  levelValue = saved;
  EXPECT_EQ(stateHash(), first);
  testing::stopHeadlessWorld();
}

}  // namespace
}  // namespace zorvane
