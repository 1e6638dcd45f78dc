// endless_fight_scene.h: the fight layer. It owns the street, every fighter,
// runner, prop and projectile, the physics contact handler and every timer of
// the fight. Its members are defined next to the subsystem they belong to:
// scene assembly and timers, the animation library and the fighters in fight/,
// moves and brains in actors/, contact resolution in combat/.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "game/state/game_state.h"

namespace eng {
class PhysicsContact;
class PhysicsWorld;
class Sprite;
struct Touch;
}  // namespace eng

namespace zorvane {

// Cannons dropped when a fight starts on `stage` at `difficulty`; 0 outside the tables.
int cannonCount(int stage, int difficulty);
// The computer opponent's fighter identifier on `stage` (stage 1's outside 1..7).
const char* stageOpponent(int stage);

// The opponent's status block: its bars' frame, health and power pictures and
// its name's font; the band under a partner's row on the stage-cleared panel.
inline constexpr const char* kOpponentBarPictures[3] = {
    "images/healthbarBackBoss.png", "images/healthbarBoss.png", "images/healthbarpowerBoss.png"};
inline constexpr const char* kOpponentNameFont = "fonts/Marker Felt.TTF";
inline constexpr float kOpponentNameSize = 40;
inline constexpr const char* kClearedRowBand = "images/buttons/block_transparent2.png";

class EndlessFightScene : public eng::Layer {
 public:
  EndlessFightScene();
  ~EndlessFightScene() override;

  // Builds the fight scene from the shared hand-off parameters.
  static eng::Ref<eng::Scene> scene(const char* const* team, const char* opponent, int difficulty,
                                    int round, int fighterWins, int computerWins, int stage,
                                    int mode);
  // A new, initialised fight layer.
  static eng::Ref<EndlessFightScene> create();
  // Called by the screen before a fight on `stage`: starts decoding the
  // stage's street and drum pictures and queues ahead, a piece a step, the
  // level moments, the opponent's name and the HUD's texts, pictures and
  // music, so that building the fight has less to do in its one step.
  static void prepareAhead(int stage);
  // Reads a tag written as decimal text in a node name.
  static int stoi(const char* text) { return parseTagText(text ? text : ""); }

  // --- the running fight's counters -----------------------------------------
  int killCount = 0;  // enemies defeated by player 1's side in this fight
  float aimX = 0;     // where cannon balls aim: a player-side fighter, refreshed every 0.1 s
  float aimY = 0;

  // --- assembly (fight_scene.cpp) ---------------------------------------------
  bool init();
  void backGround();
  void drawProp();
  // Both barriers (the initialiser); a level crossing rebuilds only the right one.
  void buildLevelBarriers();
  void buildRightBarrier();
  // Scales the node so its box becomes width x height (from its current box).
  static void resizeSprite(eng::Node* node, float width, float height);
  // Strike-box switches used at the ends of action steps.
  static void enableNode(eng::Node* node);
  static void disableNode(eng::Node* node);
  static void makeEnable(eng::Node* node);
  static void enableCannon(eng::Node* node);
  eng::PhysicsWorld* world() const;
  void onEnter() override;

  // --- input and contacts --------------------------------------------------------
  void onTouchesBegan(const std::vector<eng::Touch>& touches);
  void onTouchesMoved(const std::vector<eng::Touch>& touches);
  void onTouchesEnded(const std::vector<eng::Touch>& touches);
  void onKeyPressed(int keyCode);
  void onKeyReleased(int keyCode);
  bool onContactBegin(eng::PhysicsContact& contact);

  // --- timers ------------------------------------------------------------------
  void repeatWalking(float dt);
  void createCop(float dt);
  void updateBots(float dt);
  void createEndlessPartnerFighter(float dt);
  void checkLevelCrossed(float dt);
  void popMessage(float dt);
  void UpdateComputerOpponent(float dt);
  void updatePositions(float dt);

  // --- animation library (animation_library.cpp) ---------------------------------
  void loadFightContent();
  void loadFighterAnimations(const char* id);
  void loadFighterIdle(const char* id);
  void loadFighterWalk(const char* id);
  void loadFighterPower(const char* id);
  void loadFighterPower3(const char* id);
  void loadFighterKick(const char* id);
  void loadFighterPunch(const char* id);
  void loadFighterJump(const char* id);
  void loadFighterPowerHit(const char* id);
  void loadFighterKickHit(const char* id);
  void loadFighterLost(const char* id);
  void loadStickBanditRun();
  void loadStickBanditIdle();
  void loadStickBanditHit();
  void loadStickBanditGotHit();
  void loadStickBanditGotDead();
  void loadStickBanditPower();
  void loadStickCopRun();
  void loadStickCopIdle();
  void loadStickCopHit();
  void loadStickCopGotHit();
  void loadStickCopGotDead();

  // --- fighters (fighters.cpp) -----------------------------------------------------
  void createEndlessFighter();
  void createEndlessComputer();
  void followShadow(eng::Node* shadow, eng::Node* fighter);
  // The newest partner (the second player's fighter in a two-player game), or
  // null. `player2Tag` outlives fights and starts at 0, so only a partner's tag
  // names it.
  eng::Node* partnerOnStage() const;
  void makeFighterAuraEndless();
  void makeComputerAuraEndless();
  // The partner and opponent status bars on the display layer.
  void addPlayerStatus(DataSet* record);

  // --- player 1's moves (actors/moves.cpp) ---------------------------------------------
  void makeFighterIdle(eng::Node* fighter);
  void makeFighterWalk(eng::Node* fighter);
  void makeFighterWalkReverse(eng::Node* fighter);
  void makeFighterUp(eng::Node* fighter);
  void makeFighterDown(eng::Node* fighter);
  void makeFighterPunch(eng::Node* fighter);
  void makeFighterKick(eng::Node* fighter);
  void makeFighterJump(eng::Node* fighter);
  void makeStreakEffect(eng::Node* fighter);
  void makeFighterPower(eng::Node* fighter, float power);

  // --- powers (actors/powers.cpp) ----------------------------------------------------------
  void makeFighterPowerStart(eng::Node* fighter, float duration, float value);
  void makeFighterPowerThrow(eng::Node* fighter);
  void makePlayerPowerThrow(eng::Node* fighter, DataSet* record);

  // --- record-driven fighter moves (actors/team_moves.cpp) ------------------------------
  void makePlayerIdleND(eng::Node* fighter, DataSet* record);
  void makePlayerWalk(eng::Node* fighter, DataSet* record);
  void makePlayerWalkReverse(eng::Node* fighter, DataSet* record);
  void makePlayerUp(eng::Node* fighter, DataSet* record);
  void makePlayerDown(eng::Node* fighter, DataSet* record);
  void makePlayerPunch(eng::Node* fighter, DataSet* record);
  void makePlayerKick(eng::Node* fighter, DataSet* record);
  void makePlayerJump(eng::Node* fighter, DataSet* record);
  void makePlayerRun(eng::Node* runner, eng::Node* target, float dirX, float dirY, DataSet* record);
  void makePlayerPower(eng::Node* fighter, DataSet* record);

  // --- hit reactions and defeat (combat/reactions.cpp) ------------------------------------
  void makeFighterGotHit(eng::Node* fighter);
  void makePlayerGotHit(eng::Node* fighter, DataSet* record);
  void makeFighterPowerHit(eng::Node* fighter);
  void makePlayerPowerHit(eng::Node* fighter, DataSet* record);
  void makeFighterLost(eng::Node* fighter);
  void makeFighterAlive(eng::Node* fighter);
  void makeBanditHit(eng::Node* runner);
  void makeCopHit(eng::Node* runner);
  void hitByCop(eng::Node* runner);
  void stopHitByCop(eng::Node* runner);
  void makeBanditPower(eng::Node* runner);
  void makeBanditIdle(eng::Node* runner);
  void makeCopIdle(eng::Node* runner);
  void deductCop(eng::Node* runner);

  // --- bandits, cops and cannons (actors/runners.cpp, actors/cannons.cpp) -----------------
  void flipCop(eng::Node* runner);
  void flipBandit(eng::Node* runner);
  void makeCopRun(eng::Node* runner, eng::Node* target, float dirX, float dirY);
  void makeBanditRun(eng::Node* runner, eng::Node* target, float dirX, float dirY);
  void makeBanditPowerThrow(eng::Node* runner);
  void throwCannon(eng::Node* cannon);

  // --- progress files (levels.cpp) -------------------------------------------------------
  // Writes `text` to `path`; 0 when the file cannot be opened, 1 otherwise.
  static int saveFile(const char* path, const char* text);
  // The integer at the start of `path`, or 0 when it is missing or not a number.
  static int readScore(const char* path);

  // --- brains (actors/brains.cpp) ---------------------------------------------------------
  void playersBrain(eng::Node* fighter);
  void computerVillainBrain(eng::Node* fighter);
  void dropCannon();

 private:
  eng::Ref<eng::Sprite> makeFighterSprite(const char* id, bool computerSide);
  void addFighterBody(eng::Node* fighter, int bodyTag, float mass);
  void addStrikeBoxes(eng::Node* fighter, int punchTag, int kickTag, bool kickDynamic);
  eng::Ref<eng::Sprite> makeShadow(eng::Node* fighter);
  void addPointer(eng::Node* fighter, const char* picture, bool pausesBeforeFadeIn);
  eng::Ref<eng::Node> makeAura(const char* id, bool front);
  // Starts decoding, off the main thread, the pictures of fighters that join
  // later, and reads the opponent's aura files and renders its name.
  void prefetchLaterFighters();
  // Starts decoding the runners' pictures, so the first runners of the
  // fight do not decode them in their step.
  static void prefetchRunners();
  // Starts decoding the direction pad's pressed pictures, shown on the first
  // press of each direction.
  static void prefetchPadPictures();
  // Starts decoding the particle pictures of the asset pack, so an effect's
  // first emitter does not decode its picture in the step it appears. A
  // picture that does not decode is reported when an emitter asks for it.
  static void prefetchParticlePictures();
  // Prepares what the level crossings and the stage's end show (banners,
  // messages, heal sparkles, the score font), so none of it is read, decoded
  // or rendered in the step it appears. Cheap once done.
  static void prepareLevelMoments();
  // The same preparation in pieces, each cheap enough for one queued-ahead step.
  static std::vector<std::function<void()>> levelMomentPieces();
  void installListeners();
  void scheduleTimers();
  // No fighter of player 1's side is left: the game-over panel and an ad.
  void endFightForLostSide();
  // Fight input (actors/fight_input.cpp).
  eng::Node* touchableFighter() const;  // player 1 while touches may steer it, else null
  void steerByDirectionImage(eng::Node* fighter, int direction);  // -1 lets every arrow go
  void handleCommandKey(int code);
  void playerOneKey(eng::Node* fighter, int code);
  void playerTwoKey(int code);

  // Scratch list of the positions timer, kept to avoid an allocation per tick:
  // each child with the bottom it is sorted by, worked out once per tick. The
  // timer neither adds nor removes children while it holds them.
  struct DepthKey {
    float bottom;
    eng::Node* node;
  };
  std::vector<DepthKey> depthOrder_;
  // The untagged extra street tile of a two-player game (a child of this
  // layer for its whole life), so the positions timer can keep it at z 0.
  eng::Node* extraTile_ = nullptr;

  bool wantsContacts_ = false;  // set by the initialiser; attached on entering the scene
  int contactListener_ = 0;     // id in the scene's world, 0 until attached
};

}  // namespace zorvane
