// fight_input.cpp: the fight layer's touch and key handlers. In a one-player
// game touches are hit-tested against the display layer's action buttons and
// direction images; keys drive player 1 (and the second player's fighter)
// in both modes, and reach the pause, back and partner-command calls.
#include <array>
#include <optional>
#include <vector>

#include "engine/input/input_dispatcher.h"
#include "engine/input/key_codes.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane {
namespace {

using eng::KeyCode;
using eng::letterKey;
using TouchType = eng::TouchEventType;

// Key handlers receive plain integer codes.
constexpr int key(KeyCode k) {
  return static_cast<int>(k);
}
constexpr int letter(char upper) {
  return key(letterKey(upper));
}
constexpr int digit(int n) {
  return key(eng::digitKey(n));
}

enum class Direction { Left, Right, Up, Down, None };

struct DirectionImage {
  int tag;
  bool* flag;
  const char* released;
  const char* pressed;
};

const std::array<DirectionImage, 4>& directionImages() {
  static const std::array<DirectionImage, 4> images = {{
      {hud::kLeftArrow, &leftEndless, "images/buttons/leftButtonUp.png",
       "images/buttons/leftButtonDown.png"},
      {hud::kRightArrow, &rightEndless, "images/buttons/rightButtonUp.png",
       "images/buttons/rightButtonDown.png"},
      {hud::kUpArrow, &upEndless, "images/buttons/upButtonUp.png",
       "images/buttons/upButtonDown.png"},
      {hud::kDownArrow, &downEndless, "images/buttons/downButtonUp.png",
       "images/buttons/downButtonDown.png"},
  }};
  return images;
}

void showImage(int tag, const char* picture) {
  if (!_hudEndless) return;
  if (auto* sprite = dynamic_cast<eng::Sprite*>(_hudEndless->getChildByTag(tag)))
    sprite->setTexture(eng::TextureCache::get().addImage(picture).get());
}

// Holds one direction (or none): its flag set and image pressed, the others clear.
void setDirection(Direction dir) {
  const auto& images = directionImages();
  for (size_t i = 0; i < images.size(); ++i) {
    const bool on = static_cast<size_t>(dir) == i;
    *images[i].flag = on;
    showImage(images[i].tag, on ? images[i].pressed : images[i].released);
  }
}

// Clears one held direction when its key comes up.
void releaseDirection(Direction dir) {
  const DirectionImage& image = directionImages()[static_cast<size_t>(dir)];
  *image.flag = false;
  showImage(image.tag, image.released);
}

enum class Action { Punch, Kick, Power, Jump };

// Shows the action's button selected and the other three normal, then calls
// the display layer's handler for it.
void pressAction(Action action) {
  EndlessGameHud* h = _hudEndless;
  if (!h) return;
  eng::MenuItemImage* buttons[] = {h->punchButton.get(), h->kickButton.get(), h->powerButton.get(),
                                   h->jumpButton.get()};
  for (size_t i = 0; i < 4; ++i)
    if (buttons[i]) {
      if (static_cast<size_t>(action) == i)
        buttons[i]->selected();
      else
        buttons[i]->unselected();
    }
  switch (action) {
    case Action::Punch:
      h->punchCall(nullptr);
      break;
    case Action::Kick:
      h->kickCall(nullptr);
      break;
    case Action::Power:
      h->powerCall(nullptr);
      break;
    case Action::Jump:
      h->jumpCall(nullptr);
      break;
  }
}

bool hits(const eng::Node* node, eng::Vec2 windowPoint) {
  if (!node || !node->getParent()) return false;
  return node->getBoundingBox().contains(node->getParent()->convertToNodeSpace(windowPoint));
}

// Step 1 of a touch: the first action button under it.
void pressActionUnder(eng::Vec2 at) {
  EndlessGameHud* h = _hudEndless;
  if (hits(h->punchButton.get(), at))
    pressAction(Action::Punch);
  else if (hits(h->kickButton.get(), at))
    pressAction(Action::Kick);
  else if (hits(h->powerButton.get(), at))
    pressAction(Action::Power);
  else if (hits(h->jumpButton.get(), at))
    pressAction(Action::Jump);
  else if (hits(h->blockButton.get(), at))
    for (auto* b :
         {h->punchButton.get(), h->kickButton.get(), h->powerButton.get(), h->jumpButton.get()})
      if (b) b->unselected();
}

// The direction image under a touch, or None.
Direction directionUnder(eng::Vec2 at) {
  const auto& images = directionImages();
  for (size_t i = 0; i < images.size(); ++i)
    if (hits(_hudEndless->getChildByTag(images[i].tag), at)) return static_cast<Direction>(i);
  return Direction::None;
}

// Highlights pad button `tag` of a two-player pad and clears the other three.
void highlightPad(eng::Layer* pad, int tag) {
  if (!pad) return;
  for (int t : {hud::kPadDown, hud::kPadUp, hud::kPadLeft, hud::kPadRight})
    if (auto* b = dynamic_cast<eng::TouchButton*>(pad->getChildByTag(t)))
      b->setHighlighted(t == tag);
}

void clearPadHighlight(eng::Layer* pad, int tag) {
  if (!pad) return;
  if (auto* b = dynamic_cast<eng::TouchButton*>(pad->getChildByTag(tag))) b->setHighlighted(false);
}

}  // namespace

// --- touches ----------------------------------------------------------------------------

// Touches steer player 1 only in a one-player game, while the fight runs.
eng::Node* EndlessFightScene::touchableFighter() const {
  if (gameOverCheckEndless || gamePauseEndless || totalPlayersPlaying == 0 || !_hudEndless)
    return nullptr;
  return getChildByTag(node::kPlayer1);
}

void EndlessFightScene::prefetchPadPictures() {
  for (const DirectionImage& image : directionImages())
    eng::TextureCache::get().prefetch(image.pressed);
}

void EndlessFightScene::onTouchesBegan(const std::vector<eng::Touch>& touches) {
  for (const eng::Touch& t : touches) {
    eng::Node* fighter = touchableFighter();
    if (!fighter) return;
    pressActionUnder(t.location);
    const Direction dir = directionUnder(t.location);
    steerByDirectionImage(fighter, dir == Direction::None ? -1 : static_cast<int>(dir));
  }
}

void EndlessFightScene::onTouchesMoved(const std::vector<eng::Touch>& touches) {
  for (const eng::Touch& t : touches) {
    eng::Node* fighter = touchableFighter();
    if (!fighter) return;
    const Direction dir = directionUnder(t.location);
    steerByDirectionImage(fighter, dir == Direction::None ? -1 : static_cast<int>(dir));
  }
}

void EndlessFightScene::onTouchesEnded(const std::vector<eng::Touch>& touches) {
  for (const eng::Touch& t : touches) {
    eng::Node* fighter = touchableFighter();
    if (!fighter) {
      // A finger lifted while paused or over lets its arrow go all the same,
      // or the fighter would walk on alone once the fight resumes.
      if (totalPlayersPlaying != 0 && _hudEndless) setDirection(Direction::None);
      return;
    }
    pressActionUnder(t.location);
    const Direction dir = directionUnder(t.location);
    // Ending on a walking arrow takes one more step, then everything is let go.
    if (dir == Direction::Left)
      makeFighterWalkReverse(fighter);
    else if (dir == Direction::Right)
      makeFighterWalk(fighter);
    setDirection(Direction::None);
  }
}

// Step 2 of a touch: left and right start a step at once; up and down are
// started by the walking loop from the held flag.
void EndlessFightScene::steerByDirectionImage(eng::Node* fighter, int direction) {
  const auto dir = direction < 0 ? Direction::None : static_cast<Direction>(direction);
  if (dir == Direction::Left)
    makeFighterWalkReverse(fighter);
  else if (dir == Direction::Right)
    makeFighterWalk(fighter);
  setDirection(dir);
}

// --- keys -------------------------------------------------------------------------------

void EndlessFightScene::onKeyPressed(int code) {
  EndlessGameHud* h = _hudEndless;
  if (!h) return;
  handleCommandKey(code);
  if (gameOverCheckEndless) {
    if (code == letter('F'))
      h->onButtonFightBackReleased(nullptr, TouchType::Ended);
    else if (code == letter('G'))
      h->backCall(nullptr);
  }
  if (levelValue == 7 && code == key(KeyCode::Space)) h->nextCall(nullptr);
  if (gameOverCheckEndless || gamePauseEndless) return;
  if (eng::Node* fighter = getChildByTag(node::kPlayer1)) playerOneKey(fighter, code);
  if (partnerOnStage()) playerTwoKey(code);
}

// Keys that work in any state: partner commands and pause.
void EndlessFightScene::handleCommandKey(int code) {
  EndlessGameHud* h = _hudEndless;
  switch (code) {
    case key(KeyCode::Ctrl):
      h->cmdCall(nullptr);
      break;
    case digit(1):
      h->comeHERE(nullptr);
      break;
    case digit(2):
      h->followME(nullptr);
      break;
    case digit(3):
      h->helpME(nullptr);
      break;
    case digit(4):
      h->usePOWERS(nullptr);
      break;
    case digit(5):
      h->stormATTACK(nullptr);
      break;
    case key(KeyCode::Escape):
    case letter('R'):
    case key(KeyCode::Backspace):
    case key(KeyCode::PadStart):  // a pad's Start
      // The open save-me offer is answered by its own buttons only, and a
      // fight that is over has no pause.
      if (!h->pauseKeysIdle()) h->pauseCall(nullptr);
      break;
    case letter('B'):
      if (gamePauseEndless) h->backCall(nullptr);
      break;
    default:
      break;
  }
}

namespace {

using PadListener = void (EndlessGameHud::*)(eng::Node*, TouchType);
constexpr int kNoPadButton = 0;

// Player 1's fight keys: what each does in a one-player game (a walking step,
// a held direction or an action) and in a two-player game (a pad listener,
// and the pad button it highlights).
struct PlayerOneKey {
  int code;
  int step;  // -1 walk back, +1 walk, 0 none (one player)
  Direction direction;
  std::optional<Action> action;
  PadListener listener;
  int padButton;
};

const std::array<PlayerOneKey, 8>& playerOneKeys() {
  static const std::array<PlayerOneKey, 8> keys = {{
      {letter('A'), -1, Direction::Left, {}, &EndlessGameHud::leftPlayer1, hud::kPadLeft},
      {letter('D'), 1, Direction::Right, {}, &EndlessGameHud::rightPlayer1, hud::kPadRight},
      {letter('W'), 0, Direction::Up, {}, &EndlessGameHud::upPlayer1, hud::kPadUp},
      {letter('S'), 0, Direction::Down, {}, &EndlessGameHud::downPlayer1, hud::kPadDown},
      {letter('V'), 0, Direction::None, Action::Punch, &EndlessGameHud::punchPlayer1, kNoPadButton},
      {letter('B'), 0, Direction::None, Action::Kick, &EndlessGameHud::kickPlayer1, kNoPadButton},
      {letter('N'), 0, Direction::None, Action::Jump, &EndlessGameHud::jumpPlayer1, kNoPadButton},
      {key(KeyCode::Space), 0, Direction::None, Action::Power, &EndlessGameHud::powerPlayer1,
       kNoPadButton},
  }};
  return keys;
}

// The second player's keys. Its pad is turned a quarter turn, so each arrow
// key presses the pad button that lies in the arrow's direction on screen;
// the arrows send a move (type 1), the actions a release (type 2).
struct PlayerTwoKey {
  int code;
  PadListener listener;
  TouchType type;
  int padButton;
};

const std::array<PlayerTwoKey, 8>& playerTwoKeys() {
  static const std::array<PlayerTwoKey, 8> keys = {{
      {letter('L'), &EndlessGameHud::kickPlayer2, TouchType::Ended, kNoPadButton},
      {letter('P'), &EndlessGameHud::punchPlayer2, TouchType::Ended, kNoPadButton},
      {key(KeyCode::Period), &EndlessGameHud::jumpPlayer2, TouchType::Ended, kNoPadButton},
      {letter('K'), &EndlessGameHud::powerPlayer2, TouchType::Ended, kNoPadButton},
      {key(KeyCode::LeftArrow), &EndlessGameHud::upPlayer2, TouchType::Moved, hud::kPadUp},
      {key(KeyCode::RightArrow), &EndlessGameHud::downPlayer2, TouchType::Moved, hud::kPadDown},
      {key(KeyCode::UpArrow), &EndlessGameHud::rightPlayer2, TouchType::Moved, hud::kPadRight},
      {key(KeyCode::DownArrow), &EndlessGameHud::leftPlayer2, TouchType::Moved, hud::kPadLeft},
  }};
  return keys;
}

}  // namespace

void EndlessFightScene::playerOneKey(eng::Node* fighter, int code) {
  EndlessGameHud* h = _hudEndless;
  for (const PlayerOneKey& k : playerOneKeys()) {
    if (k.code != code) continue;
    if (totalPlayersPlaying == 0) {
      (h->*k.listener)(nullptr, TouchType::Ended);
      if (k.padButton != kNoPadButton) highlightPad(h->player1ControlLayer.get(), k.padButton);
    } else if (k.action) {
      pressAction(*k.action);
    } else {
      if (k.step < 0) makeFighterWalkReverse(fighter);
      if (k.step > 0) makeFighterWalk(fighter);
      setDirection(k.direction);
    }
    return;
  }
}

void EndlessFightScene::playerTwoKey(int code) {
  EndlessGameHud* h = _hudEndless;
  for (const PlayerTwoKey& k : playerTwoKeys()) {
    if (k.code != code) continue;
    (h->*k.listener)(nullptr, k.type);
    if (k.padButton != kNoPadButton) highlightPad(h->player2ControlLayer.get(), k.padButton);
    return;
  }
}

// A release lets its direction go in every state: a key that comes up while
// paused or after the game is over no longer holds anything once play goes on.
void EndlessFightScene::onKeyReleased(int code) {
  EndlessGameHud* h = _hudEndless;
  if (!h) return;
  const auto released = static_cast<KeyCode>(code);
  if (totalPlayersPlaying != 0) {
    if (released == letterKey('S'))
      releaseDirection(Direction::Down);
    else if (released == letterKey('W'))
      releaseDirection(Direction::Up);
    else if (released == letterKey('A'))
      releaseDirection(Direction::Left);
    else if (released == letterKey('D'))
      releaseDirection(Direction::Right);
    return;
  }
  if (partnerOnStage()) {
    eng::Layer* pad = h->player2ControlLayer.get();
    if (released == KeyCode::RightArrow)
      clearPadHighlight(pad, hud::kPadDown);
    else if (released == KeyCode::LeftArrow)
      clearPadHighlight(pad, hud::kPadUp);
    else if (released == KeyCode::UpArrow)
      clearPadHighlight(pad, hud::kPadRight);
    else if (released == KeyCode::DownArrow)
      clearPadHighlight(pad, hud::kPadLeft);
  }
  if (getChildByTag(node::kPlayer1)) {
    eng::Layer* pad = h->player1ControlLayer.get();
    if (released == letterKey('S'))
      clearPadHighlight(pad, hud::kPadDown);
    else if (released == letterKey('W'))
      clearPadHighlight(pad, hud::kPadUp);
    else if (released == letterKey('A'))
      clearPadHighlight(pad, hud::kPadLeft);
    else if (released == letterKey('D'))
      clearPadHighlight(pad, hud::kPadRight);
  }
}

}  // namespace zorvane
