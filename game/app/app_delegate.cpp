// app_delegate.cpp: launch, background and foreground.
#include "game/app/app_delegate.h"

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/platform/message_box.h"
#include "engine/ui/modal_box.h"
#include "engine/ui/notice.h"
#include "engine/ui/ui_util.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/menus/choose_fighter.h"
#include "game/menus/logo_video.h"
#include "game/menus/meeting_screen.h"
#include "game/menus/menu_scene.h"
#include "game/platform/desktop_services.h"
#include "game/progress/save_notices.h"
#include "game/record/replay_player.h"
#include "game/state/game_state.h"
#include "game/state/ui_look.h"

namespace zorvane {
namespace {

// The team list a --team flag asks for: two players take the first two
// fighters; one player with a single pick gets that pick's fixed team.
TeamList teamFor(const RunOptions& options) {
  TeamList team{};
  if (options.mode == 3) {
    copyName(player2, options.team.size() > 1 ? options.team[1].c_str() : options.team[0].c_str());
    return twoPlayerTeam(findFighter(options.team[0])->id);
  }
  if (options.team.size() == 1) return *onePlayerTeam(options.team[0]);
  for (size_t i = 0; i < options.team.size() && i < kSlotCount - 1; ++i)
    team[i] = findFighter(options.team[i])->id;
  return team;
}

}  // namespace

void startFirstScene(const RunOptions& options) {
  if (ReplayPlayer* replay = activeReplay()) {
    replay->start();  // the recorded fight, built as it was
    return;
  }
  auto& director = eng::Director::get();
  if (options.start == RunOptions::Start::Meeting) {
    director.runWithScene(MeetingScreen::scene().get());
    return;
  }
  if (options.start == RunOptions::Start::TwoPlayerFighters) {
    director.runWithScene(ChooseFighter::scene(3).get());
    return;
  }
  if (!options.fight) {
    // The normal start: the studio splash, which leads on to the main menu;
    // or the menu at once when the player skips the intro.
    director.runWithScene(options.desktop.skipIntro ? MenuScene::scene().get()
                                                    : Logovideo::scene().get());
    if (!options.menuNotice.empty()) eng::showMessageBox(kOnlineNoticeTitle, options.menuNotice);
    return;
  }
  const TeamList team = teamFor(options);
  auto scene = EndlessFightScene::scene(team.data(), options.opponent.c_str(), options.difficulty,
                                        1, 0, 0, options.stage, options.mode);
  director.runWithScene(scene.get());
}

void AppDelegate::onLaunched(eng::AppShell& shell) {
  shell.setModalBoxStyle(messageBoxStyle());
  useThumbSizedTargets();
  if (!shell.hasWindow()) shell.createWindow("Zorvane", {kWindowWidth, kWindowHeight});
  if (shell.hasWindow()) {
    shell.setWindowIcon("icons/zorvane-64.png");
    desktopServices().useSessionServices();
  }
  // Online, a message box must not hold the input on one device only (a
  // window's box takes every key and touch until OK, a headless run shows
  // none, so the same input would lead the two games apart): it shows as a
  // notice over the game, which keeps all its input, on every device.
  // Offline again (back at the menu after an online game), the window's box.
  if (options_.online())
    eng::setMessageBoxPresenter([](const eng::MessageBoxCall& box) { eng::showNotice(box.text); });
  else if (eng::ModalBox* box = shell.getModalBox())
    box->install();
  else
    eng::setMessageBoxPresenter({});
  auto& director = eng::Director::get();
  director.setAnimationInterval(1.0 / 60.0);
  startFirstScene(options_);
  saveNotices().windowReady();
  // A fight started from the command line plays its own stage music.
  if (options_.fight) return;
  // After the studio splash is built (it raises the volume to 1.0), so the
  // title music starts at 0.2 and keeps that volume until the loading scene.
  auto& sound = eng::SoundEngine::get();
  sound.setBackgroundMusicVolume(0.2f);
  sound.playBackgroundMusic("sounds/zorvane1.mp3", true);
}

void AppDelegate::onEnterBackground(eng::AppShell&) {
  eng::Director::get().stopAnimation();
}

void AppDelegate::onEnterForeground(eng::AppShell&) {
  eng::Director::get().startAnimation();
}

bool AppDelegate::isInPlay() const {
  return _hudEndless && _hudEndless->isFightInPlay();
}

// Only a player's own fight offline: a replay, the bot, the monkey or a script plays
// its input as recorded or chosen, and a pause they did not ask for would
// change the fight (a replay would no longer end in its recorded state).
void AppDelegate::onFocusLost(eng::AppShell&) {
  // Online, a pause only this device made would set the two games apart.
  const bool playedByAPerson = !activeReplay() && !options_.bot && !options_.monkeySeed &&
                               options_.inputScript.empty() && !options_.online();
  if (playedByAPerson && _hudEndless) _hudEndless->pauseOnFocusLoss();
}

}  // namespace zorvane
