// The world's fingerprint: known FNV-1a values, its printed form, that it
// follows the world (same world, same hash; one changed global, another), and
// that the hash taken as the world is written is the hash of the dump's text.
#include "game/record/world_dump.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "game/record/json_hash.h"
#include "game/state/game_state.h"
#include "tests/game/fight/fight_fixture.h"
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

// The hash of the dump's compact text, as the hash was once computed.
uint64_t textHash() {
  using json = nlohmann::ordered_json;
  return fnv1a64(dumpWorld().dump(-1, ' ', false, json::error_handler_t::replace));
}

// Values whose text is easy to get wrong, one document each, against the
// library's own compact text.
TEST(JsonHashWriter, HashesTheLibrarysCompactText) {
  using json = nlohmann::ordered_json;
  const double doubles[] = {0.0,
                            -0.0,
                            1.0,
                            -1.5,
                            0.1,
                            1e-5,
                            1e-4,
                            123456789012345.0,
                            1e15,
                            1e16,
                            1e21,
                            1e-300,
                            5e-324,
                            1.0 / 3,
                            2e22,
                            double(0.1f),
                            -7e9,
                            65536.0,
                            1.5e300,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  for (const double x : doubles) {
    JsonHashWriter w;
    w.beginArray();
    w.number(x);
    w.endArray();
    EXPECT_EQ(w.hash(), fnv1a64(json::array({x}).dump())) << x << " " << json::array({x}).dump();
  }
  const std::string texts[] = {"",         "plain",    "quote \" and \\ back", "tab\there",
                               "line\n",   "\x01\x1f", "caf\xc3\xa9",          "bad \xff byte",
                               "del \x7f", "\xe2\x82"};
  for (const std::string& s : texts) {
    JsonHashWriter w;
    w.beginObject();
    w.key(s);
    w.text(s);
    w.endObject();
    const std::string text =
        json::object({{s, s}}).dump(-1, ' ', false, json::error_handler_t::replace);
    EXPECT_EQ(w.hash(), fnv1a64(text)) << text;
  }
  JsonHashWriter w;  // nesting, empty containers, integers at their limits
  w.beginObject();
  w.key("a");
  w.beginArray();
  w.beginArray();
  w.endArray();
  w.beginObject();
  w.endObject();
  w.integer(std::numeric_limits<int64_t>::min());
  w.unsignedInteger(std::numeric_limits<uint64_t>::max());
  w.boolean(false);
  w.null();
  w.endArray();
  w.key("b");
  w.integer(0);
  w.endObject();
  const json doc = {{"a",
                     {json::array(), json::object(), std::numeric_limits<int64_t>::min(),
                      std::numeric_limits<uint64_t>::max(), false, nullptr}},
                    {"b", 0}};
  EXPECT_EQ(w.hash(), fnv1a64(doc.dump()));
}

using StateHashOfAFight = testing::FightFixture;

// A fight at several moments (children, timers, records, the display layer),
// with a child whose name needs escaping and one off the map.
TEST_F(StateHashOfAFight, IsTheHashOfTheDumpText) {
  EXPECT_EQ(stateHash(), textHash()) << "before any scene";
  startOnePlayer(3, 4);
  EXPECT_EQ(stateHash(), textHash()) << "built";
  for (int second = 0; second < 12; second += 3) {
    runSeconds(3);
    EXPECT_EQ(stateHash(), textHash()) << "after " << second + 3 << " s";
  }
  auto odd = eng::Node::create();
  odd->setName("caf\xc3\xa9 \"x\"\t\xff");
  odd->setPosition({std::nanf(""), -0.0f});
  currentFightLayer->addChild(odd.get());
  EXPECT_EQ(stateHash(), textHash()) << "odd child";
}

}  // namespace
}  // namespace zorvane
