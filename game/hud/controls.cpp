// controls.cpp: the on-screen controls. One player gets five action buttons
// and four arrow pictures straight on the display layer, which the fight
// layer's touch handlers hit-test; two players get a pad each, made of touch
// buttons, the second one turned a quarter turn for the right-hand edge.
// Held pad arrows repeat through isFocusedCheck every 0.08 s.
// Depends on the engine's menu items, touch buttons, sprites and actions.
#include <array>

#include "engine/core/actions.h"
#include "engine/ui/ui_util.h"
#include "game/hud/endless_game_hud.h"
#include "game/hud/hud_layout.h"
#include "game/state/turns.h"

namespace zorvane {
namespace {

constexpr double kArrowRepeat = 0.08;

using PadListener = void (EndlessGameHud::*)(eng::Node*, eng::TouchEventType);

struct PadButton {
  const char* normal;
  const char* pressed;
  PadListener player1;
  PadListener player2;
  int tag;  // arrows only
};

// In the order they are placed: the action row, then the arrows bottom up.
constexpr std::array<PadButton, 8> kPad = {{
    {"images/buttons/punchUp.png", "images/buttons/punchDown.png", &EndlessGameHud::punchPlayer1,
     &EndlessGameHud::punchPlayer2, eng::kNoTag},
    {"images/buttons/kickUp.png", "images/buttons/kickDown.png", &EndlessGameHud::kickPlayer1,
     &EndlessGameHud::kickPlayer2, eng::kNoTag},
    {"images/buttons/jumpUp.png", "images/buttons/jumpDown.png", &EndlessGameHud::jumpPlayer1,
     &EndlessGameHud::jumpPlayer2, eng::kNoTag},
    {"images/buttons/powerUp.png", "images/buttons/powerDown.png", &EndlessGameHud::powerPlayer1,
     &EndlessGameHud::powerPlayer2, eng::kNoTag},
    {"images/buttons/downButtonUp.png", "images/buttons/downButtonDown.png",
     &EndlessGameHud::downPlayer1, &EndlessGameHud::downPlayer2, hud::kPadDown},
    {"images/buttons/leftButtonUp.png", "images/buttons/leftButtonDown.png",
     &EndlessGameHud::leftPlayer1, &EndlessGameHud::leftPlayer2, hud::kPadLeft},
    {"images/buttons/rightButtonUp.png", "images/buttons/rightButtonDown.png",
     &EndlessGameHud::rightPlayer1, &EndlessGameHud::rightPlayer2, hud::kPadRight},
    {"images/buttons/upButtonUp.png", "images/buttons/upButtonDown.png", &EndlessGameHud::upPlayer1,
     &EndlessGameHud::upPlayer2, hud::kPadUp},
}};

// Where pad button i goes, given the buttons placed before it.
eng::Vec2 padPosition(size_t i, const std::array<eng::Node*, 8>& placed, eng::Size size,
                      const hud::Screen& s) {
  auto rightOf = [&](const eng::Node& n, float gap) {
    return n.getPositionX() + hud::boxOf(n).width / 2 + gap + size.width / 2;
  };
  auto above = [&](const eng::Node& n) {
    return n.getPositionY() + hud::boxOf(n).height / 2 + s.H / 100 + size.height / 2;
  };
  const float left = s.ox + size.width / 2;
  const float bottom = s.oy + size.height / 2;
  switch (i) {
    case 0:
      return {left, bottom};  // punch
    case 1:
    case 2:
    case 3:
      return {rightOf(*placed[i - 1], s.W / 100), bottom};  // kick, jump, power
    case 4:
      return {left, above(*placed[0])};  // down
    case 5:
      return {left, above(*placed[4])};  // left
    case 6:
      return {rightOf(*placed[5], s.H / 100), placed[5]->getPositionY()};  // right
    default:
      return {left, above(*placed[5])};  // up
  }
}

}  // namespace

// --- one player -----------------------------------------------------------------------

void EndlessGameHud::onePlayerControls() {
  const hud::Screen s = hud::screen();
  struct Action {
    eng::Ref<eng::MenuItemImage>* member;
    const char* normal;
    const char* pressed;
    float across, up;  // position in button widths from the right edge, heights from the bottom
    int z;
  };
  const std::array<Action, 4> actions = {{
      {&punchButton, "images/buttons/punchUp.png", "images/buttons/punchDown.png", 2.5f, 1.5f, 40},
      {&kickButton, "images/buttons/kickUp.png", "images/buttons/kickDown.png", 1.5f, 2.5f, 41},
      {&jumpButton, "images/buttons/jumpUp.png", "images/buttons/jumpDown.png", 1.5f, 0.5f, 42},
      {&powerButton, "images/buttons/powerUp.png", "images/buttons/powerDown.png", 0.5f, 1.5f, 43},
  }};
  auto makeButton = [&](const char* normal, const char* pressed) {
    auto b = eng::MenuItemImage::create(normal, pressed,
                                        [this](eng::MenuItem* sender) { doNothing(sender); });
    resizeNode(b.get(), 0.15f * s.H, 0.15f * s.H);
    return b;
  };
  for (const Action& a : actions) {
    *a.member = makeButton(a.normal, a.pressed);
    const eng::Size b = hud::boxOf(**a.member);
    (*a.member)->setPosition(s.ox + s.W - a.across * b.width, s.oy + a.up * b.height);
    addChild(a.member->get(), a.z);
  }
  blockButton = makeButton("images/buttons/blockUp.png", "images/buttons/blockDown.png");
  blockButton->setPosition(s.ox + 0.5f * s.W, s.oy + 0.5f * hud::boxOf(*blockButton).height);
  blockButton->setOpacity(0);
  addChild(blockButton.get(), 44);
  onePlayerArrows();
}

// A cross of arrow pictures inside a 0.35 H square in the bottom-left corner.
void EndlessGameHud::onePlayerArrows() {
  const hud::Screen s = hud::screen();
  const float side = 0.12f * s.H, half = side / 2;
  struct Arrow {
    const char* picture;
    int tag;
    float x, y;
  };
  const std::array<Arrow, 4> arrows = {{
      {"images/buttons/leftButtonUp.png", hud::kLeftArrow, s.ox + half, s.oy + 0.175f * s.H},
      {"images/buttons/rightButtonUp.png", hud::kRightArrow, s.ox + 0.35f * s.H - half,
       s.oy + 0.175f * s.H},
      {"images/buttons/upButtonUp.png", hud::kUpArrow, s.ox + 0.175f * s.H,
       s.oy + 0.35f * s.H - half},
      {"images/buttons/downButtonUp.png", hud::kDownArrow, s.ox + 0.175f * s.H, s.oy + half},
  }};
  for (const Arrow& a : arrows) {
    auto sprite = eng::Sprite::create(a.picture);
    resizeNode(sprite.get(), side, side);
    sprite->setPosition(a.x, a.y);
    addChild(sprite.get(), 1, a.tag);
  }
}

// Pictures that only look like buttons; the fight layer hit-tests them.
void EndlessGameHud::doNothing(eng::Node*) {}

// --- two players ------------------------------------------------------------------------

void EndlessGameHud::player1Control() {
  player1ControlLayer = makePad(true);
}

// Turned a quarter turn counter-clockwise about the screen's bottom-right
// corner, so the same arrangement reads upright from the right-hand edge.
// The pad's own positions already hold the visible origin, so the turned
// layer is shifted by it too: at a zero origin this is (W, 0).
void EndlessGameHud::player2Control() {
  const hud::Screen s = hud::screen();
  player2ControlLayer = makePad(false);
  player2ControlLayer->setAnchorPoint({0, 0});
  player2ControlLayer->setPosition(s.ox + s.oy + s.W, s.oy - s.ox);
  player2ControlLayer->setRotation(-90);
}

eng::Ref<eng::Layer> EndlessGameHud::makePad(bool player1) {
  const hud::Screen s = hud::screen();
  auto pad = eng::Layer::create();
  addChild(pad.get(), 50);
  std::array<eng::Node*, 8> placed{};
  for (size_t i = 0; i < kPad.size(); ++i) {
    const PadButton& def = kPad[i];
    auto b = eng::TouchButton::create(def.normal, def.pressed, {});
    resizeNode(b.get(), 0.15f * s.H, 0.15f * s.H);
    b->setPosition(padPosition(i, placed, hud::boxOf(*b), s));
    const PadListener listener = player1 ? def.player1 : def.player2;
    // Online, a pad takes its own player's fingers only.
    b->setTouchFilter(
        [player = player1 ? 1 : 2](const eng::Touch& t) { return padTakes(player, t.source); });
    b->addTouchEventListener([this, listener](eng::Node* sender, eng::TouchEventType t) {
      (this->*listener)(sender, t);
    });
    if (def.tag != eng::kNoTag) {
      b->runAction(eng::RepeatForever::create(eng::Sequence::create(
          {eng::DelayTime::create(kArrowRepeat),
           eng::CallFuncN::create([this](eng::Node* n) { isFocusedCheck(n); })})));
    }
    pad->addChild(b.get(), 0, def.tag);
    placed[i] = b.get();
  }
  return pad;
}

namespace {
constexpr uint8_t kOverBarOpacity = 90;  // of 255: the bar under shows through
}  // namespace

void EndlessGameHud::seeBarThroughPads(const eng::Node& bar) {
  const eng::Rect covered = eng::windowBoxOf(bar);
  for (eng::Layer* pad : {player1ControlLayer.get(), player2ControlLayer.get()}) {
    if (!pad) continue;
    for (const auto& button : pad->getChildren())
      if (eng::windowBoxOf(*button).intersects(covered)) button->setOpacity(kOverBarOpacity);
  }
}

// --- the end of the fight -------------------------------------------------------------

void EndlessGameHud::showEndPanel(eng::Layer& panel) {
  for (eng::MenuItemImage* b : {punchButton.get(), kickButton.get(), powerButton.get(),
                                blockButton.get(), jumpButton.get()})
    if (b) b->setVisible(false);
  for (int tag : {hud::kLeftArrow, hud::kRightArrow, hud::kUpArrow, hud::kDownArrow})
    if (eng::Node* arrow = getChildByTag(tag)) arrow->setVisible(false);
  for (eng::Layer* pad : {player1ControlLayer.get(), player2ControlLayer.get()})
    if (pad) pad->setVisible(false);
  for (int tag : {hud::kMenu, hud::kCommandPanel})
    if (eng::Node* n = getChildByTag(tag)) n->setVisible(false);
  panel.setVisible(true);
}

void EndlessGameHud::isFocusedCheck(eng::Node* button) {
  auto* b = dynamic_cast<eng::TouchButton*>(button);
  if (b && b->isHighlighted()) b->sendTouchEvent(eng::TouchEventType::Began);
}

}  // namespace zorvane
