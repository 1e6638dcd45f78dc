// pause.cpp: the screens that interrupt or end a fight. Pausing freezes the
// engine (touches still arrive) and shows the pause menu; the save-me offer
// asks the platform for a rewarded video and revives player 1 once it has been
// watched; every way out resumes the engine, stops the sound and fades to the
// next screen.
// Depends on the display layer, the fight layer, the platform bridge, the
// sound engine and the message box.
#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/input/input_dispatcher.h"
#include "engine/platform/message_box.h"
#include "engine/ui/menu.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/hud/hud_layout.h"
#include "game/menus/scene_chain.h"
#include "game/platform/bridge.h"

namespace zorvane {
namespace {

bool released(eng::TouchEventType type) {
  return type == eng::TouchEventType::Ended;
}

}  // namespace

eng::Node* EndlessGameHud::menuItem(int tag) const {
  eng::Node* menu = getChildByTag(hud::kMenu);
  return menu ? menu->getChildByTag(tag) : nullptr;
}

// The pause menu's back and play-again buttons show only while paused.
void EndlessGameHud::showPauseMenu(bool shown) {
  if (eng::Node* label = getChildByTag(hud::kPausedLabel)) label->setVisible(shown);
  for (int tag : {hud::kBackButton, hud::kPlayAgainButton})
    if (auto* item = dynamic_cast<eng::MenuItem*>(menuItem(tag))) {
      item->setVisible(shown);
      item->setEnabled(shown);
    }
}

void EndlessGameHud::pauseFight() {
  auto& sound = eng::SoundEngine::get();
  gamePauseEndless = true;
  sound.pauseAllEffects();
  eng::Director::get().pause();
  const hud::Screen s = hud::screen();
  if (eng::Node* pause = menuItem(hud::kPauseButton))
    pause->setPosition(s.ox + 0.5f * s.W, s.oy + 0.2f * s.H);
  showPauseMenu(true);
  sound.pauseBackgroundMusic();
  sound.pauseAllEffects();
}

void EndlessGameHud::resumeFight() {
  auto& sound = eng::SoundEngine::get();
  gamePauseEndless = false;
  sound.resumeAllEffects();
  eng::Director::get().resume();
  showPauseMenu(false);
  sound.resumeBackgroundMusic();
  sound.resumeAllEffects();
  const hud::Screen s = hud::screen();
  if (eng::Node* pause = menuItem(hud::kPauseButton)) {
    const float h = hud::boxOf(*pause).height;
    pause->runAction(eng::MoveTo::create(0.3, {s.ox + 0.5f * s.W, s.oy + h / 2}));
  }
}

void EndlessGameHud::pauseCall(eng::Node*) {
  if (!gamePauseEndless) {
    showAd("abc");
    displayAd("abc");
    pauseFight();
  } else {
    hideAd("abc");
    resumeFight();
  }
}

Turn EndlessGameHud::turn() const {
  return totalPlayersPlaying != 0 || gameOverCheckEndless ? Turn::Player1 : Turn::Both;
}

bool EndlessGameHud::isFightInPlay() const {
  if (!isRunning() || gamePauseEndless || gameOverCheckEndless || saveLayer) return false;
  return !(stageClearLayer && stageClearLayer->isVisible());
}

// A window that is minimised reports the lost focus twice before the next
// step: the pause key is queued once, or the second would resume the fight.
void EndlessGameHud::pauseOnFocusLoss() {
  const eng::Director& director = eng::Director::get();
  if (!isRunning() || director.isLeavingScene()) return;
  if (gamePauseEndless || gameOverCheckEndless || saveLayer) return;
  if (focusPauseQueuedAt_ == director.getFrame()) return;
  focusPauseQueuedAt_ = director.getFrame();
  auto& input = eng::InputDispatcher::get();
  input.queueKey(eng::letterKey('R'), true);
  input.queueKey(eng::letterKey('R'), false);
}

// --- save-me offer ------------------------------------------------------------------

void EndlessGameHud::closeSaveLayer() {
  if (!saveLayer) return;
  saveLayer->removeAllChildren();
  removeChild(saveLayer.get());
  saveLayer = nullptr;
  saveUnderWay_ = false;
  unscheduleAllTimers();
}

void EndlessGameHud::drawSaveLayer() {
  closeSaveLayer();
  const hud::Screen s = hud::screen();
  saveLayer = eng::Layer::create();
  saveLayer->setPosition(0, 0);
  auto overlay = eng::Sprite::create("images/SaveHero/backOverlay.png");
  overlay->setScale(s.H * 0.0015f);
  overlay->setPosition(s.ox + 0.5f * s.W, s.oy + 0.5f * s.H);
  saveLayer->addChild(overlay.get(), 1);
  // With today's saves used up the button says so; pressed, it is refused
  // as any save the platform will not grant.
  const bool noneLeft = rewardedSavesLeft() == 0;
  auto save = hud::makePanelButton(
      *this, noneLeft ? "images/SaveHero/noSaves1.png" : "images/SaveHero/saveButton1.png",
      noneLeft ? "images/SaveHero/noSaves2.png" : "images/SaveHero/saveButton2.png",
      &EndlessGameHud::saveMeNow, s.H / 1000);
  save->setPosition(s.ox + 0.35f * s.W, s.oy + 0.3f * s.H);
  saveLayer->addChild(save.get(), 5);
  auto die = hud::makePanelButton(*this, "images/SaveHero/die1.png", "images/SaveHero/die2.png",
                                  &EndlessGameHud::continueNow, s.H / 1000);
  die->setPosition(s.ox + 0.65f * s.W, s.oy + 0.3f * s.H);
  saveLayer->addChild(die.get(), 5);
  addChild(saveLayer.get(), 205);

  checkVideo("abc");
  schedule([this](float dt) { checkVideoView(dt); }, 1.0, "checkVideoView");
  pauseCall(nullptr);
}

void EndlessGameHud::saveMeNow(eng::Node*, TouchType type) {
  if (!released(type)) return;
  if (openURL(kRewardedSaveAddress) == 1) {
    saveUnderWay_ = true;
    resumeFight();  // the offer stays until the video has been watched
    return;
  }
  eng::showMessageBox("Try Later!",
                      "Please try again in some time. Saving is only available few times in a day");
  pauseFight();
}

void EndlessGameHud::checkVideoView(float) {
  if (checkVideo("abc") != 1) return;
  hideAd("abc");
  if (currentFightLayer)
    if (eng::Node* fallen = currentFightLayer->getChildByTag(node::kPlayer1Defeated))
      currentFightLayer->makeFighterAlive(fallen);
  resumeFight();
  closeSaveLayer();
}

void EndlessGameHud::continueNow(eng::Node*, TouchType type) {
  if (!released(type)) return;
  hideAd("abc");
  resumeFight();
  closeSaveLayer();
}

// --- leaving the fight ----------------------------------------------------------------

void EndlessGameHud::leaveFight() {
  auto& sound = eng::SoundEngine::get();
  eng::Director::get().resume();
  sound.stopBackgroundMusic();
  sound.stopAllEffects();
}

// Fight back, play again and next go through the versus screen with fresh records.
void EndlessGameHud::restartThroughVersus(int stage) {
  leaveFight();
  renewDataSets();
  SceneArgs args;
  size_t count = 0;
  while (count < kSlotCount && arrList[count]) ++count;
  args.team = std::span<const char* const>(arrList.data(), count);
  args.opponent = "ryu";
  args.difficulty = difficultyLevelEndless;
  args.stage = stage;
  args.mode = totalPlayersPlaying == 0 ? 3 : 2;
  openVersusScreen(args);
}

void EndlessGameHud::onButtonGiveUpReleased(eng::Node*, TouchType type) {
  if (!released(type)) return;
  backCall(nullptr);
}

void EndlessGameHud::backCall(eng::Node*) {
  leaveFight();
  openMainMenu();
}

void EndlessGameHud::onButtonFightBackReleased(eng::Node*, TouchType type) {
  if (released(type)) restartThroughVersus(stageNumberEndless);
}

void EndlessGameHud::playAgainCall(eng::Node*) {
  restartThroughVersus(stageNumberEndless);
}

void EndlessGameHud::nextCall(eng::Node*) {
  restartThroughVersus(stageNumberEndless + 1);
}

}  // namespace zorvane
