// move_steps.h: what player 1's moves and the record-driven fighters' moves
// share: the street limits, where a walking step or a jump may go, and the
// action pieces both kinds of mover build from (walking cycle, strike-box
// window, kick trail, jump movement, strike sounds). The limit rules are pure
// functions of positions and sizes so they can be checked without a fight.
#pragma once

#include <functional>

#include "engine/core/geometry.h"
#include "engine/core/node.h"

namespace eng {
class Animation;
}

namespace zorvane::moves {

// The four walking directions: right, back (left), up the street, down towards the viewer.
enum class Step { Right, Left, Up, Down };

// The street's limits in fight-layer coordinates.
struct Street {
  float right;      // (level + 0.5) visible widths from the origin
  float stepLeft;   // 8 % of the visible width: a step to the left may start right of it
  float reachLeft;  // 5 % of the visible width: no move carries a fighter left of it
  float top;        // 70 % of the visible height
  float bottom;     // the visible origin
};

Street streetFor(int level, eng::Vec2 origin, eng::Size visible);
// The limits of the current level on the director's visible rectangle.
Street streetNow();

// Position and on-screen box of a fighter, the inputs of every limit rule.
struct Place {
  eng::Vec2 pos;
  eng::Size box;
};
Place placeOf(const eng::Node& fighter);

// Whether a walking step in `dir` may start from `at`.
bool stepAllowed(Step dir, const Street& street, const Place& at);
// The movement of one walking step; `turned` shortens a sideways step to a third.
eng::Vec2 stepOffset(Step dir, const Street& street, const Place& at, bool turned);
// Turns the fighter to the side the step faces; true when it had to turn round.
bool turnFor(Step dir, eng::Node& fighter);

// A jump: one arc by `offset` of `height`, or, when the arc would leave the
// street, two straight half moves ending exactly at the limit.
struct JumpPlan {
  bool singleArc;
  eng::Vec2 offset;  // whole horizontal travel
  float height;
};
JumpPlan planJump(const Street& street, const Place& at, bool facingLeft, float distance,
                  float height);
// The movement action of a jump lasting `duration`.
eng::Ref<eng::Action> jumpMovement(const JumpPlan& plan, double duration);

// A running step with every part that would leave the street set to 0. A
// fighter shoved off the street keeps the parts that bring it back towards
// it (otherwise no step could, and a fight could never end).
eng::Vec2 limitRunStep(const Street& street, const Place& at, eng::Vec2 step);
// The same for a fighter its steps have left in place again and again (its
// target right across the street, nearer than a stride, each step across
// passing the top or bottom): a part that would pass the top or bottom
// stops on it, so the two can meet.
eng::Vec2 limitStalledRunStep(const Street& street, const Place& at, eng::Vec2 step);

// "<node name><word>" from the animation cache, or null.
eng::Animation* fighterAnimation(const eng::Node& fighter, const char* word);
// The same animation with its frames in reverse order.
eng::Ref<eng::Animation> reversed(const eng::Animation& animation);

using NodeCall = std::function<void(eng::Node*)>;

// Starts one walking step: the walk cycle (backwards for left and down), a
// pause of a sixth of it and `cycleEnd`, repeated for ever, beside one
// movement by `offset` over the cycle's animation. Both carry `tag`.
void runWalkingStep(eng::Node& fighter, eng::Animation& walk, Step dir, eng::Vec2 offset,
                    const NodeCall& cycleEnd, int tag);
// Plays `animation` once, pauses `pause`, then `end`; carries `tag`.
void runMoveSequence(eng::Node& fighter, eng::Animation& animation, double pause,
                     const NodeCall& end, int tag);

// Places the strike box `boxTag` (a child of the fighter) and opens it for
// the second half of a move lasting `duration`. Facing right its x is the
// content width plus `reach` box widths, facing left minus `leftReach` box
// widths; its height is `heightShare` of the content height.
void openStrikeWindow(eng::Node& fighter, int boxTag, float reach, float leftReach,
                      float heightShare, double duration);

// Who kicks: player 1 and the record-driven fighters place two of the trails differently.
enum class Kicker { Player1, Record };
// Adds the kick trail of the fighter's name (none for "girl" and "darkjon") at
// z order 5. An endless emitter stops when the kick of length `kickLength`
// ends; every trail leaves once its last particle has gone.
void addKickTrail(eng::Node& fighter, Kicker kicker, double kickLength);

// The punch and kick sounds (by the fighter's name) and the jump's.
void playPunchSound(const eng::Node& fighter);
void playKickSound(const eng::Node& fighter);
void playJumpSound();

// How long a move's follow-up pause lasts: a sixth of its animation.
inline double sixthOf(double d) {
  return d / 6;
}

}  // namespace zorvane::moves

namespace zorvane {
class EndlessFightScene;
// Runs a record fighter's repeating brain under the brain-loop tag: the
// opponent thinks every `villainPeriod` seconds, anyone else every 0.3 s.
void startBrainLoop(EndlessFightScene& layer, eng::Node& fighter, double villainPeriod = 0.05);
}  // namespace zorvane
