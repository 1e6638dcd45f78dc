// fight_input.cpp: the fight layer's touch and key handlers. In a one-player
// game touches are hit-tested against the display layer's action buttons and
// direction images; keys drive player 1 (and the second player's fighter)
// in both modes, and reach the pause, back and partner-command calls.
#include <array>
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
    if (!fighter) return;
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
      h->pauseCall(nullptr);
      break;
    case letter('B'):
      if (gamePauseEndless) h->backCall(nullptr);
      break;
    default:
      break;
  }
}

void EndlessFightScene::playerOneKey(eng::Node* fighter, int code) {
  EndlessGameHud* h = _hudEndless;
  const bool onePlayer = totalPlayersPlaying != 0;
  eng::Layer* pad = h->player1ControlLayer.get();
  switch (code) {
    case letter('A'):
      if (onePlayer)
        makeFighterWalkReverse(fighter), setDirection(Direction::Left);
      else
        h->leftPlayer1(nullptr, TouchType::Ended), highlightPad(pad, hud::kPadLeft);
      break;
    case letter('D'):
      if (onePlayer)
        makeFighterWalk(fighter), setDirection(Direction::Right);
      else
        h->rightPlayer1(nullptr, TouchType::Ended), highlightPad(pad, hud::kPadRight);
      break;
    case letter('W'):
      if (onePlayer)
        setDirection(Direction::Up);
      else
        h->upPlayer1(nullptr, TouchType::Ended), highlightPad(pad, hud::kPadUp);
      break;
    case letter('S'):
      if (onePlayer)
        setDirection(Direction::Down);
      else
        h->downPlayer1(nullptr, TouchType::Ended), highlightPad(pad, hud::kPadDown);
      break;
    case letter('V'):
      if (onePlayer)
        pressAction(Action::Punch);
      else
        h->punchPlayer1(nullptr, TouchType::Ended);
      break;
    case letter('B'):
      if (onePlayer)
        pressAction(Action::Kick);
      else
        h->kickPlayer1(nullptr, TouchType::Ended);
      break;
    case letter('N'):
      if (onePlayer)
        pressAction(Action::Jump);
      else
        h->jumpPlayer1(nullptr, TouchType::Ended);
      break;
    case key(KeyCode::Space):
      if (onePlayer)
        pressAction(Action::Power);
      else
        h->powerPlayer1(nullptr, TouchType::Ended);
      break;
    default:
      break;
  }
}

// The second pad is turned a quarter turn, so each arrow key presses the pad
// button that lies in the arrow's direction on screen.
void EndlessFightScene::playerTwoKey(int code) {
  EndlessGameHud* h = _hudEndless;
  eng::Layer* pad = h->player2ControlLayer.get();
  switch (code) {
    case letter('L'):
      h->kickPlayer2(nullptr, TouchType::Ended);
      break;
    case letter('P'):
      h->punchPlayer2(nullptr, TouchType::Ended);
      break;
    case key(KeyCode::Period):
      h->jumpPlayer2(nullptr, TouchType::Ended);
      break;
    case letter('K'):
      h->powerPlayer2(nullptr, TouchType::Ended);
      break;
    case key(KeyCode::LeftArrow):
      h->upPlayer2(nullptr, TouchType::Moved), highlightPad(pad, hud::kPadUp);
      break;
    case key(KeyCode::RightArrow):
      h->downPlayer2(nullptr, TouchType::Moved), highlightPad(pad, hud::kPadDown);
      break;
    case key(KeyCode::UpArrow):
      h->rightPlayer2(nullptr, TouchType::Moved), highlightPad(pad, hud::kPadRight);
      break;
    case key(KeyCode::DownArrow):
      h->leftPlayer2(nullptr, TouchType::Moved), highlightPad(pad, hud::kPadLeft);
      break;
    default:
      break;
  }
}

void EndlessFightScene::onKeyReleased(int code) {
  EndlessGameHud* h = _hudEndless;
  if (!h || gameOverCheckEndless || gamePauseEndless) return;
  const auto released = static_cast<KeyCode>(code);
  if (totalPlayersPlaying != 0) {
    if (!getChildByTag(node::kPlayer1)) return;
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
