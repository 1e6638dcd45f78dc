// game_state.h: the game-wide state that outlives a single callback. It owns
// the choices each scene hands to the next (fighters, difficulty, stage,
// mode), the running fight's flags and counters, the seven player-slot
// records, the fighter roster with its team lists, and the helpers that copy
// a scene factory's arguments into the hand-off variables. Everything here is
// touched from the engine's main thread only; nothing is locked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/core/ref.h"

namespace zorvane {

class EndlessFightScene;
class EndlessGameHud;

// Size of every fixed identifier buffer; a copy keeps at most 99 characters.
inline constexpr std::size_t kNameCapacity = 100;
using NameBuffer = char[kNameCapacity];

// Every team list and slot array has seven entries.
inline constexpr std::size_t kSlotCount = 7;
// Index of the computer opponent's record in `dataSet`.
inline constexpr std::size_t kOpponentSlot = 6;

// Up to seven fighter identifiers; the first null entry ends the list.
// Entries point at storage that lives for the whole run (roster identifiers
// or the `player2` buffer), never at temporaries.
using TeamList = std::array<const char*, kSlotCount>;

// ---------------------------------------------------------------------------
// Roster

struct FighterInfo {
  const char* id;            // identifier: node name of the sprite, animation-key prefix
  const char* shownName;     // shown on the versus screen
  int selectionIndex;        // value of `chosenCharacter`, 1..5, unique
  const char* playerBody;    // picture for player 1 and partners
  const char* computerBody;  // picture as computer opponent ("ryu" pair swapped)
  const char* aura;          // aura particle file (base name)
  const char* face;
};

extern const std::array<FighterInfo, 5> kRoster;

// Null when the identifier or index is not on the roster.
const FighterInfo* findFighter(std::string_view id);
const FighterInfo* fighterBySelection(int selectionIndex);

// The fixed one-player team list for player 1's pick (itself first, then the
// four partners in joining order); null for an identifier off the roster.
const TeamList* onePlayerTeam(std::string_view pick);
// Player 1's identifier, then the `player2` buffer, then the end entry.
TeamList twoPlayerTeam(const char* player1);

// ---------------------------------------------------------------------------
// Player-slot record of a record-driven fighter (partner, second player or
// computer opponent). Shared through Ref so that an action still holding a
// record after its slot was given a fresh one never sees freed memory.

static_assert(sizeof(bool) == 1, "action flags are one byte each");

struct DataSet : eng::RefCounted {
  eng::Ref<eng::Node> target;  // node this fighter is after; may have left the tree
  int32_t nodeTag = 0;         // tag of the fighter described; 9901 and up for partners
  int32_t kindTag = 0;         // 102 for the opponent's record, 0 otherwise
  bool ready = true;           // idle; every action clears it, the return to idle sets it
  bool punching = false;
  bool kicking = false;
  bool powering = false;
  bool jumping = false;
  bool running = false;
  bool powerStarted = false;  // set with `powering`; cleared when hit and on idle
  std::string name;           // fighter identifier; empty until paired
  eng::Ref<eng::Node> healthBar;
  eng::Ref<eng::Node> powerBar;
  float power = 100.0f;     // 0..100, shown by powerBar
  float health = 100.0f;    // 0..100; at 0 or below the fighter is defeated
  bool gotHit = false;      // in the got-hit reaction; cleared on idle
  bool onGround = true;     // cleared when the fighter jumps
  int32_t hitsLanded = 0;   // defeats of the opponent or runners credited to it
  int32_t stalledRuns = 0;  // running steps in a row the street's limits left as nothing
};

// A newly allocated record set as at the start of a fight (kindTag and
// onGround keep their constructed values).
eng::Ref<DataSet> makeFreshDataSet();
// Gives all seven `dataSet` slots fresh records; the previous ones are
// released once nothing else holds them.
void renewDataSets();

// ---------------------------------------------------------------------------
// Node names holding numbers

// Reads the leading decimal digits of `text`; 0 when it does not start with a
// digit. Values past INT32_MAX saturate instead of overflowing.
int parseTagText(std::string_view text);

// ---------------------------------------------------------------------------
// Scene hand-off

// The parameter list shared by the stage-selection, versus and fight
// factories. `round`, `fighterWins` and `computerWins` are accepted, unused.
struct SceneArgs {
  std::span<const char* const> team;  // team list; read up to its end entry
  const char* opponent = nullptr;     // computer opponent identifier; null reads as empty
  int difficulty = 1;                 // 1 Easy .. 4 Brutal
  int round = 1;
  int fighterWins = 0;
  int computerWins = 0;
  int stage = 1;  // 1..7
  int mode = 2;   // 3 two players; anything else one player
};

// The shared factory parameters around a team list of up to seven entries
// ended by a null entry. The span covers the end entry when there is one, so
// a copy made from it also ends the list and no entry of a longer, earlier
// list survives behind it. A null team reads as an empty list.
SceneArgs handOffArgs(const char* const* team, const char* opponent, int difficulty, int round,
                      int fighterWins, int computerWins, int stage, int mode);

// Copies into the `...StgChoose` globals and `gameMODE`.
void storeStageSelectionArgs(const SceneArgs& args);
// Copies into the `...Against` globals, `gameMOde` and `stageNumberSet`;
// the stored opponent is team entry 1, not `args.opponent`.
void storeVersusArgs(const SceneArgs& args);
// Copies into the `...Endless` globals, `arrList` and `totalPlayersPlaying`,
// writing the "name = %s" and "TotalPlayers = %d" debug lines. Entries of
// `arrList` past the end entry keep what an earlier fight left there.
void storeFightArgs(const SceneArgs& args);

// Copies at most kNameCapacity - 1 characters and always terminates; null
// reads as empty.
void copyName(NameBuffer& to, const char* from);

// ---------------------------------------------------------------------------
// Fight-state reset, applied by the fight layer's initialiser in table order.

struct FightStateReset {
  std::string_view name;  // the variable it resets
  void (*apply)();
};
extern const std::array<FightStateReset, 16> kFightStateResets;
void resetFightState();

// ---------------------------------------------------------------------------
// Globals. Initial values are the values at load.

// Selection screen
extern int gameMode;          // 2 one player, 3 two players
extern int chosenCharacter;   // player 1's pick as a selection index
extern int chosenDifficulty;  // 1..4
extern bool player1Choosen;   // two-player game: the next pick is player 2's
extern bool choosen;          // a pick is made; further picks ignored until reset
extern NameBuffer player2;    // player 2's fighter identifier

// Stage-selection hand-off copies
extern int gameMODE;
extern TeamList playersForwardStgChoose;
extern NameBuffer computerNameStgChoose;
extern int difficultyValStgChoose;

// Versus-screen hand-off copies
extern int gameMOde;
extern TeamList playersForward;
extern NameBuffer fighterNameAgainst;
extern NameBuffer computerNameAgainst;  // holds team entry 1
extern int stageNumberSet;
extern int difficultyValAgainst;

// Fight setup, written by the fight factory
extern NameBuffer fighterNameEndless;
extern NameBuffer computerNameEndless;  // overwritten with the stage's opponent
extern TeamList arrList;
extern int difficultyLevelEndless;
extern int stageNumberEndless;
extern int totalPlayersPlaying;  // 3 one player, 0 two players; test is != 0
// The running fight's layers. Not owning: the scene owns them, and each
// layer clears its pointer when it is destroyed.
extern EndlessGameHud* _hudEndless;
extern EndlessFightScene* currentFightLayer;

// Fight state (reset by resetFightState unless noted)
extern bool gamePauseEndless;
extern bool gameOverCheckEndless;
extern bool fighterIdleEndless;
extern bool walkingEndless;
extern bool fighterJumpingEndless;
extern bool upEndless;
extern bool downEndless;
extern bool leftEndless;
extern bool rightEndless;
extern int levelValue;             // 1..5 waves, 6 opponent, 7 stage cleared
extern int copCountEndless;        // enemies spawned in this level
extern int copDeadCountEndless;    // enemies of this level still standing
extern int deductCopCountEndless;  // enemies defeated in this level
extern bool gameStarted;           // this level's spawn quota is reached
extern int playerValue;            // partners created so far
extern int player2Tag;             // not reset: tag of the newest partner
extern float originFighterYEndless;
extern float originalCameraYValue;   // not reset
extern int computerCurrentOpponent;  // not reset: tag the opponent is after

// The seven player-slot records; slot 6 is the opponent's.
extern std::array<eng::Ref<DataSet>, kSlotCount> dataSet;

// Partner commands (not reset by the fight)
extern bool comeHere;
extern bool followMe;
extern bool helpMe;
extern bool stormAttack;
extern bool usePower;
extern int messageCounter;  // 2 s ticks since the command in force was given
extern bool showMessagePanel;

// Loading scene bar, 0..100
extern float progressValue;

}  // namespace zorvane
