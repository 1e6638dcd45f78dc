// walking.cpp: the two timers that keep the street in order. The walking
// loop (every 0.02 s) turns held direction controls into walking steps of
// player 1, keeps the shadows of player 1 and the opponent on the ground and
// steers the camera target; the positions timer (every 0.1 s) orders the
// drawing by height on the street, records the cannon aim point, steers the
// camera while player 1 is down and ends the fight when player 1's side is gone.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/platform/bridge.h"

namespace zorvane {
namespace {

// Share of the visible width within which the camera target leaves player 1 alone.
constexpr float kCameraSlack = 0.3f;

float bottomOf(const eng::Node& n) {
  return n.getPositionY() - n.getBoundingBox().size.height / 2;
}

// The mean of two positions as the camera table takes it: of their magnitudes.
float meanOf(float a, float b) {
  return (std::fabs(a) + std::fabs(b)) / 2;
}

bool isPlayerSideTag(int tag) {
  return tag == node::kPlayer1 || node::isPartner(tag);
}

// Starts the step the held direction asks for; left wins over right, right
// over up, up over down.
void walkFromHeldDirection(EndlessFightScene& layer, eng::Node* p) {
  const bool free = !walkingEndless && fighterIdleEndless;
  if (leftEndless) {
    if (free) layer.makeFighterWalkReverse(p);
  } else if (rightEndless) {
    if (free) layer.makeFighterWalk(p);
  } else if (upEndless) {
    if (fighterIdleEndless) layer.makeFighterUp(p);
  } else if (downEndless && fighterIdleEndless) {
    layer.makeFighterDown(p);
  }
}

// During a jump the shadow follows only sideways, so it stays on the ground.
void keepShadowUnder(const EndlessFightScene& layer, const eng::Node& p) {
  eng::Node* shadow = layer.getChildByTag(node::kPlayer1Shadow);
  if (!shadow) return;
  if (fighterJumpingEndless)
    shadow->setPositionX(p.getPositionX());
  else
    shadow->setPosition(p.getPositionX(), bottomOf(p));
}

// Where the camera target should go for player 1 at `p` (and the second
// player at `q` in a two-player game).
eng::Vec2 cameraPointFor(const eng::Node& p, const eng::Node* q) {
  const eng::Size vs = eng::Director::get().getVisibleSize();
  const eng::Vec2 o = eng::Director::get().getVisibleOrigin();
  const float y0 = originalCameraYValue;
  const float px = p.getPositionX(), py = p.getPositionY();
  const bool high = py >= y0 + vs.height * 0.2f;
  const float level = static_cast<float>(levelValue);
  if (px < y0 || px > o.x + vs.width * (level + 0.2f)) {
    if (q) return {meanOf(px, q->getPositionX()), y0};
    const float x = px < y0 ? o.x + vs.width * 0.48f : o.x + vs.width * level;
    return {x, high ? py : y0};
  }
  if (q) return {meanOf(px, q->getPositionX()), high ? meanOf(py, q->getPositionY()) : y0};
  return {px, high ? py : y0};
}

void steerCameraTarget(const EndlessFightScene& layer, const eng::Node& p) {
  eng::Node* k = layer.getChildByTag(node::kCameraTarget);
  if (!k || k->getNumberOfRunningActions() > 0) return;
  const eng::Size vs = eng::Director::get().getVisibleSize();
  const float px = p.getPositionX();
  const bool near = px >= k->getPositionX() - kCameraSlack * vs.width &&
                    px <= k->getPositionX() + kCameraSlack * vs.width;
  if (near && p.getPositionY() == originalCameraYValue + vs.height * 0.05f) return;
  if (fighterJumpingEndless) return;
  const eng::Node* q = totalPlayersPlaying == 0 ? layer.partnerOnStage() : nullptr;
  k->runAction(eng::EaseIn::create(eng::MoveTo::create(0.5, cameraPointFor(p, q)), 1));
}

// While player 1 is down the camera keeps the first player-side fighter in view.
void followWhilePlayerOneIsDown(const EndlessFightScene& layer, const eng::Node& f) {
  if (!_hudEndless || _hudEndless->fighterHealth > 0) return;
  eng::Node* k = layer.getChildByTag(node::kCameraTarget);
  if (!k || k->getNumberOfRunningActions() > 0) return;
  const eng::Size vs = eng::Director::get().getVisibleSize();
  const eng::Vec2 o = eng::Director::get().getVisibleOrigin();
  const float x = f.getPositionX();
  if (std::fabs(x - k->getPositionX()) <= kCameraSlack * vs.width) return;
  const float level = static_cast<float>(levelValue);
  const float toX = x < o.x + vs.width * 0.5f              ? o.x + vs.width * 0.48f
                    : x <= o.x + vs.width * (level + 0.2f) ? x
                                                           : o.x + vs.width * level;
  k->runAction(eng::MoveTo::create(1, {toX, originalCameraYValue}));
}

}  // namespace

void EndlessFightScene::repeatWalking(float) {
  if (gameOverCheckEndless) return;
  if (eng::Node* p = getChildByTag(node::kPlayer1)) {
    walkFromHeldDirection(*this, p);
    keepShadowUnder(*this, *p);
    steerCameraTarget(*this, *p);
  }
  if (eng::Node* e = getChildByTag(node::kVillain))
    if (eng::Node* shadow = getChildByTag(node::kVillainShadow))
      shadow->setPosition(e->getPositionX(), bottomOf(*e));
}

void EndlessFightScene::updatePositions(float) {
  if (gameOverCheckEndless) return;
  // Lower on the street is drawn later; a stable sort keeps equal bottoms in order.
  depthOrder_.clear();
  for (const auto& child : getChildren()) depthOrder_.push_back({bottomOf(*child), child.get()});
  std::stable_sort(depthOrder_.begin(), depthOrder_.end(),
                   [](const DepthKey& a, const DepthKey& b) { return a.bottom > b.bottom; });
  int counted = 0;
  int z = 5;
  for (const DepthKey& key : depthOrder_) {
    eng::Node* n = key.node;
    n->setLocalZOrder(z++);
    if (!isPlayerSideTag(n->getTag())) continue;
    aimX = n->getPositionX();
    aimY = n->getPositionY();
    if (counted++ == 0) followWhilePlayerOneIsDown(*this, *n);
  }
  depthOrder_.clear();
  for (int tag = node::kFirstBackgroundTile; tag <= node::kLastBackgroundTile; ++tag)
    if (eng::Node* tile = getChildByTag(tag)) tile->setLocalZOrder(0);
  if (extraTile_) extraTile_->setLocalZOrder(0);
  eng::Node* right = getChildByTag(node::kRightBarrier);
  eng::Node* left = getChildByTag(node::kLeftBarrier);
  if (right && left) {
    right->setLocalZOrder(0);
    left->setLocalZOrder(0);
  }
  if (counted == 0) endFightForLostSide();
}

void EndlessFightScene::endFightForLostSide() {
  gameOverCheckEndless = true;
  if (_hudEndless && _hudEndless->gameOverLayer)
    _hudEndless->showEndPanel(*_hudEndless->gameOverLayer);
  showAd("abc");
}

}  // namespace zorvane
