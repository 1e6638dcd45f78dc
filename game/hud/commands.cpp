// commands.cpp: player 1's five short orders to the partners. The command
// panel slides in and out; an order sets one of five game-wide flags that the
// brains read, shows a speech picture above player 1, and expires by chance on
// the fight layer's 2 s timer.
// Depends on the display layer, the fight layer and the sound engine.
#include <array>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/random.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/hud/hud_layout.h"

namespace zorvane {
namespace {

enum class Order { ComeHere, FollowMe, HelpMe, UsePowers, StormAttack };

struct OrderInfo {
  bool* flag;
  const char* picture;
};

const std::array<OrderInfo, 5>& orders() {
  static const std::array<OrderInfo, 5> table = {{
      {&comeHere, "images/messages/ComeHere.png"},
      {&followMe, "images/messages/FollowMe.png"},
      {&helpMe, "images/messages/HelpMe.png"},
      {&usePower, "images/messages/UsePowers.png"},
      {&stormAttack, "images/messages/StormAttack.png"},
  }};
  return table;
}

void playOnce(const char* path) {
  eng::SoundEngine::get().playEffect(path);
}

// The picture just above player 1's head; it lives 4 s whatever the order does.
void showSpeech(eng::Node& fighter, const char* picture) {
  fighter.removeChildByTag(ui::kCommandPicture);
  const eng::Size c = fighter.getContentSize();
  auto speech = eng::Sprite::create(picture);
  EndlessGameHud::resizeNode(speech.get(), c.width, 0.9f * c.width);
  speech->setPosition(c.width / 2, c.height + hud::boxOf(*speech).height / 2);
  speech->runAction(eng::Sequence::create(
      {eng::DelayTime::create(2), eng::FadeOut::create(2), eng::RemoveSelf::create()}));
  fighter.addChild(speech.get(), 2, ui::kCommandPicture);
}

}  // namespace

void EndlessGameHud::cmdCall(eng::Node*) {
  if (gameOverCheckEndless || fighterHealth <= 0) return;
  if (showMessagePanel) {
    showMessagePanel = false;
    hideMsgPanel();
    playOnce("sounds/repo1.mp3");
  } else {
    showMessagePanel = true;
    showMsgPanel();
    playOnce("sounds/repo2.mp3");
  }
}

void EndlessGameHud::showMsgPanel() {
  slideCommandPanel(0);
}

void EndlessGameHud::hideMsgPanel() {
  slideCommandPanel(-hud::screen().W);
}

void EndlessGameHud::slideCommandPanel(float x) {
  if (eng::Node* panel = getChildByTag(hud::kCommandPanel))
    panel->runAction(eng::EaseIn::create(eng::MoveTo::create(0.5, {x, 0}), 0.5f));
}

void EndlessGameHud::giveOrder(int order) {
  const auto& table = orders();
  for (size_t i = 0; i < table.size(); ++i) *table[i].flag = static_cast<int>(i) == order;
  messageCounter = 0;
  showMessagePanel = false;
  hideMsgPanel();
  eng::Node* fighter =
      currentFightLayer ? currentFightLayer->getChildByTag(node::kPlayer1) : nullptr;
  if (!fighter) return;  // the order stands without a picture
  showSpeech(*fighter, table[static_cast<size_t>(order)].picture);
  playOnce("sounds/caught.mp3");
}

void EndlessGameHud::comeHERE(eng::Node*) {
  giveOrder(static_cast<int>(Order::ComeHere));
}
void EndlessGameHud::followME(eng::Node*) {
  giveOrder(static_cast<int>(Order::FollowMe));
}
void EndlessGameHud::helpME(eng::Node*) {
  giveOrder(static_cast<int>(Order::HelpMe));
}
void EndlessGameHud::usePOWERS(eng::Node*) {
  giveOrder(static_cast<int>(Order::UsePowers));
}
void EndlessGameHud::stormATTACK(eng::Node*) {
  giveOrder(static_cast<int>(Order::StormAttack));
}

// An order expires when a draw from its range falls below the ticks it has
// lasted; the flags are tested in a fixed order and the first expiry ends it.
void EndlessFightScene::popMessage(float) {
  if (!comeHere && !followMe && !helpMe && !usePower && !stormAttack) return;
  const int n = ++messageCounter;
  struct Expiry {
    bool* flag;
    int low, high;
  };
  const Expiry tests[] = {{&comeHere, 1, 3},
                          {&usePower, 1, 3},
                          {&helpMe, 2, 4},
                          {&stormAttack, 7, 12},
                          {&followMe, 3, 5}};
  for (const Expiry& e : tests) {
    if (!*e.flag || eng::random().intRange(e.low, e.high) >= n) continue;
    comeHere = followMe = helpMe = usePower = stormAttack = false;
    messageCounter = 0;
    return;
  }
}

}  // namespace zorvane
