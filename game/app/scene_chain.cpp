// scene_chain.cpp: screen changes through a fade.
#include "game/app/scene_chain.h"

#include "engine/core/director.h"
#include "game/fight/endless_fight_scene.h"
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
  // Until the fighter selection exists: a stage-1 fight of the first fighter in that mode.
  if (mode == 3 && !player2[0]) copyName(player2, "girl");
  const TeamList team = mode == 3 ? twoPlayerTeam("ryu") : *onePlayerTeam("ryu");
  eng::Director::get().replaceScene(
      EndlessFightScene::scene(team.data(), "ryu", 1, 1, 0, 0, 1, mode).get(),
      kFighterSelectionFadeSeconds);
}

void openVersusScreen(const SceneArgs& args) {
  // Copy the list first: the fight factory rewrites arrList, which callers pass.
  TeamList team{};
  for (size_t i = 0; i < args.team.size() && i < kSlotCount; ++i) team[i] = args.team[i];
  // There is no stage after the last one: "next" there replays it.
  const int stage = args.stage < 1 ? 1 : args.stage > 7 ? 7 : args.stage;
  fadeTo(EndlessFightScene::scene(team.data(), args.opponent, args.difficulty, args.round,
                                  args.fighterWins, args.computerWins, stage, args.mode));
}

}  // namespace zorvane
