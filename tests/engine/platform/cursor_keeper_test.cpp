// When the mouse cursor shows: always out of play; in a windowed fight until
// the mouse rests for two seconds, again as soon as it moves; never in a
// fullscreen fight.
#include "engine/platform/cursor_keeper.h"

#include <gtest/gtest.h>

namespace eng::test {
namespace {

TEST(CursorKeeper, HidesInPlayAfterTwoStillSecondsAndAlwaysInFullscreenPlay) {
  struct Step {
    const char* what;
    bool moved;  // the mouse moved before this step
    double seconds;
    bool inPlay, fullscreen;
    bool shown;
  };
  const Step steps[] = {
      {"a menu, however long the mouse rests", false, 30, false, false, true},
      {"a fight starts after a still menu", false, 0, true, false, false},
      {"the mouse moves in the fight", true, 0, true, false, true},
      {"1.9 s still", false, 1.9, true, false, true},
      {"2 s still", false, 0.1, true, false, false},
      {"the fight pauses: its panel needs the pointer", false, 0, false, false, true},
      {"back in play, still still", false, 0, true, false, false},
      {"fullscreen play, the mouse moving", true, 0, true, true, false},
      {"fullscreen menu", false, 0, false, true, true},
      {"windowed play again, the mouse moved just now", true, 0.5, true, false, true},
  };
  CursorKeeper keeper;
  for (const Step& s : steps) {
    if (s.moved) keeper.mouseMoved();
    EXPECT_EQ(keeper.update(s.seconds, s.inPlay, s.fullscreen), s.shown) << s.what;
  }
}

}  // namespace
}  // namespace eng::test
