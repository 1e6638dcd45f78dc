// moves.cpp: player 1's moves. Each plays one animation from the cache on
// the fighter, with a timed movement beside it when the move travels, and
// ends in makeFighterIdle.
#include <string>

#include "engine/core/actions.h"
#include "engine/media/animation_cache.h"
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

namespace {
// The cached animation "<node name><word>", or null.
eng::Animation* fighterAnimation(const eng::Node* fighter, const char* word) {
  return eng::AnimationCache::get().getAnimation(fighter->getName() + word);
}
}  // namespace

void EndlessFightScene::makeFighterIdle(eng::Node* fighter) {
  if (gameOverCheckEndless || !fighter) return;
  if (walkingEndless && (leftEndless || rightEndless)) {
    // Mid-walk: the walk cycle keeps playing until the walking loop starts the next step.
    walkingEndless = false;
    fighterIdleEndless = true;
    fighterJumpingEndless = false;
    return;
  }
  fighterIdleEndless = true;
  walkingEndless = false;
  fighterJumpingEndless = false;
  fighter->stopAllActions();
  if (eng::Animation* idle = fighterAnimation(fighter, "idle"))
    fighter->runAction(eng::RepeatForever::create(eng::Animate::create(idle)));
}

}  // namespace zorvane
