// game_state.cpp: storage and load values of the game-wide state, the roster
// and team tables, the hand-off copies and the fight-state reset.
#include "game/state/game_state.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/log.h"

namespace zorvane {

// ---------------------------------------------------------------------------
// Globals at load

int gameMode = 0;
int chosenCharacter = 1;
int chosenDifficulty = 1;
bool player1Choosen = false;
bool choosen = false;
NameBuffer player2 = {};

// gameMode, gameMODE and gameMOde are three separate variables that differ only in case.
// storeStageSelectionArgs() writes this one and storeVersusArgs() writes gameMOde.
int gameMODE = 1;
TeamList playersForwardStgChoose = {};
NameBuffer computerNameStgChoose = {};
int difficultyValStgChoose = 0;

int gameMOde = 1;
TeamList playersForward = {};
NameBuffer fighterNameAgainst = {};
NameBuffer computerNameAgainst = {};
int stageNumberSet = 0;
int difficultyValAgainst = 0;

NameBuffer fighterNameEndless = {};
NameBuffer computerNameEndless = {};
// All seven entries are null at load, so the list reads as empty before the first fight is stored.
TeamList arrList = {};
int difficultyLevelEndless = 1;
int stageNumberEndless = 0;
int totalPlayersPlaying = 3;
EndlessGameHud* _hudEndless = nullptr;
EndlessFightScene* currentFightLayer = nullptr;

// From here to originFighterYEndless, the variables listed in kFightStateResets have the same
// value at load as after a reset. Change both places together, or the first fight starts
// differently from later ones.
bool gamePauseEndless = false;
bool gameOverCheckEndless = false;
bool fighterIdleEndless = true;
bool walkingEndless = false;
bool fighterJumpingEndless = false;
bool upEndless = false;
bool downEndless = false;
bool leftEndless = false;
bool rightEndless = false;
int levelValue = 1;
int copCountEndless = 0;
int copDeadCountEndless = 0;
int deductCopCountEndless = 0;
bool gameStarted = false;
int playerValue = 0;
int player2Tag = 0;
float originFighterYEndless = 0.0f;
float originalCameraYValue = 0.0f;
int computerCurrentOpponent = 0;

// The slots hold no records until renewDataSets() fills them, so a reader that may run earlier has
// to allow for an empty slot.
std::array<eng::Ref<DataSet>, kSlotCount> dataSet;

bool comeHere = false;
bool followMe = false;
bool helpMe = false;
bool stormAttack = false;
bool usePower = false;
int messageCounter = 0;
bool showMessagePanel = false;

float progressValue = 0.0f;

// ---------------------------------------------------------------------------
// Roster and team lists

const std::array<FighterInfo, 5> kRoster = {{
    {"ryu", "Jon", 1, "images/fighters/ryuNew.png", "images/fighters/ryu.png",
     "powerParticles/FireJonAura.plist", "images/rightface.jpg"},
    {"ryuevil", "Evil Don", 2, "images/fighters/ryu.png", "images/fighters/ryuNew.png",
     "powerParticles/DonAura.plist", "images/leftface.jpg"},
    {"girl", "Tia", 3, "images/fighters/girl.png", "images/fighters/girl.png",
     "powerParticles/TiaAura.plist", "images/girlface.jpg"},
    {"darkjon", "Dark Don", 4, "images/fighters/darkjon.png", "images/fighters/darkjon.png",
     "powerParticles/WhiteAura.plist", "images/darkjonleftface.jpg"},
    {"krio", "Krio", 5, "images/fighters/krio.png", "images/fighters/krio.png",
     "powerParticles/KrioAura.plist", "images/krioleftface.jpg"},
}};

namespace {

// Team entries point at the roster's own identifiers so they live for the run.
const char* rosterId(std::string_view id) {
  // An identifier that is not on the roster becomes null, which ends a team list at that point: a
  // misspelt name in makeTeam() would hide the partners after it.
  const FighterInfo* f = findFighter(id);
  return f ? f->id : nullptr;
}

TeamList makeTeam(std::initializer_list<std::string_view> ids) {
  TeamList team = {};
  std::size_t i = 0;
  // Entries not named stay null, so five identifiers leave entries 5 and 6 as the end of the list.
  // The index is not checked, so at most kSlotCount identifiers may be passed.
  for (std::string_view id : ids) team[i++] = rosterId(id);
  return team;
}

const std::array<TeamList, 5>& onePlayerTeams() {
  // Built on the first call and kept for the rest of the run, which is what lets onePlayerTeam()
  // hand out pointers into it.
  static const std::array<TeamList, 5> teams = {
      makeTeam({"ryu", "girl", "ryuevil", "krio", "darkjon"}),
      makeTeam({"ryuevil", "girl", "ryu", "krio", "darkjon"}),
      makeTeam({"girl", "ryuevil", "ryu", "krio", "darkjon"}),
      makeTeam({"darkjon", "ryuevil", "ryu", "krio", "girl"}),
      makeTeam({"krio", "ryuevil", "ryu", "darkjon", "girl"}),
  };
  return teams;
}

}  // namespace

const FighterInfo* findFighter(std::string_view id) {
  // Compares the whole text, including case, so "ryu" does not match "ryuevil". The result points
  // into kRoster and stays valid for the run.
  for (const FighterInfo& f : kRoster)
    if (id == f.id) return &f;
  return nullptr;
}

const FighterInfo* fighterBySelection(int selectionIndex) {
  for (const FighterInfo& f : kRoster)
    if (f.selectionIndex == selectionIndex) return &f;
  return nullptr;
}

const TeamList* onePlayerTeam(std::string_view pick) {
  // The first entry serves as the lookup key, so each table must begin with a different
  // identifier, and one that is on the roster: a null first entry cannot be compared as text.
  for (const TeamList& team : onePlayerTeams())
    if (pick == team[0]) return &team;
  return nullptr;
}

TeamList twoPlayerTeam(const char* player1) {
  TeamList team = {};
  team[0] = player1;
  // Stores the buffer's address, not a copy, so a later change of `player2` shows through this
  // list. An empty buffer is still a non-null entry and does not end the list.
  team[1] = player2;
  return team;
}

// ---------------------------------------------------------------------------
// Player-slot records

eng::Ref<DataSet> makeFreshDataSet() {
  eng::Ref<DataSet> record = eng::makeRef<DataSet>();
  record->target = nullptr;
  record->nodeTag = 0;
  record->ready = true;
  record->punching = record->kicking = record->powering = false;
  record->jumping = record->running = record->powerStarted = false;
  record->name.clear();
  record->healthBar = nullptr;
  record->powerBar = nullptr;
  record->power = 100.0f;
  record->health = 100.0f;
  record->gotHit = false;
  record->hitsLanded = 0;
  return record;
}

void renewDataSets() {
  // Each slot gets a new object instead of having the old one cleared. An action that still holds
  // the old record goes on writing to that one, and the new fight's values are not disturbed.
  for (eng::Ref<DataSet>& slot : dataSet) slot = makeFreshDataSet();
}

// ---------------------------------------------------------------------------
// Numbers in node names

int parseTagText(std::string_view text) {
  // Wider than int so that the step before the clamp cannot overflow: the largest product is
  // 2147483647 * 10 + 9 = 21474836479.
  long long value = 0;
  for (char c : text) {
    // Reading stops at the first character that is not a digit: "12ab" gives 12, while "-5" and
    // empty text give 0.
    if (c < '0' || c > '9') break;
    value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
  }
  return static_cast<int>(value);
}

// ---------------------------------------------------------------------------
// Hand-off copies

void copyName(NameBuffer& to, const char* from) {
  // Looks at no more than 99 characters of the source, so the terminator written at to[n] always
  // fits.
  std::size_t n = from ? strnlen(from, kNameCapacity - 1) : 0;
  // memcpy needs a valid pointer even for a length of zero, hence the "" for a null source. The
  // two ranges must not overlap.
  std::memcpy(to, from ? from : "", n);
  to[n] = '\0';
}

namespace {

const char* teamEntry(std::span<const char* const> team, std::size_t i) {
  // Reading past a short list gives null, which copyName() turns into an empty name.
  return i < team.size() ? team[i] : nullptr;
}

// Copies up to and including the end entry, never more than seven entries.
void copyTeamWithEnd(TeamList& to, std::span<const char* const> team) {
  for (std::size_t i = 0; i < kSlotCount && i < team.size(); ++i) {
    to[i] = team[i];
    // Returns once the null is stored. Copying {"girl", null} over {"krio", "ryu", "girl"} leaves
    // {"girl", null, "girl"}; a reader that stops at the first null never sees the old third
    // entry.
    if (!team[i]) return;
  }
}

}  // namespace

SceneArgs handOffArgs(const char* const* team, const char* opponent, int difficulty, int round,
                      int fighterWins, int computerWins, int stage, int mode) {
  // Static because the returned span points at it after this function has ended.
  static const char* const kEmptyTeam[1] = {nullptr};
  if (!team) team = kEmptyTeam;
  size_t count = 0;
  while (count < kSlotCount && team[count]) ++count;
  // For {"ryu", "girl", null} the count goes from 2 to 3 and takes in the null. A full list of
  // seven stays at 7, as an eighth element must not be read.
  if (count < kSlotCount) ++count;  // the end entry
  SceneArgs args;
  // The span refers to the caller's array without copying it, so that array must outlive the use
  // of the returned arguments.
  args.team = std::span<const char* const>(team, count);
  args.opponent = opponent;
  args.difficulty = difficulty;
  args.round = round;
  args.fighterWins = fighterWins;
  args.computerWins = computerWins;
  args.stage = stage;
  args.mode = mode;
  return args;
}

void storeStageSelectionArgs(const SceneArgs& args) {
  gameMODE = args.mode;
  copyTeamWithEnd(playersForwardStgChoose, args.team);
  copyName(computerNameStgChoose, args.opponent);
  difficultyValStgChoose = args.difficulty;
}

void storeVersusArgs(const SceneArgs& args) {
  gameMOde = args.mode;
  copyTeamWithEnd(playersForward, args.team);
  // Both names come from the team list; with a single fighter in it, entry 1 is null and the
  // second name becomes empty.
  copyName(fighterNameAgainst, teamEntry(args.team, 0));
  copyName(computerNameAgainst, teamEntry(args.team, 1));
  stageNumberSet = args.stage;
  difficultyValAgainst = args.difficulty;
}

void storeFightArgs(const SceneArgs& args) {
  copyName(fighterNameEndless, teamEntry(args.team, 0));
  eng::debugLog("name = %s", fighterNameEndless);
  copyName(computerNameEndless, args.opponent);
  stageNumberEndless = args.stage;
  eng::debugLog("TotalPlayers = %d", totalPlayersPlaying);
  totalPlayersPlaying = args.mode == 3 ? 0 : 3;
  // Unlike copyTeamWithEnd(), this loop stops before the null and does not store it: a list of two
  // after one of five replaces entries 0 and 1 and leaves 2 to 4 in place.
  for (std::size_t i = 0; i < kSlotCount && teamEntry(args.team, i); ++i) arrList[i] = args.team[i];
  difficultyLevelEndless = args.difficulty;
}

// ---------------------------------------------------------------------------
// Fight-state reset

const std::array<FightStateReset, 16> kFightStateResets = {{
    {"gamePauseEndless", [] { gamePauseEndless = false; }},
    {"upEndless", [] { upEndless = false; }},
    {"originFighterYEndless", [] { originFighterYEndless = 0.0f; }},
    {"gameOverCheckEndless", [] { gameOverCheckEndless = false; }},
    {"fighterIdleEndless", [] { fighterIdleEndless = true; }},
    {"walkingEndless", [] { walkingEndless = false; }},
    {"leftEndless", [] { leftEndless = false; }},
    {"rightEndless", [] { rightEndless = false; }},
    {"downEndless", [] { downEndless = false; }},
    {"fighterJumpingEndless", [] { fighterJumpingEndless = false; }},
    {"levelValue", [] { levelValue = 1; }},
    {"playerValue", [] { playerValue = 0; }},
    {"copCountEndless", [] { copCountEndless = 0; }},
    {"deductCopCountEndless", [] { deductCopCountEndless = 0; }},
    {"copDeadCountEndless", [] { copDeadCountEndless = 0; }},
    {"gameStarted", [] { gameStarted = false; }},
}};

void resetFightState() {
  // Each step sets one variable to a constant, so no step depends on another. A new step also
  // needs the array size raised, both in the table and in its declaration in the header.
  for (const FightStateReset& step : kFightStateResets) step.apply();
}

}  // namespace zorvane
