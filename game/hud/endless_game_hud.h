// endless_game_hud.h: the display layer above the fight: the on-screen
// controls (one set for one player, two quarter-turned pads for two), player
// 1's face, health bar and power meter, the small menu, the banners, the
// go-arrow, the stage music, and the panels the fight shows later (pause,
// game over, stage cleared, partner commands). It is built once per fight by
// the fight scene's factory and reached through `_hudEndless`. Its buttons
// call the fight layer's moves; the fight layer's input handlers hit-test the
// one-player buttons and arrows and call the same members.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/node.h"
#include "engine/media/progress_bar.h"
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "engine/ui/touch_button.h"
#include "game/state/game_state.h"
#include "game/state/turns.h"

namespace zorvane {

class EndlessFightScene;

// Tags of the one-player arrows on the display layer.
namespace hud {
inline constexpr int kLeftArrow = 101;
inline constexpr int kRightArrow = 102;
inline constexpr int kUpArrow = 103;
inline constexpr int kDownArrow = 104;
// Tags of the arrows inside each two-player pad.
inline constexpr int kPadDown = 1;
inline constexpr int kPadUp = 2;
inline constexpr int kPadLeft = 3;
inline constexpr int kPadRight = 4;
inline constexpr int kMenu = 100;
inline constexpr int kPauseButton = 901;
inline constexpr int kBackButton = 20;
inline constexpr int kPlayAgainButton = 21;
inline constexpr int kPausedLabel = 10111;
inline constexpr int kCommandPanel = 90998;
inline constexpr int kFocusRingZ = 1000;  // above every panel
}  // namespace hud

class EndlessGameHud : public eng::Layer, public TakesTurns {
 public:
  using TouchType = eng::TouchEventType;

  EndlessGameHud();
  ~EndlessGameHud() override;
  static eng::Ref<EndlessGameHud> create();
  bool init();
  // Scales the node so that its box becomes width x height (the fight layer's rule).
  static void resizeNode(eng::Node* node, float width, float height);
  // Queues ahead, a piece a step, what building the HUD for `stage` would
  // otherwise render, decode or read in its own step: its fixed texts (pause,
  // first level, the two panels' titles), the panels' pictures and both stage
  // themes.
  static void prepareAhead(int stage);

  // --- members, in the order the fight relies on -------------------------------------
  eng::Ref<eng::ProgressBar> fighterHealthBar;  // percentage = fighterHealth
  float fighterHealth = 100;                    // player 1's health, 0..100
  eng::Ref<eng::ProgressBar> fighterPowerBar;   // percentage = fighterPower
  float fighterPower = 25;                      // player 1's power meter, 0..100
  // One-player action buttons; null in a two-player game.
  eng::Ref<eng::MenuItemImage> punchButton, kickButton, powerButton, blockButton, jumpButton;
  eng::Ref<eng::Layer> gameOverLayer;    // hidden until the fight is lost
  eng::Ref<eng::Layer> stageClearLayer;  // hidden until the stage is cleared
  eng::Ref<eng::Layer> saveLayer;        // null until the save-me offer is built
  eng::Ref<eng::Sprite> goArrow;
  // The two pads of a two-player game; null in a one-player game.
  eng::Ref<eng::Layer> player1ControlLayer, player2ControlLayer;

  // --- building -------------------------------------------------------------------------
  void player1Control();
  void player2Control();

  // --- player 1's calls (no sender from the pads and keys) -------------------------------
  void upCall(eng::Node* sender);
  void downCall(eng::Node* sender);
  void leftCall(eng::Node* sender);
  void rightCall(eng::Node* sender);
  void punchCall(eng::Node* sender);
  void kickCall(eng::Node* sender);
  void jumpCall(eng::Node* sender);
  void powerCall(eng::Node* sender);
  void doNothing(eng::Node* sender);

  // --- two-player pad listeners -------------------------------------------------------
  void upPlayer1(eng::Node* sender, TouchType type);
  void downPlayer1(eng::Node* sender, TouchType type);
  void leftPlayer1(eng::Node* sender, TouchType type);
  void rightPlayer1(eng::Node* sender, TouchType type);
  void punchPlayer1(eng::Node* sender, TouchType type);
  void kickPlayer1(eng::Node* sender, TouchType type);
  void jumpPlayer1(eng::Node* sender, TouchType type);
  void powerPlayer1(eng::Node* sender, TouchType type);
  void upPlayer2(eng::Node* sender, TouchType type);
  void downPlayer2(eng::Node* sender, TouchType type);
  void leftPlayer2(eng::Node* sender, TouchType type);
  void rightPlayer2(eng::Node* sender, TouchType type);
  void punchPlayer2(eng::Node* sender, TouchType type);
  void kickPlayer2(eng::Node* sender, TouchType type);
  void jumpPlayer2(eng::Node* sender, TouchType type);
  void powerPlayer2(eng::Node* sender, TouchType type);
  // Re-sends a touch-began to a held pad arrow, so holding it repeats the move.
  void isFocusedCheck(eng::Node* button);

  // --- pause and the ways out of a fight (pause.cpp) ------------------------------------
  void pauseCall(eng::Node* sender);
  // Pauses a fight that is running (not paused, over or waiting on the
  // save-me offer) as the R key would, through the input queue, so that a
  // recording of the fight holds the pause too.
  void pauseOnFocusLoss();
  // The fight runs with no panel, pause or offer over it: nothing on screen
  // waits for the pointer.
  bool isFightInPlay() const;
  // Both players act in a two-player fight and its pause (each pad takes
  // its own player's touches); player 1 alone once the fight is over (its
  // panels) and in a one-player fight.
  Turn turn() const override;
  void backCall(eng::Node* sender);
  void playAgainCall(eng::Node* sender);
  void nextCall(eng::Node* sender);
  void onButtonFightBackReleased(eng::Node* sender, TouchType type);
  void onButtonGiveUpReleased(eng::Node* sender, TouchType type);

  // --- save-me offer (pause.cpp) --------------------------------------------------------
  void drawSaveLayer();
  void saveMeNow(eng::Node* sender, TouchType type);
  void checkVideoView(float dt);
  void continueNow(eng::Node* sender, TouchType type);
  // True while the save-me offer is open and no save is under way: the pause
  // keys then do nothing (resuming would leave the offer over the fight).
  bool isSaveOfferWaitingForChoice() const { return saveLayer && !saveUnderWay_; }

  // --- partner commands (commands.cpp) ---------------------------------------------------
  void cmdCall(eng::Node* sender);
  void comeHERE(eng::Node* sender);
  void followME(eng::Node* sender);
  void helpME(eng::Node* sender);
  void usePOWERS(eng::Node* sender);
  void stormATTACK(eng::Node* sender);
  void showMsgPanel();
  void hideMsgPanel();

  // The two-player pads are drawn above the bars; a pad button that covers
  // part of `bar` (the opponent's health ends under player 2's power button)
  // is made see-through, so the whole bar can be read. Nothing moves.
  void seeBarThroughPads(const eng::Node& bar);

  // --- the end of the fight (controls.cpp) ------------------------------------------------
  // Shows the game-over or stage-cleared panel alone: the fight's controls and
  // its pause and partner-command buttons do nothing once the fight is over,
  // so they go rather than show through or under the panel's buttons.
  void showEndPanel(eng::Layer& panel);
  // True while the pause keys must do nothing: the fight is over (no pause
  // under its panels), or the save-me offer waits for its own buttons.
  bool pauseKeysIdle() const { return gameOverCheckEndless || isSaveOfferWaitingForChoice(); }

 private:
  // --- building, in the order init runs them --------------------------------------------
  void onePlayerControls();
  void onePlayerArrows();
  eng::Ref<eng::Layer> makePad(bool player1);
  void buildMenu();
  void buildPlayerStatus();
  void buildPausedLabel();
  void playStageMusic();
  void showLevelBanner();
  void buildGameOverPanel();
  void buildStageClearPanel();
  static void preparePanels(int stage);
  void buildStageClearMenu(bool lastStage);
  void buildGoArrow();
  void buildCommandPanel();
  // Pause, save-me and leaving (pause.cpp).
  eng::Node* menuItem(int tag) const;  // an item of the small menu, or null
  void showPauseMenu(bool shown);
  void pauseFight();   // every pausing step but the ads
  void resumeFight();  // every resuming step but the ad
  void closeSaveLayer();
  // The pad and keyboard focus over the open panel (focus.cpp).
  void buildFocusRing();
  void focusButtons(std::vector<eng::Node*>& out);
  void focusBack();
  void leaveFight();  // engine running again, sound stopped
  void restartThroughVersus(int stage);
  // Partner commands (commands.cpp).
  void slideCommandPanel(float x);  // eased move of the panel to (x, 0)
  void giveOrder(int order);        // index into the five orders, come here first

  // --- what the calls share ---------------------------------------------------------------
  // Player 1's fighter, or null when the fight is over or the fighter is gone.
  eng::Node* fightingPlayer1() const;
  // The second player's fighter (the newest partner), or null.
  eng::Node* partnerOnStage() const;
  // One walking step of player 1 to the right (`forward`) or to the left.
  void walkPlayer1(bool forward);
  // Power meter gain of a punch or kick: +10, a sound by the new value, clamp, bar.
  void gainPower();
  // Runs `move` for every slot describing the second player's fighter.
  using RecordMove = void (EndlessFightScene::*)(eng::Node*, DataSet*);
  void forPlayer2Slots(bool (*allowed)(const DataSet&), RecordMove move);
  void walkPlayer2(bool forward);

  bool saveUnderWay_ = false;  // the save button was granted a video; the offer waits for it
  // The step at which a lost focus queued the pause key; none is queued twice
  // before that step has delivered it.
  uint64_t focusPauseQueuedAt_ = UINT64_MAX;
};

}  // namespace zorvane
