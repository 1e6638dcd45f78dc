// monkey.h: random but legal input for soak runs (--monkey SEED). Before each
// step the monkey may press or let go of keys (every fight key of both
// players, the partner commands, pause and the panels' keys, the menus'
// keys), touch anywhere or on a button of the running screen (menu items,
// touch buttons, the fight's direction pad) and press buttons of two virtual
// game pads, all through the input dispatcher a player's own events go
// through. Keys, touches and buttons are held for a player's times and always
// let go again. A session wanders as a player's would: menus, fights on any
// stage, pauses, falls, saves, give up, play again, next stage.
//
// Its choices come from its own generator, so the game's seeded random helper
// is drawn from exactly as under a player, and one seed gives one session.
// It never asks the app to quit: on the main menu, and on the screens before
// it, it leaves out the Back key, the pads' Start button and the quit button,
// so a session lasts the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/input/key_codes.h"

struct _SDL_Joystick;

namespace zorvane {

// What a soak watches for growth: objects alive in the process (in the scene
// or not) and the running scene's live particles.
struct WorldCounts {
  size_t nodes = 0;
  size_t actions = 0;
  size_t timers = 0;  // scheduled in the director's scheduler
  size_t bodies = 0;
  size_t particles = 0;
};
WorldCounts countWorld();
// Each count the larger of the two.
WorldCounts maxCounts(const WorldCounts& a, const WorldCounts& b);

class Monkey {
 public:
  struct Tally {
    uint64_t steps = 0, keys = 0, touches = 0, padButtons = 0;
    uint64_t fightSteps = 0;  // steps with the fight scene running
    // What the session went through: fights begun, pauses, save-me offers,
    // game overs, levels crossed and stages cleared.
    uint64_t fights = 0, pauses = 0, saveOffers = 0, gameOvers = 0, levels = 0, clears = 0;
    WorldCounts peak;  // largest counts seen, sampled once a second
  };

  explicit Monkey(uint64_t seed);
  // Closes and unplugs its pads.
  ~Monkey();
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  // Queues this step's input; call before every step.
  void beforeStep();
  const Tally& tally() const { return tally_; }

 private:
  struct HeldKey {
    eng::KeyCode key;
    uint64_t until;  // step at which it is let go
  };
  struct HeldTouch {
    bool down = false;
    eng::Vec2 at;
    eng::Vec2 drift;  // per step, while held
    uint64_t until = 0;
  };
  struct HeldButton {
    int pad;
    int button;  // SDL_GameControllerButton
    uint64_t until;
  };
  enum class Screen { Splash, MainMenu, Fighters, Stages, Versus, Fight };

  Screen screenNow() const;
  bool chance(double p);
  int between(int lo, int hi);  // inclusive
  float fraction();

  void letGoOfDue();
  void pressKeys(Screen screen);
  void pressKey(eng::KeyCode key, int minHold, int maxHold);
  void touch(Screen screen);
  void beginTouch(size_t slot, Screen screen);
  eng::Vec2 touchPoint(Screen screen);
  void pressPads(Screen screen);
  void attachPads();
  void noteFight(Screen screen);

  std::mt19937_64 rng_;
  uint64_t step_ = 0;
  std::vector<HeldKey> keys_;
  HeldTouch touches_[2];
  std::vector<HeldButton> buttons_;
  std::vector<_SDL_Joystick*> pads_;  // opened by the monkey, virtual
  bool padsTried_ = false;
  bool padSystem_ = false;  // the monkey started SDL's controller subsystem
  Tally tally_;
  // The fight as last seen, to count what changed.
  Screen lastScreen_ = Screen::Splash;
  bool paused_ = false, saveOffer_ = false, gameOver_ = false;
  int level_ = 0;
};

}  // namespace zorvane
