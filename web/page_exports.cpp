// page_exports.cpp: what the browser edition's page may ask the running
// game. The queries return JSON text that stays valid until the next
// call of the same function (for the page's tests and tools).
//   zorvaneWorldState  the compact world dump (the same document as --dump)
//   zorvaneMessageBox  the in-game message box on screen, if any: its title
//                      and OK button in window units (x, y of the bottom-left
//                      corner, y up), or null
//   zorvaneLevelChanges every change of the fight's level since the first
//                      call, the level then standing first: its level, the
//                      step (frame) and simulated time that first saw it, and
//                      the world's state hash after that step's input, so
//                      two devices of one online game can be compared at the
//                      same moment; watching reads the world and changes
//                      nothing in it
//   zorvanePausePlay   the page covers the game (a hidden tab, the "turn your
//                      phone" view): as when a window loses the focus, held
//                      keys are let go and a fight a person plays pauses
//                      through its own pause
#include <SDL2/SDL.h>
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/director.h"
#include "engine/input/input_dispatcher.h"
#include "engine/ui/modal_box.h"
#include "game/record/world_dump.h"
#include "game/state/game_state.h"

namespace {

const char* keep(std::string& slot, const nlohmann::ordered_json& value) {
  slot = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return slot.c_str();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* zorvaneWorldState() {
  static std::string text;
  return keep(text, zorvane::dumpWorld());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* zorvaneMessageBox() {
  static std::string text;
  const auto* box = dynamic_cast<const eng::ModalBox*>(eng::InputDispatcher::get().getGrab());
  if (!box || !box->current()) return keep(text, nullptr);
  const eng::Rect ok = box->okButtonRect();
  return keep(text, {{"title", box->current()->title},
                     {"ok",
                      {{"x", ok.origin.x},
                       {"y", ok.origin.y},
                       {"width", ok.size.width},
                       {"height", ok.size.height}}}});
}

namespace {

struct LevelWatch {
  bool started = false;
  int level = 0;
  nlohmann::ordered_json changes = nlohmann::ordered_json::array();
};

LevelWatch& levelWatch() {
  static LevelWatch watch;
  return watch;
}

// Run at the start of every step, after its input: notes a level that
// differs from the last one noted.
void noteLevel() {
  LevelWatch& watch = levelWatch();
  if (watch.started && watch.level == zorvane::levelValue) return;
  watch.started = true;
  watch.level = zorvane::levelValue;
  const auto& director = eng::Director::get();
  watch.changes.push_back({{"level", watch.level},
                           {"frame", director.getFrame()},
                           {"time", director.getTime()},
                           {"hash", zorvane::formatStateHash(zorvane::stateHash())}});
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* zorvaneLevelChanges() {
  static std::string text;
  static const int hook = [] {
    noteLevel();
    return eng::Director::get().addStepHook(noteLevel);
  }();
  (void)hook;
  return keep(text, levelWatch().changes);
}

// The window's own lost focus, handled with the next frame's events (before
// its steps): keys let go, and a fight a person plays paused.
extern "C" EMSCRIPTEN_KEEPALIVE void zorvanePausePlay() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
}
