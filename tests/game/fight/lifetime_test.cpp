// What a fight leaves behind once the next one has replaced it: nothing. The
// fight layer, the display layer and their scene are released as soon as the
// scene leaves, however much input their listeners have heard, and the heap
// does not grow from one fight to the next, over hundreds of them.
#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/input/input_dispatcher.h"
#include "fight_fixture.h"
#include "game/hud/endless_game_hud.h"
#include "game/state/game_state.h"

// Provided by the address sanitizer's runtime when it is linked in.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace zorvane::testing {
namespace {

// Bytes the program has allocated and not yet freed.
size_t heapInUse() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  return mallinfo2().uordblks;
}

class FightLifetime : public FightFixture {
 protected:
  // One fight as a player sees it: walk, punch, kick, tap the controls, let
  // enemies and partners arrive; then the next fight replaces the scene.
  void playOneFight(int round) {
    const TeamList& team = *onePlayerTeam("ryu");
    std::vector<const char*> list(team.begin(), team.begin() + 5);
    list.push_back(nullptr);
    auto next =
        EndlessFightScene::scene(list.data(), "ryu", 1 + round % 4, 1, 0, 0, 1 + round % 7, 2);
    eng::Director::get().replaceScene(next.get());
    eng::Director::get().step();  // the replacement takes effect
    scene = next;
    fights.emplace_back(currentFightLayer);
    huds.emplace_back(_hudEndless);
    scenes.emplace_back(next.get());

    auto& input = eng::InputDispatcher::get();
    for (char letter : {'D', 'V', 'B'}) {
      const eng::KeyCode key = eng::letterKey(letter);
      input.queueKey(key, true);
      runSeconds(0.2);
      input.queueKey(key, false);
    }
    input.queueTouch(eng::TouchPhase::Began, 1, {kW * 0.1f, kH * 0.1f});
    runSeconds(0.1);
    input.queueTouch(eng::TouchPhase::Ended, 1, {kW * 0.1f, kH * 0.1f});
    runSeconds(2.5);
  }

  template <class T>
  static long alive(const std::vector<eng::WeakRef<T>>& refs) {
    return std::count_if(refs.begin(), refs.end(), [](const auto& r) { return !r.expired(); });
  }

  std::vector<eng::WeakRef<EndlessFightScene>> fights;
  std::vector<eng::WeakRef<EndlessGameHud>> huds;
  std::vector<eng::WeakRef<eng::Scene>> scenes;
};

TEST_F(FightLifetime, AReplacedFightIsReleasedAtOnce) {
  startOnePlayer();
  fights.emplace_back(currentFightLayer);
  for (int round = 0; round < 50; ++round) {
    playOneFight(round);
    // Only the running fight is alive; every earlier one is gone.
    ASSERT_EQ(alive(fights), 1) << "after fight " << round + 1;
    ASSERT_EQ(alive(huds), 1) << "after fight " << round + 1;
    ASSERT_EQ(alive(scenes), 1) << "after fight " << round + 1;
  }
  EXPECT_FALSE(fights.back().expired());
}

// Two hundred fights in one process, as a long run plays them: the heap
// measured after the same kind of fight (stage and difficulty come round
// every 28 fights) stays within 2 MB. Sound calls are recorded, as in every
// test, so a record that kept them all would show here too.
TEST_F(FightLifetime, TheHeapStaysFlatOverTwoHundredFights) {
  constexpr int kCycle = 28, kFights = 200;
  startOnePlayer();
  // The first round of fights fills the caches that outlive a fight
  // (animations, frames, pictures of every stage).
  for (int round = 0; round < kCycle; ++round) playOneFight(round);
  scenes.clear();
  fights.clear();
  huds.clear();
  std::vector<size_t> samples;
  for (int round = kCycle; round < kFights; ++round) {
    playOneFight(round);
    if (round % kCycle == 0) samples.push_back(heapInUse());
  }
  ASSERT_GE(samples.size(), 5u);
  EXPECT_TRUE(eng::SoundEngine::get().isRecording());
  const size_t highest = *std::max_element(samples.begin(), samples.end());
  // A fight that stayed in memory costs far more than this; 170 of them, or
  // every sound they played, would add megabytes.
  const size_t allowance = 2 * 1024 * 1024;
  EXPECT_LT(highest - samples.front(), allowance)
      << "after fight " << 2 * kCycle << ": " << samples.front() << " bytes, highest " << highest;
}

}  // namespace
}  // namespace zorvane::testing
