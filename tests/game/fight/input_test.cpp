// The fight layer's input: touches on the one-player controls, every key
// code to its handler in both modes, the guards, and key releases.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/input/gamepad.h"
#include "engine/input/input_dispatcher.h"
#include "engine/input/key_codes.h"
#include "engine/media/texture.h"
#include "fight_fixture.h"
#include "game/combat/tags.h"
#include "game/hud/endless_game_hud.h"
#include "tests/engine/input/virtual_pad.h"

namespace zorvane::testing {
namespace {

// The layer's key handlers take plain ints, so the engine's key code is cast here once for the
// letter keys.
constexpr int letter(char c) {
  return static_cast<int>(eng::letterKey(c));
}

// Most tests here call the layer's key and touch handlers directly, so the outcome does not depend
// on event delivery; the pad test is the one that goes through the dispatcher.
class FightInput : public FightFixture {
 protected:
  void startOne() {
    layer = startOnePlayer();
    p1 = layer->getChildByTag(node::kPlayer1);
    // A known starting point gives the walking tests an x to compare with.
    p1->setPosition(kW * 0.5f, kH * 0.4f);
  }
  void startTwo() {
    // The name is copied first because the team list holds a pointer to this buffer, not the text.
    copyName(player2, "girl");
    layer = startFight({"ryu", player2}, 1, 1, 3);
    p1 = layer->getChildByTag(node::kPlayer1);
    p1->setPosition(kW * 0.5f, kH * 0.4f);
  }
  // The window point at the middle of a display-layer node.
  static eng::Vec2 centreOf(const eng::Node* n) {
    // The bounding box is given in the parent's coordinates, so the parent does the conversion to
    // window points; a node without a parent cannot be passed. A box starting at x 100 with width
    // 40 gives 120 before conversion.
    const eng::Rect box = n->getBoundingBox();
    return n->getParent()->convertToWorldSpace({box.midX(), box.midY()});
  }
  void touch(eng::TouchPhase phase, eng::Vec2 at) {
    // A batch of one touch whose three points are equal, so a Moved touch reports no travel and
    // the handler has just its place to go by. Any phase other than Began and Moved is sent as an
    // end.
    std::vector<eng::Touch> batch{{0, at, at, at}};
    if (phase == eng::TouchPhase::Began)
      layer->onTouchesBegan(batch);
    else if (phase == eng::TouchPhase::Moved)
      layer->onTouchesMoved(batch);
    else
      layer->onTouchesEnded(batch);
  }
  // Gives the empty string for a null node, a node that is not a sprite and a sprite without a
  // texture, so a wrong tag shows up as a failed comparison instead of a crash.
  static std::string pictureOf(const eng::Node* n) {
    const auto* s = dynamic_cast<const eng::Sprite*>(n);
    return s && s->getTexture() ? s->getTexture()->getKey() : "";
  }
  // Compares all four directions at once, so a flag wrongly left on fails the check as surely as a
  // missing one.
  bool flags(bool l, bool r, bool u, bool d) const {
    return leftEndless == l && rightEndless == r && upEndless == u && downEndless == d;
  }

  // Both pointers stay null until startOne() or startTwo() has run.
  EndlessFightScene* layer = nullptr;
  eng::Node* p1 = nullptr;
};

TEST_F(FightInput, OnePlayerDirectionKeysHoldAndReleaseTheirFlag) {
  startOne();
  struct Row {
    char key;
    bool l, r, u, d;
    int arrow;
    const char* pressed;
  } rows[] = {
      {'A', true, false, false, false, hud::kLeftArrow, "images/buttons/leftButtonDown.png"},
      {'D', false, true, false, false, hud::kRightArrow, "images/buttons/rightButtonDown.png"},
      {'W', false, false, true, false, hud::kUpArrow, "images/buttons/upButtonDown.png"},
      {'S', false, false, false, true, hud::kDownArrow, "images/buttons/downButtonDown.png"},
  };
  // Each row releases its key before the next one presses, so a flag that stuck would show in the
  // release check of its own row.
  for (const Row& row : rows) {
    layer->onKeyPressed(letter(row.key));
    EXPECT_TRUE(flags(row.l, row.r, row.u, row.d)) << row.key;
    EXPECT_EQ(pictureOf(_hudEndless->getChildByTag(row.arrow)), row.pressed) << row.key;
    layer->onKeyReleased(letter(row.key));
    EXPECT_TRUE(flags(false, false, false, false)) << row.key;
  }
}

TEST_F(FightInput, AAndDStartAStepAtOnce) {
  startOne();
  const float x0 = p1->getPositionX();
  // Press and release follow with no step between them, so no frame ever sees the key held. Any
  // movement must have been started by the press itself.
  layer->onKeyPressed(letter('D'));
  layer->onKeyReleased(letter('D'));
  runSeconds(0.5);
  EXPECT_GT(p1->getPositionX(), x0);
}

// Pads as players hold them: two virtual controllers, through SDL's events
// and the input dispatcher. Each pad's d-pad and left stick walk its own
// fighter the way they are pushed, as seen on the screen (x grows to the
// right, y up the street).
class PadsInFight : public FightInput {
 protected:
  void SetUp() override {
    FightInput::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    for (auto& pad : pads) pad = std::make_unique<eng::test::VirtualPad>();
  }
  void TearDown() override {
    eng::InputDispatcher::get().gamepads().closeAll();
    for (auto& pad : pads) pad.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    FightInput::TearDown();
  }
  static void pump() {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) eng::InputDispatcher::get().queueSdlEvent(e);
    eng::Director::get().step();
  }
  std::unique_ptr<eng::test::VirtualPad> pads[2];  // played by players 1 and 2, as they arrive
};

enum class Push { Left, Right, Up, Down };

struct PadPush {
  Push way;
  SDL_GameControllerButton button;
  SDL_GameControllerAxis axis;
  Sint16 value;
};

constexpr PadPush kPushes[] = {
    {Push::Left, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_LEFTX, -32768},
    {Push::Right, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX, 32767},
    {Push::Up, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_LEFTY, -32768},
    {Push::Down, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY, 32767},
};

const char* nameOf(Push p) {
  constexpr const char* names[] = {"left", "right", "up", "down"};
  return names[static_cast<int>(p)];
}

// Which way a fighter went on screen between two positions.
Push wayMoved(eng::Vec2 from, eng::Vec2 to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  if (std::fabs(dx) >= std::fabs(dy)) return dx < 0 ? Push::Left : Push::Right;
  return dy > 0 ? Push::Up : Push::Down;
}

// Each push in a fight of its own, the two fighters apart in the middle of
// the street, so that no limit, tether or enemy stops the walk.
TEST_F(PadsInFight, EachPadMovesItsFighterTheWayItIsPushed) {
  ASSERT_TRUE(pads[0]->ok() && pads[1]->ok()) << SDL_GetError();
  for (int player = 0; player < 2; ++player) {
    for (bool stick : {false, true}) {
      for (const PadPush& push : kPushes) {
        startTwo();
        pump();  // the pads arrive (the first time)
        ASSERT_EQ(eng::InputDispatcher::get().gamepads().count(), 2u);
        runSeconds(2.05);  // the second player joins
        eng::Node* fighters[2] = {p1, layer->getChildByTag(player2Tag)};
        ASSERT_NE(fighters[1], nullptr);
        p1->setPosition(kW * 0.4f, kH * 0.35f);
        fighters[1]->setPosition(kW * 0.6f, kH * 0.35f);
        eng::Node* f = fighters[player];
        const eng::Vec2 before = f->getPosition();
        if (stick)
          pads[player]->set(push.axis, push.value);
        else
          pads[player]->set(push.button, true);
        pump();
        runSeconds(0.5);
        if (stick)
          pads[player]->set(push.axis, 0);
        else
          pads[player]->set(push.button, false);
        pump();
        runSeconds(0.3);
        const eng::Vec2 after = f->getPosition();
        const std::string what = "pad " + std::to_string(player + 1) +
                                 (stick ? " stick " : " d-pad ") + nameOf(push.way);
        EXPECT_GT(std::hypot(after.x - before.x, after.y - before.y), 10.0f) << what;
        EXPECT_STREQ(nameOf(wayMoved(before, after)), nameOf(push.way)) << what;
      }
    }
  }
}

TEST_F(FightInput, ActionKeysPressTheirButtonAndCallTheDisplay) {
  startOne();
  EndlessGameHud* h = _hudEndless;
  const std::pair<char, eng::MenuItemImage*> rows[] = {
      {'V', h->punchButton.get()}, {'B', h->kickButton.get()}, {'N', h->jumpButton.get()}};
  for (auto [key, button] : rows) {
    ASSERT_NE(button, nullptr) << key;
    layer->onKeyPressed(letter(key));
    EXPECT_TRUE(button->isSelected()) << key;
    // The power button is in this list although no row presses it, so it is checked on every pass.
    for (auto* other :
         {h->punchButton.get(), h->kickButton.get(), h->powerButton.get(), h->jumpButton.get()})
      if (other != button) {
        EXPECT_FALSE(other->isSelected()) << key;
      }
    // Time for the action to end. The next row requires the earlier button to be unselected again,
    // so a button that stayed down would fail there.
    runSeconds(1.5);
  }
  // The punch and the kick each raised the power meter by 10.
  EXPECT_FLOAT_EQ(h->fighterPower, 45);
}

TEST_F(FightInput, SpaceIsThePower) {
  startOne();
  // Just the button's look is checked, not whether the power itself goes off.
  layer->onKeyPressed(static_cast<int>(eng::KeyCode::Space));
  EXPECT_TRUE(_hudEndless->powerButton->isSelected());
}

TEST_F(FightInput, NothingMovesWhileGameOverOrPaused) {
  startOne();
  // Each guard is raised alone and lowered again at the end of the pass, so the second is not
  // covered by the first.
  for (bool* state : {&gameOverCheckEndless, &gamePauseEndless}) {
    *state = true;
    const float x0 = p1->getPositionX();
    layer->onKeyPressed(letter('D'));
    layer->onKeyPressed(letter('V'));
    touch(eng::TouchPhase::Began, centreOf(_hudEndless->getChildByTag(hud::kRightArrow)));
    EXPECT_TRUE(flags(false, false, false, false));
    EXPECT_FALSE(_hudEndless->punchButton->isSelected());
    EXPECT_FLOAT_EQ(p1->getPositionX(), x0);
    *state = false;
  }
}

// A direction let go while the fight is paused stays let go after the
// resume: the fighter stands where the pause left it, whichever way it was
// held (a key, the touch pad, a finger taken off anywhere).
TEST_F(FightInput, ADirectionLetGoDuringThePauseStaysLetGo) {
  enum class Hold { Key, Arrow, ArrowLiftedElsewhere };
  for (Hold hold : {Hold::Key, Hold::Arrow, Hold::ArrowLiftedElsewhere}) {
    SCOPED_TRACE(static_cast<int>(hold));
    startOne();
    const eng::Vec2 right = centreOf(_hudEndless->getChildByTag(hud::kRightArrow));
    if (hold == Hold::Key)
      layer->onKeyPressed(letter('D'));
    else
      touch(eng::TouchPhase::Began, right);
    runSeconds(0.5);
    const float walked = p1->getPositionX();
    layer->onKeyPressed(static_cast<int>(eng::KeyCode::Escape));
    ASSERT_TRUE(gamePauseEndless);
    if (hold == Hold::Key)
      layer->onKeyReleased(letter('D'));
    else
      touch(eng::TouchPhase::Ended, hold == Hold::Arrow ? right : eng::Vec2{kW * 0.5f, kH * 0.9f});
    layer->onKeyPressed(static_cast<int>(eng::KeyCode::Escape));
    ASSERT_FALSE(gamePauseEndless);
    EXPECT_TRUE(flags(false, false, false, false));
    EXPECT_EQ(pictureOf(_hudEndless->getChildByTag(hud::kRightArrow)),
              "images/buttons/rightButtonUp.png");
    runSeconds(0.6);  // the step under way when the pause came ends
    const float stopped = p1->getPositionX();
    runSeconds(2);
    EXPECT_FLOAT_EQ(p1->getPositionX(), stopped) << "walked from " << walked;
  }
}

// The same in a two-player game: a pad key let go while paused leaves no
// highlighted pad button to repeat its move after the resume.
TEST_F(FightInput, APadKeyLetGoDuringThePauseLeavesNoHighlight) {
  startTwo();
  auto* right = dynamic_cast<eng::TouchButton*>(
      _hudEndless->player1ControlLayer->getChildByTag(hud::kPadRight));
  ASSERT_NE(right, nullptr);
  layer->onKeyPressed(letter('D'));
  ASSERT_TRUE(right->isHighlighted());
  layer->onKeyPressed(static_cast<int>(eng::KeyCode::Escape));
  layer->onKeyReleased(letter('D'));
  layer->onKeyPressed(static_cast<int>(eng::KeyCode::Escape));
  EXPECT_FALSE(right->isHighlighted());
  runSeconds(0.6);
  const float stopped = p1->getPositionX();
  runSeconds(2);
  EXPECT_FLOAT_EQ(p1->getPositionX(), stopped);
}

TEST_F(FightInput, TouchesOnTheArrowsAndButtons) {
  startOne();
  EndlessGameHud* h = _hudEndless;
  const eng::Vec2 right = centreOf(h->getChildByTag(hud::kRightArrow));
  const eng::Vec2 up = centreOf(h->getChildByTag(hud::kUpArrow));
  const eng::Vec2 punch = centreOf(h->punchButton.get());

  touch(eng::TouchPhase::Began, up);
  EXPECT_TRUE(flags(false, false, true, false));
  // Sliding from one arrow to another must swap the flags: up goes off as right comes on.
  touch(eng::TouchPhase::Moved, right);
  EXPECT_TRUE(flags(false, true, false, false));
  // A touch outside the arrows lets every direction go, even on an action button.
  touch(eng::TouchPhase::Began, punch);
  EXPECT_TRUE(flags(false, false, false, false));
  EXPECT_TRUE(h->punchButton->isSelected());
  touch(eng::TouchPhase::Ended, punch);
  // Ending on the right arrow takes one more step, then clears everything.
  const float x0 = p1->getPositionX();
  runSeconds(1);
  // No Began on the arrow comes before this, so the end of a touch is judged by the place where it
  // lifts.
  touch(eng::TouchPhase::Ended, right);
  EXPECT_TRUE(flags(false, false, false, false));
  EXPECT_EQ(pictureOf(h->getChildByTag(hud::kRightArrow)), "images/buttons/rightButtonUp.png");
  // The flags are already clear, so the movement seen after these 30 steps is the one step taken
  // at the touch's end.
  runSeconds(0.5);
  EXPECT_GT(p1->getPositionX(), x0);
}

TEST_F(FightInput, TwoPlayerGameIgnoresTouchesAndHighlightsThePads) {
  startTwo();
  touch(eng::TouchPhase::Began, {10, 10});
  EXPECT_TRUE(flags(false, false, false, false));
  eng::Layer* pad1 = _hudEndless->player1ControlLayer.get();
  ASSERT_NE(pad1, nullptr);
  const std::pair<char, int> padKeys[] = {
      {'A', hud::kPadLeft}, {'D', hud::kPadRight}, {'W', hud::kPadUp}, {'S', hud::kPadDown}};
  for (auto [key, tag] : padKeys) {
    layer->onKeyPressed(letter(key));
    // Looks at the whole pad for each key, so lighting a second button by mistake fails too.
    for (int t : {hud::kPadDown, hud::kPadUp, hud::kPadLeft, hud::kPadRight}) {
      auto* b = dynamic_cast<eng::TouchButton*>(pad1->getChildByTag(t));
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->isHighlighted(), t == tag) << key << " pad button " << t;
    }
    layer->onKeyReleased(letter(key));
    EXPECT_FALSE(dynamic_cast<eng::TouchButton*>(pad1->getChildByTag(tag))->isHighlighted());
  }
  EXPECT_TRUE(flags(false, false, false, false)) << "the two-player pads never hold flags";
}

TEST_F(FightInput, SecondPlayersArrowsFollowTheTurnedPad) {
  startTwo();
  // Just past the 2 s at which a partner joins; before that the second player has no fighter to
  // steer.
  runSeconds(2.05);  // the second player joins
  ASSERT_NE(layer->getChildByTag(player2Tag), nullptr);
  eng::Layer* pad2 = _hudEndless->player2ControlLayer.get();
  ASSERT_NE(pad2, nullptr);
  using eng::KeyCode;
  // The pad is turned, so each arrow lights the button a quarter turn clockwise from it: left
  // lights up, up lights right, right lights down and down lights left.
  const std::pair<KeyCode, int> rows[] = {{KeyCode::LeftArrow, hud::kPadUp},
                                          {KeyCode::RightArrow, hud::kPadDown},
                                          {KeyCode::UpArrow, hud::kPadRight},
                                          {KeyCode::DownArrow, hud::kPadLeft}};
  for (auto [key, tag] : rows) {
    layer->onKeyPressed(static_cast<int>(key));
    EXPECT_TRUE(dynamic_cast<eng::TouchButton*>(pad2->getChildByTag(tag))->isHighlighted())
        << static_cast<int>(key);
    layer->onKeyReleased(static_cast<int>(key));
    EXPECT_FALSE(dynamic_cast<eng::TouchButton*>(pad2->getChildByTag(tag))->isHighlighted());
  }
}

}  // namespace
}  // namespace zorvane::testing
