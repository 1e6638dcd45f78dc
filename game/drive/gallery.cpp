// gallery.cpp: the recipes that reach each screen and state, and the command
// that shoots them all at the three sizes.
#include "game/drive/gallery.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/input/key_codes.h"
#include "engine/media/label.h"
#include "engine/media/software_renderer.h"
#include "engine/media/texture_cache.h"
#include "engine/platform/message_box.h"
#include "engine/platform/stop_signals.h"
#include "engine/platform/writable_path.h"
#include "engine/ui/focus_ring.h"
#include "engine/ui/modal_box.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/menus/choose_fighter.h"
#include "game/menus/choose_stage.h"
#include "game/menus/fight_against.h"
#include "game/menus/load_scene.h"
#include "game/menus/logo_video.h"
#include "game/menus/meeting_screen.h"
#include "game/menus/menu_scene.h"
#include "game/progress/progress_files.h"
#include "game/state/game_state.h"
#include "game/state/online_request.h"
#include "game/state/ui_look.h"

namespace zorvane {
namespace {

namespace fs = std::filesystem;

// Given to eng::random() by startWorld before each recipe, so a shot draws the same random numbers
// whichever shots ran before it.
constexpr uint64_t kGallerySeed = 20240601;

// --- stepping and finding ----------------------------------------------------------------

void runFor(double seconds) {
  // Rounded, not cut off, so a product that lands a hair under a whole number does not lose a
  // step: 0.1 s gives 6 steps, 8.5 s gives 510. This holds only with the 1/60 s interval that
  // startWorld sets.
  const long steps = std::lround(seconds * 60);
  for (long i = 0; i < steps; ++i) eng::Director::get().step();
}

void show(const eng::Ref<eng::Scene>& scene) {
  eng::Director::get().runWithScene(scene.get());
}

// The screen layer of the running scene.
template <class T>
T* runningLayer() {
  eng::Scene* scene = eng::Director::get().getRunningScene();
  if (!scene) return nullptr;
  // Only direct children are searched, and the first of the wanted type wins. Callers test for
  // null, which means no running scene or no such layer in it.
  for (const auto& c : scene->getChildren())
    if (auto* layer = dynamic_cast<T*>(c.get())) return layer;
  return nullptr;
}

void putProgress(std::string_view file, const char* text) {
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // recipe goes on to build the scene that reads it.
  std::ofstream(progress::pathOf(file), std::ios::binary) << text;
}

// No rating request over the menu (it has a shot of its own).
void ratingAlreadyAsked() {
  // Has to come before the menu scene is made. The messageBox recipe leaves this call out to get
  // the request on screen.
  putProgress(progress::kMessageFile, "1");
}

// The keyboard and pad focus shown, moved by arrow keys as a player would.
void focusAfter(std::initializer_list<eng::KeyCode> arrows) {
  eng::FocusRing::setShown(true);
  auto& input = eng::InputDispatcher::get();
  for (eng::KeyCode key : arrows) {
    // Press and release are queued together, then 6 steps let the move take effect before the next
    // arrow. With an empty list only the focus is switched on, and the 24 steps below still run.
    input.queueKey(key, true);
    input.queueKey(key, false);
    runFor(0.1);
  }
  runFor(0.4);
}

// --- the screens before a fight ------------------------------------------------------------

void studioSplash() {
  show(Logovideo::scene());
  runFor(1.2);
}

void makerSplash() {
  show(Logovideo2::scene());
  runFor(2.5);
}

void loading() {
  show(LoadScene::scene());
  runFor(0.3);
}

void mainMenu() {
  ratingAlreadyAsked();
  show(MenuScene::scene());
  runFor(1.5);
}

void helpPage() {
  ratingAlreadyAsked();
  show(MenuScene::scene());
  runFor(1.5);
  if (auto* menu = runningLayer<MenuScene>()) menu->questionDisplay(nullptr);
  runFor(0.5);
}

void onlinePanel() {
  ratingAlreadyAsked();
  show(MenuScene::scene());
  runFor(1.5);
  if (auto* menu = runningLayer<MenuScene>()) menu->onlineChoice(nullptr);
  runFor(0.5);
}

// The code page with three of the six letters typed.
void onlineCode() {
  onlinePanel();
  if (auto* menu = runningLayer<MenuScene>(); menu && menu->onlinePanel) {
    menu->onlinePanel->join();
    for (const char c : {'K', 'M', 'X'}) {
      // All six key events are queued with no step between them, so the queue order is the typing
      // order K, M, X. The runFor below gives the panel time to take them in.
      eng::InputDispatcher::get().queueKey(eng::letterKey(c), true);
      eng::InputDispatcher::get().queueKey(eng::letterKey(c), false);
    }
  }
  runFor(0.5);
}

void meetingAs(bool host, const char* status) {
  // The view is filled in before the scene is made and put back to its default only after the 30
  // steps, so the screen has it throughout and the next meeting shot inherits nothing.
  meetingView() = MeetingView{host, "KMXPRW", status, false};
  show(MeetingScreen::scene());
  runFor(0.5);
  meetingView() = MeetingView{};
}

void meetingHost() {
  meetingAs(true, "waiting for the other player");
}

void meetingGuest() {
  meetingAs(false, "looking for the room");
}

// Keys moved in the settings file: the help page lists the keys in force.
void helpPageWithMovedKeys() {
  auto bindings = eng::defaultPositionBindings();
  bindings[4].scancode = SDL_SCANCODE_J;      // player 1's punch
  bindings[12].scancode = SDL_SCANCODE_KP_4;  // player 2's walk left
  // Set before the menu is built, so the help page finds the moved keys, and restored afterwards
  // so that later recipes run on the default ones.
  eng::setPositionBindings(bindings);
  helpPage();
  eng::setPositionBindings(eng::defaultPositionBindings());
}

// The first visit asks for a review in the platform's message box.
void messageBox() {
  // startWorld has just emptied the data folder, so the menu takes this for a first visit, and the
  // ModalBox it installed shows the request inside the picture.
  show(MenuScene::scene());
  runFor(1.5);
}

// Mode 2 is one player and mode 3 two players, here as in versus and fight.
void fighterSelection(int mode) {
  show(ChooseFighter::scene(mode));
  runFor(1);
}

void fightersOnePlayer() {
  fighterSelection(2);
}

void fightersTwoPlayers() {
  fighterSelection(3);
}

void fightersAfterPlayerOnesPick() {
  fighterSelection(3);
  // The same call that opens the difficulty page in mode 2 leads, in mode 3, to the choice of
  // player 2's fighter.
  if (auto* screen = runningLayer<ChooseFighter>()) screen->showDifficulty1(nullptr);
  runFor(0.4);  // "Select Player 2" blinks; shown in the second half of each beat
}

void difficulty() {
  fighterSelection(2);
  if (auto* screen = runningLayer<ChooseFighter>()) screen->showDifficulty1(nullptr);
  runFor(1);
}

void stageSelection() {
  // The result is dereferenced at once, so the name has to be a fighter onePlayerTeam knows.
  const TeamList& team = *onePlayerTeam("ryu");
  show(ChooseStage::scene(team.data(), "ryu", 1, 1, 0, 0, 1, 1));
  runFor(1);
}

void stagesLocked() {
  // Nothing to set up: the data folder starts empty, so no progress file opens a stage.
  stageSelection();
}

void stagesUnlocked() {
  // The files must be in place before stageSelection builds the scene. The folder was emptied for
  // this shot, so these six are all the progress there is.
  for (const char* file : {"\\stage1.txt", "\\stage2.txt", "\\stage3.txt", "\\stage4.txt",
                           "\\stage5.txt", "\\stage6.txt"})
    putProgress(file, "1");
  stageSelection();
}

void versus(int mode, double seconds) {
  // Player 2's name is set in both modes, so no name from an earlier shot stays in this global.
  // The mode then picks which team and which name the scene gets.
  copyName(player2, "girl");
  const TeamList team = mode == 3 ? twoPlayerTeam("ryu") : *onePlayerTeam("ryu");
  show(FightAgainst::scene(team.data(), mode == 3 ? "girl" : "ryu", 2, 1, 0, 0, 1, mode));
  runFor(seconds);
}

void versusFirstTip() {
  versus(2, 2);
}

// The tip on top has faded out, so the one under it shows.
void versusSecondTip() {
  versus(2, 6.5);
}

void versusTwoPlayers() {
  versus(3, 2);
}

// --- fights --------------------------------------------------------------------------------

EndlessFightScene* fight(int mode, int stage, int difficultyLevel) {
  copyName(player2, "girl");
  const TeamList team = mode == 3 ? twoPlayerTeam("ryu") : *onePlayerTeam("ryu");
  show(EndlessFightScene::scene(team.data(), "", difficultyLevel, 1, 0, 0, stage, mode));
  // Read only after show, so that it names the new fight's layer. No step has been run yet: each
  // recipe decides how long the fight goes on.
  return currentFightLayer;
}

// Beats every wave at once: the level check crosses one level per call, up to
// the opponent's entrance. The banners of the levels skipped through would
// have faded long ago, so they go.
void crossToOpponent(EndlessFightScene& layer) {
  // Ends once levelValue reaches 6, so it relies on each check raising the level by one. From
  // level 1 that takes five passes.
  while (levelValue < 6) {
    // Set again on every pass, so each check starts from the same count whatever the one before
    // did to it.
    deductCopCountEndless = 1000;
    layer.checkLevelCrossed(5);
  }
  if (!_hudEndless) return;
  // Banners are collected first and removed in a second loop, because removing a child while
  // walking getChildren() would change the list under the loop. Each pointer stays good until its
  // turn, since the parent still holds that label.
  std::vector<eng::Node*> banners;
  for (const auto& c : _hudEndless->getChildren())
    if (auto* label = dynamic_cast<eng::Label*>(c.get()))
      if (label->getString().starts_with("Level ")) banners.push_back(label);
  for (eng::Node* banner : banners) banner->removeFromParent();
}

// Player 1 walks up to the opponent's end of the street; the camera follows.
void meetOpponent(EndlessFightScene& layer) {
  // Crossing the levels comes first, as it is what brings the opponent in.
  crossToOpponent(layer);
  const float w = eng::Director::get().getVisibleSize().width;
  // Positions are set outright, in visible widths, so the recipe works at all three sizes: at 1280
  // wide player 1 goes to 6272 and the partner to 6528. The 3 s that follow give the camera time
  // to catch up.
  if (eng::Node* p1 = layer.getChildByTag(node::kPlayer1)) p1->setPositionX(4.9f * w);
  if (eng::Node* q = layer.partnerOnStage(); q && totalPlayersPlaying == 0)
    q->setPositionX(5.1f * w);
  runFor(3);
}

void fightStart() {
  fight(2, 1, 1);
  runFor(1);
}

void fightBusyWave() {
  fight(2, 2, 2);
  runFor(14);
}

void fightBoss() {
  EndlessFightScene* layer = fight(2, 3, 2);
  runFor(4.5);
  meetOpponent(*layer);
}

void twoPlayerStart() {
  fight(3, 1, 1);
  runFor(2.5);  // the second player joins on the first 2 s tick
}

// Two idle players last less long than a team of five.
void twoPlayerBusyWave() {
  fight(3, 2, 2);
  runFor(8);
}

void twoPlayerBoss() {
  EndlessFightScene* layer = fight(3, 3, 2);
  // Past the 2 s tick on which the second player joins, so the join comes before meetOpponent
  // looks for a partner to move.
  runFor(2.5);
  meetOpponent(*layer);
}

// A one-player fight a few seconds in, partners arriving.
EndlessGameHud* fightUnderWay() {
  fight(2, 1, 1);
  runFor(4.5);
  // May be null, so the recipes built on this one test it before they use it.
  return _hudEndless;
}

void teamPanel() {
  if (EndlessGameHud* hud = fightUnderWay()) hud->cmdCall(nullptr);
  runFor(1);
}

// One recipe for the five orders, which differ only in the HUD handler. A handler must take a
// single eng::Node* to fit the pointer; it gets null here, as no button was pressed.
void order(void (EndlessGameHud::*give)(eng::Node*)) {
  if (EndlessGameHud* hud = fightUnderWay()) (hud->*give)(nullptr);
  runFor(0.6);
}

void orderComeHere() {
  order(&EndlessGameHud::comeHERE);
}
void orderFollowMe() {
  order(&EndlessGameHud::followME);
}
void orderHelpMe() {
  order(&EndlessGameHud::helpME);
}
void orderUsePowers() {
  order(&EndlessGameHud::usePOWERS);
}
void orderStormAttack() {
  order(&EndlessGameHud::stormATTACK);
}

void paused() {
  if (EndlessGameHud* hud = fightUnderWay()) hud->pauseCall(nullptr);
  runFor(0.5);
}

// Player 1 falls early, before any partner has joined: the offer opens.
EndlessGameHud* playerOneDown() {
  EndlessFightScene* layer = fight(2, 1, 1);
  // 60 steps, well short of the 2 s tick on which the first partner could join.
  runFor(1);
  EndlessGameHud* hud = _hudEndless;
  eng::Node* p1 = layer->getChildByTag(node::kPlayer1);
  if (!hud || !p1) return nullptr;
  // No blow was struck, so health and bar are both set by hand to agree. Only then is the fighter
  // declared lost and the offer drawn.
  hud->fighterHealth = 0;
  hud->fighterHealthBar->setPercentage(0);
  layer->makeFighterLost(p1);
  hud->drawSaveLayer();
  return hud;
}

void saveMeOffer() {
  playerOneDown();
  runFor(0.5);
}

// The fight ends on the next positions tick; the shot waits for the level
// banner to fade.
void gameOver() {
  // The Ended phase is passed as if a finger had just been lifted from the button.
  if (EndlessGameHud* hud = playerOneDown()) hud->continueNow(nullptr, eng::TouchEventType::Ended);
  runFor(4.5);
}

void stageCleared() {
  EndlessFightScene* layer = fight(2, 1, 1);
  runFor(8.5);  // all four partners have joined
  crossToOpponent(*layer);
  // The last slot is left out because it holds the opponent, whose health is zeroed below. The
  // others get 7, 14, 21 and so on, so each fighter shows a different figure; empty slots are
  // skipped.
  for (size_t i = 0; i + 1 < kSlotCount; ++i)
    if (dataSet[i]) dataSet[i]->hitsLanded = 7 * int(i + 1);
  layer->killCount = 42;
  // With the opponent's health at 0, the check below takes the level from 6 to 7, the step
  // Monkey::noteFight counts as a clear. The slot is filled only once crossToOpponent has run.
  dataSet[kSlotCount - 1]->health = 0;
  layer->checkLevelCrossed(5);
  runFor(1);
}

void mainMenuFocus() {
  mainMenu();
  focusAfter({eng::KeyCode::DownArrow});
}

void fightersFocus() {
  fighterSelection(2);
  focusAfter({eng::KeyCode::RightArrow});
}

void difficultyFocus() {
  difficulty();
  focusAfter({eng::KeyCode::DownArrow, eng::KeyCode::DownArrow});
}

// Stage 6 is off the screen at first: the strip scrolls to it.
void stagesFocus() {
  stagesUnlocked();
  const eng::KeyCode right = eng::KeyCode::RightArrow;
  // Five presses, one for each stage from the first to the sixth, with 6 steps after each and 24
  // more at the end for the strip to settle.
  focusAfter({right, right, right, right, right});
}

void pausedFocus() {
  paused();
  focusAfter({eng::KeyCode::LeftArrow});
}

void saveMeFocus() {
  saveMeOffer();
  // No arrow is sent, so the picture shows where the focus rests when the offer opens.
  focusAfter({});
}

void gameOverFocus() {
  gameOver();
  focusAfter({eng::KeyCode::RightArrow});
}

void stageClearedFocus() {
  stageCleared();
  focusAfter({eng::KeyCode::UpArrow});
}

// A new screen needs only a row here: shootGallery and galleryShots both read this table. Names
// must differ, since each becomes a file name and a repeat would overwrite the earlier picture.
// Recipes take no arguments, hence the small wrappers around versus, fight and order.
constexpr GalleryShot kShots[] = {
    {"studio-splash", "Studio splash", studioSplash},
    {"maker-splash", "Maker splash", makerSplash},
    {"loading", "Loading", loading},
    {"main-menu", "Main menu", mainMenu},
    {"help", "Main menu, help page", helpPage},
    {"help-moved-keys", "Main menu, help page with keys moved in the settings",
     helpPageWithMovedKeys},
    {"message-box", "Main menu, first visit's rating request (message box)", messageBox},
    {"online", "Main menu, online: host or join a room", onlinePanel},
    {"online-code", "Main menu, online: typing a room code", onlineCode},
    {"meeting-host", "Online meeting, the host waits with the room code", meetingHost},
    {"meeting-guest", "Online meeting, the guest joins a room", meetingGuest},
    {"fighters-one-player", "Fighter selection, one player", fightersOnePlayer},
    {"fighters-two-players", "Fighter selection, two players", fightersTwoPlayers},
    {"fighters-two-players-picked", "Fighter selection, two players after player 1's pick",
     fightersAfterPlayerOnesPick},
    {"difficulty", "Difficulty", difficulty},
    {"stages-locked", "Stage selection, first visit", stagesLocked},
    {"stages-unlocked", "Stage selection, every stage open", stagesUnlocked},
    {"versus-first-tip", "Versus, first tip", versusFirstTip},
    {"versus-second-tip", "Versus, second tip", versusSecondTip},
    {"versus-two-players", "Versus, two players", versusTwoPlayers},
    {"fight-start", "Fight, one player, start", fightStart},
    {"fight-busy", "Fight, one player, a busy wave", fightBusyWave},
    {"fight-boss", "Fight, one player, the opponent", fightBoss},
    {"fight-two-players-start", "Fight, two players, start", twoPlayerStart},
    {"fight-two-players-busy", "Fight, two players, a busy wave", twoPlayerBusyWave},
    {"fight-two-players-boss", "Fight, two players, the opponent", twoPlayerBoss},
    {"team-panel", "Team panel", teamPanel},
    {"order-come-here", "Order: come here", orderComeHere},
    {"order-follow-me", "Order: follow me", orderFollowMe},
    {"order-help-me", "Order: help me", orderHelpMe},
    {"order-use-powers", "Order: use powers", orderUsePowers},
    {"order-storm-attack", "Order: storm attack", orderStormAttack},
    {"pause", "Pause", paused},
    {"save-me", "Save-me offer", saveMeOffer},
    {"game-over", "Game over", gameOver},
    {"stage-cleared", "Stage cleared", stageCleared},
    {"main-menu-focus", "Keyboard and pad focus: main menu", mainMenuFocus},
    {"fighters-focus", "Keyboard and pad focus: fighter selection", fightersFocus},
    {"difficulty-focus", "Keyboard and pad focus: difficulty", difficultyFocus},
    {"stages-focus", "Keyboard and pad focus: stage selection, scrolled to stage 6", stagesFocus},
    {"pause-focus", "Keyboard and pad focus: pause", pausedFocus},
    {"save-me-focus", "Keyboard and pad focus: save-me offer", saveMeFocus},
    {"game-over-focus", "Keyboard and pad focus: game over", gameOverFocus},
    {"stage-cleared-focus", "Keyboard and pad focus: stage cleared", stageClearedFocus},
};

// --- the world around a shot ---------------------------------------------------------------

// The game's own message box, drawn over the screens as a window shows it.
std::unique_ptr<eng::ModalBox> messageBoxes;

void clearPartnerOrders() {
  // These are globals outside the scene, so resetting the director does not clear them. Without
  // this, an order given in one shot would still stand in the next fight.
  comeHere = followMe = helpMe = stormAttack = usePower = false;
  messageCounter = 0;
  showMessagePanel = false;
}

// Everything here must be done before the recipe builds its first scene. The old scene goes first,
// then the saves it queued are flushed, and only then is the data folder emptied, so no late write
// lands in the new shot's folder.
void startWorld(GallerySize size, const std::string& dataDir) {
  auto& d = eng::Director::get();
  d.reset();
  eng::InputDispatcher::get().reset();
  const eng::Size s{size.width, size.height};
  d.setWindowSize(s);
  d.setVisibleRect({0, 0}, s);
  d.setAnimationInterval(1.0 / 60.0);
  // Lets the director's steps take in the keys that recipes put in the dispatcher's queues.
  d.setEventPump(&eng::InputDispatcher::get());
  eng::random().setSeed(kGallerySeed);
  eng::SoundEngine::get().startHeadless();
  eng::TextureCache::get().setDeterministicAsync(true);
  eng::clearMessageBoxCalls();
  progress::flushWrites();  // the last shot's saves, before their folder goes
  std::error_code ec;
  // The error_code forms do not throw, so trouble with the folder does not end the run here.
  fs::remove_all(dataDir, ec);
  fs::create_directories(dataDir, ec);
  eng::setWritablePath(dataDir + "/");
  clearPartnerOrders();
  useThumbSizedTargets();
  eng::FocusRing::setShown(false);
  messageBoxes = std::make_unique<eng::ModalBox>(messageBoxStyle());
  messageBoxes->install();
}

bool shoot(eng::SoftwareRenderer& canvas, const std::string& path) {
  auto& d = eng::Director::get();
  // The earlier renderer is put back after the frame, because the canvas belongs to the caller and
  // lives for just one size. No runFor comes between recipe and drawing, so the picture shows the
  // state the recipe stopped in.
  eng::Renderer* before = d.getRenderer();
  d.setRenderer(&canvas);
  d.drawFrame();
  d.setRenderer(before);
  return canvas.savePng(path);
}

}  // namespace

std::span<const GalleryShot> galleryShots() {
  // The table has static storage, so the span stays good for the whole run.
  return kShots;
}

void reachGalleryShot(const GalleryShot& shot, GallerySize size, const std::string& dataDir) {
  startWorld(size, dataDir);
  shot.reach();
}

void endGalleryShot() {
  // The box was installed last and is taken down first, before the director and input are reset.
  messageBoxes.reset();
  eng::Director::get().reset();
  eng::InputDispatcher::get().reset();
  eng::Director::get().setEventPump(nullptr);
}

int shootGallery(const std::string& folder) {
  std::vector<std::string> warnings;
  // The observer holds a reference to the local list, so it has to be removed before this function
  // returns.
  const int observer =
      eng::addWarningObserver([&](std::string_view line) { warnings.emplace_back(line); });
  const fs::path root = folder;
  const std::string dataDir = (root / ".progress").string();
  int failed = 0;
  for (const GallerySize& size : kGallerySizes) {
    std::error_code ec;
    fs::create_directories(root / size.name, ec);
    eng::SoftwareRenderer canvas(int(size.width), int(size.height));
    for (const GalleryShot& shot : kShots) {
      // Leaves the inner loop only. The sizes still to come get their folder, then stop at their
      // first shot because the signal stays set.
      if (eng::stopSignal()) break;  // SIGTERM or SIGINT: the shots so far stay
      reachGalleryShot(shot, size, dataDir);
      const std::string path = (root / size.name / (std::string(shot.name) + ".png")).string();
      if (!shoot(canvas, path)) {
        std::fprintf(stderr, "zorvane: cannot write the picture '%s'\n", path.c_str());
        // A failed picture is counted and the run goes on, so one bad path does not cost the other
        // shots.
        ++failed;
      }
      endGalleryShot();
    }
  }
  progress::flushWrites();  // warnings of failed saves still count
  eng::removeWarningObserver(observer);
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  // The shell's convention for a run ended by a signal: 130 for SIGINT (2), 143 for SIGTERM (15).
  if (eng::stopSignal()) return 128 + eng::stopSignal();
  // Reached only when no signal cut the run short, so sizes times shots is the number tried: 3 x
  // 44 = 132, or 130 after two failures.
  std::printf("gallery: %zu pictures in %s, %zu warnings\n",
              std::size(kGallerySizes) * std::size(kShots) - size_t(failed), root.c_str(),
              warnings.size());
  return failed == 0 && warnings.empty() ? 0 : 1;
}

}  // namespace zorvane
