// The animation library: every key, frame count and duration, at Brutal and
// at the other difficulties, and the lines the loaders print.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/media/animation_cache.h"
#include "fight_fixture.h"

namespace zorvane::testing {
namespace {

struct AnimationRow {
  const char* suffix;  // after the fighter identifier
  size_t frames;
  // Seconds for the whole animation, not per frame: power takes 0.6 s over 6 frames, or 0.1 s
  // each, and 0.96 s at Brutal, or 0.16 s each.
  double duration;  // below Brutal
  double brutal;
};

// Brutal does not simply speed everything up. Punch and jump get shorter, power and kick get
// longer, and the rest keep their times.
const AnimationRow kFighterRows[] = {
    {"idle", 4, 0.48, 0.48},       {"walk", 5, 0.225, 0.225}, {"power", 6, 0.6, 0.96},
    {"powerQuick", 6, 0.24, 0.24}, {"kick", 3, 0.15, 0.18},   {"punch", 2, 0.12, 0.08},
    {"jump", 5, 0.5, 0.375},       {"powerhit", 4, 1.6, 1.6}, {"kickhit", 3, 0.3, 0.3},
    {"lost", 1, 0.2, 0.2},
};

struct EnemyRow {
  const char* key;
  size_t frames;
  double duration;
};

const EnemyRow kEnemyRows[] = {
    {"banditRun", 10, 0.8},   {"banditIdle", 4, 0.4},     {"banditHit", 4, 0.32},
    {"banditGotHit", 3, 0.3}, {"banditGotDead", 3, 0.45}, {"banditPower", 3, 1.2},
    {"copRun", 10, 0.8},      {"copIdle", 4, 0.4},        {"copHit", 4, 0.32},
    {"copGotHit", 3, 0.3},    {"copGotDead", 3, 0.45},
};

using AnimationLibrary = FightFixture;

TEST_F(AnimationLibrary, FighterDurationsByDifficulty) {
  // Difficulty 4 is Brutal; 1 and 3 must both give the ordinary durations.
  for (int difficulty : {1, 3, 4}) {
    startOnePlayer(1, difficulty);
    for (const char* id : {"ryu", "girl", "ryuevil", "krio", "darkjon"}) {
      for (const AnimationRow& row : kFighterRows) {
        const std::string key = std::string(id) + row.suffix;
        const eng::Animation* a = eng::AnimationCache::get().getAnimation(key);
        ASSERT_NE(a, nullptr) << key;
        EXPECT_EQ(a->getFrames().size(), row.frames) << key;
        EXPECT_EQ(a->getLoops(), 1) << key;
        EXPECT_NEAR(a->getDuration(), difficulty == 4 ? row.brutal : row.duration, 1e-6)
            << key << " at difficulty " << difficulty;
      }
    }
    // Ends this fight before the next difficulty starts its own.
    eng::Director::get().reset();
  }
}

// Enemy rows have a single duration, and it is checked at Brutal, so these times are the ones that
// hold there.
TEST_F(AnimationLibrary, EnemyAnimations) {
  startOnePlayer(1, 4);
  for (const EnemyRow& row : kEnemyRows) {
    const eng::Animation* a = eng::AnimationCache::get().getAnimation(row.key);
    ASSERT_NE(a, nullptr) << row.key;
    EXPECT_EQ(a->getFrames().size(), row.frames) << row.key;
    EXPECT_NEAR(a->getDuration(), row.duration, 1e-6) << row.key;
  }
}

TEST_F(AnimationLibrary, LoadersPrintTheirLines) {
  copyName(player2, "krio");
  arrList.fill(nullptr);  // entries past the end entry would survive from an earlier fight
  startFight({"girl", player2}, 1, 1, 3);
  // Compares whole lines, so the identifier printed alone is not confused with the longer lines
  // that begin with it.
  auto count = [&](const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
  };
  // Both fighters of this fight must be loaded, and each only once, although they come from
  // different slots.
  for (const char* id : {"girl", "krio"}) {
    EXPECT_EQ(count(std::string(id) + "  ..\n"), 1) << id;
    // The walk and the two power loaders print the identifier alone.
    EXPECT_EQ(count(std::string(id) + "\n"), 3) << id;
    EXPECT_EQ(count("Loaded Animation for " + std::string(id) + "\n"), 1) << id;
  }
  // Ryu takes no part in this fight, so his animations must not be loaded.
  EXPECT_EQ(count("Loaded Animation for ryu\n"), 0);
}

}  // namespace
}  // namespace zorvane::testing
