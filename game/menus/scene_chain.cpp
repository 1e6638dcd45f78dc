// scene_chain.cpp: screen changes through a fade.
#include "game/menus/scene_chain.h"

#include "engine/core/director.h"
#include "game/menus/choose_fighter.h"
#include "game/menus/fight_against.h"
#include "game/menus/menu_scene.h"

namespace zorvane {
namespace {

void fadeTo(const eng::Ref<eng::Scene>& scene) {
  eng::Director::get().replaceScene(scene.get(), kSceneFadeSeconds);
}

}  // namespace

void openMainMenu() {
  fadeTo(MenuScene::scene());
}

void openFighterSelection(int mode) {
  eng::Director::get().replaceScene(ChooseFighter::scene(mode).get(), kFighterSelectionFadeSeconds);
}

void openVersusScreen(const SceneArgs& args) {
  // A list of its own that always ends: callers pass the fight's arrList,
  // which the next fight rewrites, often without its end entry.
  TeamList team{};
  for (size_t i = 0; i < args.team.size() && i < kSlotCount; ++i) team[i] = args.team[i];
  // There is no stage after the last one: "next" there replays it.
  const int stage = args.stage < 1 ? 1 : args.stage > 7 ? 7 : args.stage;
  fadeTo(FightAgainst::scene(team.data(), args.opponent, args.difficulty, args.round,
                             args.fighterWins, args.computerWins, stage, args.mode));
}

}  // namespace zorvane
