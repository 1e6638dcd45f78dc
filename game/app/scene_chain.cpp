// scene_chain.cpp: screen changes through a fade.
#include "game/app/scene_chain.h"

#include "engine/core/director.h"
#include "game/fight/endless_fight_scene.h"

namespace zorvane {
namespace {

void fadeTo(const eng::Ref<eng::Scene>& scene) {
  eng::Director::get().replaceScene(scene.get(), kSceneFadeSeconds);
}

}  // namespace

void openMainMenu() {
  const char* pick = findFighter(fighterNameEndless) ? findFighter(fighterNameEndless)->id : "ryu";
  const TeamList team = *onePlayerTeam(pick);
  const int difficulty =
      difficultyLevelEndless >= 1 && difficultyLevelEndless <= 4 ? difficultyLevelEndless : 1;
  fadeTo(EndlessFightScene::scene(team.data(), "ryu", difficulty, 1, 0, 0, 1, 2));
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
