// monkey.cpp: the soak runs' random player. Everything it does goes through
// the input dispatcher's queues (keys, touches) or SDL's virtual game pads,
// exactly where a person's input arrives.
#include "game/drive/monkey.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/particle_system.h"
#include "engine/physics/physics_body.h"
#include "engine/ui/menu.h"
#include "engine/ui/touch_button.h"
#include "game/hud/endless_game_hud.h"
#include "game/state/game_state.h"

namespace zorvane {
namespace {

using eng::KeyCode;
using eng::letterKey;

// A key and how long it is held, in steps.
struct KeyChoice {
  KeyCode key;
  int minHold, maxHold;
  int weight;
};

// Walking keys are held, action keys tapped.
constexpr int kWalkMin = 6, kWalkMax = 90, kTapMin = 1, kTapMax = 8;

// Both players' fight keys (player 2 on the arrows and P L K full stop).
const KeyChoice kFightKeys[] = {
    {letterKey('A'), kWalkMin, kWalkMax, 6},     {letterKey('D'), kWalkMin, kWalkMax, 9},
    {letterKey('W'), kWalkMin, kWalkMax, 3},     {letterKey('S'), kWalkMin, kWalkMax, 3},
    {letterKey('V'), kTapMin, kTapMax, 9},       {letterKey('B'), kTapMin, kTapMax, 6},
    {letterKey('N'), kTapMin, kTapMax, 3},       {KeyCode::Space, kTapMin, kTapMax, 3},
    {KeyCode::LeftArrow, kWalkMin, kWalkMax, 3}, {KeyCode::RightArrow, kWalkMin, kWalkMax, 3},
    {KeyCode::UpArrow, kWalkMin, kWalkMax, 4},   {KeyCode::DownArrow, kWalkMin, kWalkMax, 5},
    {letterKey('P'), kTapMin, kTapMax, 5},       {letterKey('L'), kTapMin, kTapMax, 4},
    {letterKey('K'), kTapMin, kTapMax, 2},       {KeyCode::Period, kTapMin, kTapMax, 2},
};
// Partner commands: the panel key and the five orders.
const KeyChoice kCommandKeys[] = {
    {KeyCode::Ctrl, 1, 4, 2},    {eng::digitKey(1), 1, 4, 1}, {eng::digitKey(2), 1, 4, 1},
    {eng::digitKey(3), 1, 4, 1}, {eng::digitKey(4), 1, 4, 1}, {eng::digitKey(5), 1, 4, 1},
};
// Pause and resume; held one step, so no release lands on another screen.
const KeyChoice kPauseKeys[] = {
    {KeyCode::Escape, 1, 1, 2}, {letterKey('R'), 1, 1, 1}, {KeyCode::Backspace, 1, 1, 1}};
// The game-over panel's fight back and give up.
const KeyChoice kGameOverKeys[] = {{letterKey('F'), 1, 3, 1}, {letterKey('G'), 1, 3, 1}};
const KeyChoice kMainMenuKeys[] = {
    {KeyCode::Space, 1, 6, 4}, {KeyCode::A, 1, 6, 2}, {letterKey('F'), 1, 6, 1}};
const KeyChoice kFighterKeys[] = {
    {eng::digitKey(1), 1, 6, 2}, {eng::digitKey(2), 1, 6, 2}, {eng::digitKey(3), 1, 6, 2},
    {eng::digitKey(4), 1, 6, 2}, {eng::digitKey(5), 1, 6, 2}, {KeyCode::Space, 1, 6, 3},
};
const KeyChoice kStageKeys[] = {
    {eng::digitKey(1), 1, 6, 3}, {eng::digitKey(2), 1, 6, 2}, {eng::digitKey(3), 1, 6, 2},
    {eng::digitKey(4), 1, 6, 2}, {eng::digitKey(5), 1, 6, 2}, {eng::digitKey(6), 1, 6, 2},
    {eng::digitKey(7), 1, 6, 2}, {KeyCode::Space, 1, 6, 4},
};
// Back from a selection screen, held one step.
const KeyChoice kBackKeys[] = {
    {KeyCode::Escape, 1, 1, 1}, {KeyCode::Backspace, 1, 1, 1}, {KeyCode::Delete, 1, 1, 1}};

template <size_t N>
const KeyChoice& pick(const KeyChoice (&table)[N], uint64_t roll) {
  int total = 0;
  for (const KeyChoice& c : table) total += c.weight;
  int at = static_cast<int>(roll % static_cast<uint64_t>(total));
  for (const KeyChoice& c : table) {
    if (at < c.weight) return c;
    at -= c.weight;
  }
  return table[0];
}

// Pad buttons: the d-pad held like walking keys, the rest tapped. Start
// (pause) is pressed only in a fight.
const std::array<SDL_GameControllerButton, 8> kPadButtons = {
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,         SDL_CONTROLLER_BUTTON_Y,
};

bool isDpad(int button) {
  return button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

// Whether a touch there would press the main menu's quit button (its
// top-left corner), which would end the session.
bool onQuitCorner(eng::Vec2 at) {
  const eng::Size v = eng::Director::get().getVisibleSize();
  const eng::Vec2 o = eng::Director::get().getVisibleOrigin();
  const float reach = 0.12f * v.height;
  return at.x < o.x + reach && at.y > o.y + v.height - reach;
}

// Centres of the things a player would tap: menu items, touch buttons and
// the fight's direction images.
void collectTargets(const eng::Node& node, std::vector<eng::Vec2>& out) {
  for (const auto& child : node.getChildren()) {
    const eng::Node& c = *child;
    if (!c.isVisible()) continue;
    const bool direction = _hudEndless && &node == _hudEndless && c.getTag() >= hud::kLeftArrow &&
                           c.getTag() <= hud::kDownArrow;
    if (dynamic_cast<const eng::MenuItem*>(&c) || dynamic_cast<const eng::TouchButton*>(&c) ||
        direction) {
      const eng::Size s = c.getContentSize();
      out.push_back(c.convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    collectTargets(c, out);
  }
}

size_t liveParticles(const eng::Node& node) {
  size_t n = 0;
  if (const auto* p = dynamic_cast<const eng::ParticleSystem*>(&node))
    n += static_cast<size_t>(p->getParticleCount());
  for (const auto& child : node.getChildren()) n += liveParticles(*child);
  return n;
}

}  // namespace

WorldCounts countWorld() {
  WorldCounts c;
  auto& director = eng::Director::get();
  c.nodes = eng::Node::getLiveCount();
  c.actions = eng::Action::getLiveCount();
  c.timers = director.getScheduler().timerCount();
  c.bodies = eng::PhysicsBody::getLiveCount();
  if (const eng::Scene* scene = director.getRunningScene()) c.particles = liveParticles(*scene);
  return c;
}

WorldCounts maxCounts(const WorldCounts& a, const WorldCounts& b) {
  return {std::max(a.nodes, b.nodes), std::max(a.actions, b.actions), std::max(a.timers, b.timers),
          std::max(a.bodies, b.bodies), std::max(a.particles, b.particles)};
}

Monkey::Monkey(uint64_t seed) : rng_(seed) {}

Monkey::~Monkey() {
  for (auto it = pads_.rbegin(); it != pads_.rend(); ++it) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(*it);
    SDL_JoystickClose(*it);
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  if (padSystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Monkey::chance(double p) {
  return static_cast<double>(rng_() >> 11) * 0x1.0p-53 < p;
}

int Monkey::between(int lo, int hi) {
  return lo + static_cast<int>(rng_() % static_cast<uint64_t>(hi - lo + 1));
}

float Monkey::fraction() {
  return static_cast<float>(static_cast<double>(rng_() >> 11) * 0x1.0p-53);
}

Monkey::Screen Monkey::screenNow() const {
  const eng::Scene* scene = eng::Director::get().getRunningScene();
  const std::string_view name = scene ? std::string_view(scene->getName()) : "";
  if (name == "EndlessFightScene") return Screen::Fight;
  if (name == "MenuScene") return Screen::MainMenu;
  if (name == "ChooseFighter") return Screen::Fighters;
  if (name == "ChooseStage") return Screen::Stages;
  if (name == "FightAgainst") return Screen::Versus;
  return Screen::Splash;
}

void Monkey::beforeStep() {
  if (!padsTried_) attachPads();
  const Screen screen = screenNow();
  ++step_;
  ++tally_.steps;
  noteFight(screen);
  if (step_ % 60 == 1) tally_.peak = maxCounts(tally_.peak, countWorld());
  letGoOfDue();
  pressKeys(screen);
  touch(screen);
  pressPads(screen);
}

void Monkey::noteFight(Screen screen) {
  const bool entered = screen == Screen::Fight && lastScreen_ != Screen::Fight;
  lastScreen_ = screen;
  if (screen != Screen::Fight) return;
  ++tally_.fightSteps;
  const bool saveOffer = _hudEndless && _hudEndless->saveLayer;
  if (entered) {
    ++tally_.fights;
    paused_ = saveOffer_ = gameOver_ = false;
    level_ = levelValue;
  }
  tally_.pauses += gamePauseEndless && !paused_;
  tally_.saveOffers += saveOffer && !saveOffer_;
  tally_.gameOvers += gameOverCheckEndless && !gameOver_;
  if (levelValue > level_) {
    tally_.levels += static_cast<uint64_t>(levelValue - level_);
    tally_.clears += levelValue == 7;
  }
  paused_ = gamePauseEndless;
  saveOffer_ = saveOffer;
  gameOver_ = gameOverCheckEndless;
  level_ = levelValue;
}

void Monkey::letGoOfDue() {
  auto& input = eng::InputDispatcher::get();
  std::erase_if(keys_, [&](const HeldKey& k) {
    if (k.until > step_) return false;
    input.queueKey(k.key, false);
    return true;
  });
  std::erase_if(buttons_, [&](const HeldButton& b) {
    if (b.until > step_) return false;
    SDL_JoystickSetVirtualButton(pads_[static_cast<size_t>(b.pad)], b.button, 0);
    return true;
  });
}

void Monkey::pressKey(KeyCode key, int minHold, int maxHold) {
  // A key already down stays down; a second press would be dropped anyway.
  for (const HeldKey& k : keys_)
    if (k.key == key) return;
  // Back pressed while a screen fades out would be let go on the next one,
  // perhaps the main menu, where letting go of it quits.
  if (key == KeyCode::Escape && eng::Director::get().isFading()) return;
  eng::InputDispatcher::get().queueKey(key, true);
  keys_.push_back({key, step_ + static_cast<uint64_t>(between(minHold, maxHold))});
  ++tally_.keys;
}

void Monkey::pressKeys(Screen screen) {
  auto press = [this](const KeyChoice& c) { pressKey(c.key, c.minHold, c.maxHold); };
  switch (screen) {
    case Screen::Fight:
      if (gamePauseEndless) {
        // Mostly resume soon; now and then leave for the main menu (B).
        if (chance(0.01)) press(pick(kPauseKeys, rng_()));
        if (chance(0.0008)) pressKey(letterKey('B'), 1, 3);
        return;
      }
      if (chance(0.2)) press(pick(kFightKeys, rng_()));
      if (chance(0.004)) press(pick(kCommandKeys, rng_()));
      if (chance(1.0 / 3600)) press(pick(kPauseKeys, rng_()));
      if (gameOverCheckEndless && chance(0.01)) press(pick(kGameOverKeys, rng_()));
      return;
    case Screen::MainMenu:
      if (chance(0.015)) press(pick(kMainMenuKeys, rng_()));
      return;
    case Screen::Fighters:
      if (chance(0.02)) press(pick(kFighterKeys, rng_()));
      if (chance(0.001)) press(pick(kBackKeys, rng_()));
      return;
    case Screen::Stages:
      if (chance(0.02)) press(pick(kStageKeys, rng_()));
      if (chance(0.001)) press(pick(kBackKeys, rng_()));
      return;
    case Screen::Versus:
    case Screen::Splash:
      // Nothing listens here; keys a player mashes while waiting.
      if (chance(0.01)) press(pick(kFightKeys, rng_()));
      return;
  }
}

void Monkey::touch(Screen screen) {
  auto& input = eng::InputDispatcher::get();
  const double start = screen == Screen::Fight ? 0.04 : 0.02;
  for (size_t slot = 0; slot < 2; ++slot) {
    HeldTouch& t = touches_[slot];
    const int id = static_cast<int>(slot);
    if (!t.down) {
      if (chance(start)) beginTouch(slot, screen);
      continue;
    }
    if (step_ >= t.until) {
      input.queueTouch(eng::TouchPhase::Ended, id, t.at);
      t.down = false;
    } else if (chance(0.3)) {
      const eng::Vec2 next{t.at.x + t.drift.x, t.at.y + t.drift.y};
      if (screen != Screen::MainMenu || !onQuitCorner(next)) t.at = next;
      input.queueTouch(eng::TouchPhase::Moved, id, t.at);
    }
  }
}

void Monkey::beginTouch(size_t slot, Screen screen) {
  HeldTouch& t = touches_[slot];
  t.at = touchPoint(screen);
  if (screen == Screen::MainMenu && onQuitCorner(t.at)) return;
  const float reach = 0.01f * eng::Director::get().getWindowSize().width;
  t.drift = {(fraction() * 2 - 1) * reach, (fraction() * 2 - 1) * reach};
  // Mostly taps; some presses held, and some drags.
  t.until = step_ + static_cast<uint64_t>(chance(0.7) ? between(2, 8) : between(9, 60));
  t.down = true;
  eng::InputDispatcher::get().queueTouch(eng::TouchPhase::Began, static_cast<int>(slot), t.at);
  ++tally_.touches;
}

// A button of the running screen (near its centre) or anywhere in the window.
eng::Vec2 Monkey::touchPoint(Screen screen) {
  const eng::Size window = eng::Director::get().getWindowSize();
  const eng::Scene* scene = eng::Director::get().getRunningScene();
  if (scene && chance(0.65)) {
    std::vector<eng::Vec2> targets;
    collectTargets(*scene, targets);
    if (screen == Screen::MainMenu)
      std::erase_if(targets, [](eng::Vec2 at) { return onQuitCorner(at); });
    if (!targets.empty()) {
      const eng::Vec2 c = targets[rng_() % targets.size()];
      const float jitter = 0.01f * window.width;
      return {c.x + (fraction() * 2 - 1) * jitter, c.y + (fraction() * 2 - 1) * jitter};
    }
  }
  return {fraction() * window.width, fraction() * window.height};
}

void Monkey::attachPads() {
  padsTried_ = true;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // keys and touches only
    padSystem_ = true;
  }
  for (int i = 0; i < 2; ++i) {
    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) return;
    if (SDL_Joystick* j = SDL_JoystickOpen(device)) pads_.push_back(j);
  }
}

void Monkey::pressPads(Screen screen) {
  if (pads_.empty() || !chance(screen == Screen::Fight ? 0.05 : 0.005)) return;
  const int pad = between(0, static_cast<int>(pads_.size()) - 1);
  int button = kPadButtons[rng_() % kPadButtons.size()];
  // Start pauses a fight (held one step); elsewhere it would be Back.
  const bool start = screen == Screen::Fight && !gamePauseEndless &&
                     !eng::Director::get().isFading() && chance(0.01);
  if (start) button = SDL_CONTROLLER_BUTTON_START;
  for (const HeldButton& b : buttons_)
    if (b.pad == pad && b.button == button) return;
  const int hold = start            ? 1
                   : isDpad(button) ? between(kWalkMin, kWalkMax)
                                    : between(kTapMin, kTapMax);
  SDL_JoystickSetVirtualButton(pads_[static_cast<size_t>(pad)], button, 1);
  buttons_.push_back({pad, button, step_ + static_cast<uint64_t>(hold)});
  ++tally_.padButtons;
}

}  // namespace zorvane
