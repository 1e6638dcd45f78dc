// Game state: load values, the fight-state reset, player-slot records, the
// roster and team tables, tag text parsing and the scene hand-off copies.
#include "game/state/game_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace zorvane {
namespace {

// A row of a value table. Bools, ints and floats are widened to double so one loop can compare
// them all: true becomes 1, false 0. The comparison is exact, which holds because the expected
// numbers are whole and small enough for float and double to store without rounding.
struct Expect {
  const char* name;
  double actual;
  double expected;
};

// Runs first in the binary and in its own process under CTest, so nothing
// has written the globals yet.
TEST(GameStateLoad, ValuesBeforeAnyCodeRuns) {
  const Expect numbers[] = {
      {"gameMode", double(gameMode), 0},
      {"chosenCharacter", double(chosenCharacter), 1},
      {"chosenDifficulty", double(chosenDifficulty), 1},
      {"player1Choosen", double(player1Choosen), 0},
      {"choosen", double(choosen), 0},
      {"gameMODE", double(gameMODE), 1},
      {"gameMOde", double(gameMOde), 1},
      {"difficultyLevelEndless", double(difficultyLevelEndless), 1},
      {"stageNumberEndless", double(stageNumberEndless), 0},
      {"totalPlayersPlaying", double(totalPlayersPlaying), 3},
      {"gamePauseEndless", double(gamePauseEndless), 0},
      {"gameOverCheckEndless", double(gameOverCheckEndless), 0},
      {"fighterIdleEndless", double(fighterIdleEndless), 1},
      {"walkingEndless", double(walkingEndless), 0},
      {"fighterJumpingEndless", double(fighterJumpingEndless), 0},
      {"upEndless", double(upEndless), 0},
      {"downEndless", double(downEndless), 0},
      {"leftEndless", double(leftEndless), 0},
      {"rightEndless", double(rightEndless), 0},
      {"levelValue", double(levelValue), 1},
      {"copCountEndless", double(copCountEndless), 0},
      {"copDeadCountEndless", double(copDeadCountEndless), 0},
      {"deductCopCountEndless", double(deductCopCountEndless), 0},
      {"gameStarted", double(gameStarted), 0},
      {"playerValue", double(playerValue), 0},
      {"player2Tag", double(player2Tag), 0},
      {"originFighterYEndless", double(originFighterYEndless), 0},
      {"originalCameraYValue", double(originalCameraYValue), 0},
      {"computerCurrentOpponent", double(computerCurrentOpponent), 0},
      {"comeHere", double(comeHere), 0},
      {"followMe", double(followMe), 0},
      {"helpMe", double(helpMe), 0},
      {"stormAttack", double(stormAttack), 0},
      {"usePower", double(usePower), 0},
      {"messageCounter", double(messageCounter), 0},
      {"showMessagePanel", double(showMessagePanel), 0},
      {"progressValue", double(progressValue), 0},
  };
  // The name is streamed because the failed expression alone would print only e.actual and
  // e.expected, not which global differs.
  for (const Expect& e : numbers) EXPECT_EQ(e.actual, e.expected) << e.name;

  for (const char* text : {player2, computerNameStgChoose, fighterNameAgainst, computerNameAgainst,
                           fighterNameEndless, computerNameEndless})
    EXPECT_STREQ(text, "");
  // Looks at the whole array instead of stopping at the first null, since a null entry does not
  // prove that the entries after it are null too.
  for (const TeamList* team : {&arrList, &playersForward, &playersForwardStgChoose})
    for (const char* entry : *team) EXPECT_EQ(entry, nullptr);
  for (const auto& slot : dataSet) EXPECT_FALSE(slot);
  EXPECT_EQ(currentFightLayer, nullptr);
  EXPECT_EQ(_hudEndless, nullptr);
}

// Checks only the names in the step table, not what the steps do; the next test covers the values.
// Comparing whole vectors makes a missing, extra or swapped step fail, so a new step must be added
// here at its place.
TEST(FightStateReset, RunsInTheFightInitialisersOrder) {
  const std::vector<std::string_view> order = {"gamePauseEndless",
                                               "upEndless",
                                               "originFighterYEndless",
                                               "gameOverCheckEndless",
                                               "fighterIdleEndless",
                                               "walkingEndless",
                                               "leftEndless",
                                               "rightEndless",
                                               "downEndless",
                                               "fighterJumpingEndless",
                                               "levelValue",
                                               "playerValue",
                                               "copCountEndless",
                                               "deductCopCountEndless",
                                               "copDeadCountEndless",
                                               "gameStarted"};
  std::vector<std::string_view> actual;
  for (const FightStateReset& step : kFightStateResets) actual.push_back(step.name);
  EXPECT_EQ(actual, order);
}

// Each field in the reset table first gets a value different from its reset value, so a step that
// did nothing would show up. For example levelValue goes to 7 and must return to 1, and
// fighterIdleEndless goes to false and must return to true.
TEST(FightStateReset, SetsResetValuesAndLeavesTheRest) {
  gamePauseEndless = gameOverCheckEndless = walkingEndless = fighterJumpingEndless = true;
  upEndless = downEndless = leftEndless = rightEndless = gameStarted = true;
  fighterIdleEndless = false;
  levelValue = 7;
  copCountEndless = copDeadCountEndless = deductCopCountEndless = playerValue = 4;
  originFighterYEndless = 12.5f;
  // From here to messageCounter the globals are outside the reset table. They get values other
  // than their load value of 0, so an unwanted reset would be noticed.
  player2Tag = 9903;
  originalCameraYValue = 33.0f;
  computerCurrentOpponent = 9902;
  comeHere = helpMe = true;
  messageCounter = 2;

  resetFightState();

  const Expect values[] = {
      {"gamePauseEndless", double(gamePauseEndless), 0},
      {"gameOverCheckEndless", double(gameOverCheckEndless), 0},
      {"fighterIdleEndless", double(fighterIdleEndless), 1},
      {"walkingEndless", double(walkingEndless), 0},
      {"fighterJumpingEndless", double(fighterJumpingEndless), 0},
      {"upEndless", double(upEndless), 0},
      {"downEndless", double(downEndless), 0},
      {"leftEndless", double(leftEndless), 0},
      {"rightEndless", double(rightEndless), 0},
      {"levelValue", double(levelValue), 1},
      {"copCountEndless", double(copCountEndless), 0},
      {"copDeadCountEndless", double(copDeadCountEndless), 0},
      {"deductCopCountEndless", double(deductCopCountEndless), 0},
      {"gameStarted", double(gameStarted), 0},
      {"playerValue", double(playerValue), 0},
      {"originFighterYEndless", double(originFighterYEndless), 0},
      // not reset by the fight
      {"player2Tag", double(player2Tag), 9903},
      {"originalCameraYValue", double(originalCameraYValue), 33},
      {"computerCurrentOpponent", double(computerCurrentOpponent), 9902},
      {"comeHere", double(comeHere), 1},
      {"helpMe", double(helpMe), 1},
      {"messageCounter", double(messageCounter), 2},
  };
  for (const Expect& e : values) EXPECT_EQ(e.actual, e.expected) << e.name;
}

// Shared by the constructed, fresh and renewed records, so the three ways of getting a record
// cannot drift apart. Of the flags, only ready and onGround start true.
void expectStartOfFightRecord(const DataSet& r) {
  EXPECT_FALSE(r.target);
  EXPECT_EQ(r.nodeTag, 0);
  EXPECT_EQ(r.kindTag, 0);
  EXPECT_TRUE(r.ready);
  // Six flags in one check: any one of them being true fails it, but the message does not tell
  // which.
  EXPECT_FALSE(r.punching || r.kicking || r.powering || r.jumping || r.running || r.powerStarted);
  EXPECT_EQ(r.name, "");
  EXPECT_FALSE(r.healthBar);
  EXPECT_FALSE(r.powerBar);
  EXPECT_EQ(r.power, 100.0f);
  EXPECT_EQ(r.health, 100.0f);
  EXPECT_FALSE(r.gotHit);
  EXPECT_TRUE(r.onGround);
  EXPECT_EQ(r.hitsLanded, 0);
}

TEST(DataSetRecord, ConstructedAndFreshRecordsHoldStartValues) {
  // The temporary reference lives until the end of the full expression, so the record stays valid
  // while the helper reads it.
  expectStartOfFightRecord(*eng::makeRef<DataSet>());
  expectStartOfFightRecord(*makeFreshDataSet());
}

TEST(DataSetRecord, RenewGivesEverySlotANewRecordAndReleasesTheOld) {
  // The first call makes sure the slot holds a record, because the slots are empty when this test
  // runs in its own process.
  renewDataSets();
  eng::Ref<DataSet> old = dataSet[kOpponentSlot];
  eng::Ref<eng::Node> bar = eng::Node::create();
  old->healthBar = bar;
  // Health and kindTag are moved off their start values so that a record reused without being
  // rebuilt would fail the start-value check below.
  old->health = 0.0f;
  old->kindTag = 102;
  // Two owners: the local reference and the old record's healthBar.
  EXPECT_EQ(bar->referenceCount(), 2);

  renewDataSets();

  // The slot and the local variable both held the old record; after the renewal only the local
  // variable does.
  EXPECT_EQ(old->referenceCount(), 1) << "the slot no longer holds the old record";
  // Drops the last reference, which destroys the record and with it the healthBar reference,
  // taking the bar's count from 2 to 1.
  old = nullptr;
  EXPECT_EQ(bar->referenceCount(), 1) << "the old record's bar was let go";
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    ASSERT_TRUE(dataSet[i]) << i;
    expectStartOfFightRecord(*dataSet[i]);
    // Compares each pair of slots once, slot 2 with slots 0 and 1 for instance, so that no two
    // slots share a record.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(dataSet[i].get(), dataSet[j].get());
  }
}

TEST(DataSetRecord, TargetKeepsARemovedNodeAlive) {
  eng::Ref<eng::Node> parent = eng::Node::create();
  eng::Ref<DataSet> record = makeFreshDataSet();
  {
    // The local reference ends with this block, before the parent lets go, so the final count of 1
    // can only be the record's own.
    eng::Ref<eng::Node> enemy = eng::Node::create();
    parent->addChild(enemy.get());
    record->target = enemy;
  }
  parent->removeAllChildren();
  ASSERT_TRUE(record->target);
  // The kept node is alive but detached, so code that reaches a node through target must expect a
  // null parent.
  EXPECT_EQ(record->target->getParent(), nullptr);
  EXPECT_EQ(record->target->referenceCount(), 1);
}

TEST(Roster, RowsAndLookups) {
  struct Row {
    const char* id;
    const char* shown;
    int index;
    const char* playerBody;
    const char* computerBody;
    const char* aura;
    const char* face;
  };
  // The ids ryu and ryuevil use the same two body images the opposite way round: ryu is ryuNew.png
  // as a player and ryu.png as the computer, and ryuevil the reverse. The other three have one
  // image for both sides.
  const Row rows[] = {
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
  };
  for (const Row& row : rows) {
    const FighterInfo* f = findFighter(row.id);
    ASSERT_NE(f, nullptr) << row.id;
    // Compares addresses: both lookups must return the same table entry, not two equal copies.
    EXPECT_EQ(fighterBySelection(row.index), f) << row.id;
    EXPECT_STREQ(f->shownName, row.shown);
    EXPECT_STREQ(f->playerBody, row.playerBody) << row.id;
    EXPECT_STREQ(f->computerBody, row.computerBody) << row.id;
    EXPECT_STREQ(f->aura, row.aura);
    EXPECT_STREQ(f->face, row.face);
  }
  // Ids match exactly. A capital letter, a trailing space or a shown name in lower case finds
  // nothing.
  for (const char* unknown : {"", "Ryu", "ryu ", "jon"}) EXPECT_EQ(findFighter(unknown), nullptr);
  for (int index : {0, 6, -1}) EXPECT_EQ(fighterBySelection(index), nullptr);
}

// Copies the entries up to the first null, or the whole array when there is none. Using strings
// makes later comparisons go by text instead of by address.
std::vector<std::string> entries(const TeamList& team) {
  std::vector<std::string> out;
  for (const char* e : team) {
    if (!e) break;
    out.emplace_back(e);
  }
  return out;
}

// The pick comes first and the other four follow in an order listed per pick. Entry one matters in
// particular, because the versus hand-off takes it as the opponent.
TEST(TeamLists, OnePlayerListsByPick) {
  const std::pair<const char*, std::vector<std::string>> rows[] = {
      {"ryu", {"ryu", "girl", "ryuevil", "krio", "darkjon"}},
      {"ryuevil", {"ryuevil", "girl", "ryu", "krio", "darkjon"}},
      {"girl", {"girl", "ryuevil", "ryu", "krio", "darkjon"}},
      {"darkjon", {"darkjon", "ryuevil", "ryu", "krio", "girl"}},
      {"krio", {"krio", "ryuevil", "ryu", "darkjon", "girl"}},
  };
  for (const auto& [pick, expected] : rows) {
    const TeamList* team = onePlayerTeam(pick);
    ASSERT_NE(team, nullptr) << pick;
    EXPECT_EQ(entries(*team), expected) << pick;
    EXPECT_EQ((*team)[5], nullptr) << "end entry";
  }
  EXPECT_EQ(onePlayerTeam("nobody"), nullptr);
}

TEST(TeamLists, TwoPlayerListFollowsThePlayer2Buffer) {
  copyName(player2, "krio");
  TeamList team = twoPlayerTeam(findFighter("girl")->id);
  EXPECT_EQ(entries(team), (std::vector<std::string>{"girl", "krio"}));
  // Entry one is the address of the player2 buffer, not a copy of its text, so a later write to
  // player2 changes the name seen through this list.
  EXPECT_EQ(team[1], static_cast<const char*>(player2));
  EXPECT_EQ(team[2], nullptr);
}

// Reading stops at the first character that is not a digit, so "12ab" gives 12, while "-5" and "
// 7" give 0 as they start with none. A result of 0 therefore does not tell "0" from text without a
// number. Leading zeros stay decimal, and too large a number is held at INT_MAX.
TEST(TagText, LeadingDigitsOnly) {
  const std::pair<const char*, int> cases[] = {
      {"9903", 9903}, {"12ab", 12}, {"", 0},      {"-5", 0},
      {"101", 101},   {" 7", 0},    {"0042", 42}, {"99999999999999", INT_MAX},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(parseTagText(text), value) << '"' << text << '"';
}

// Collects debug lines for one test.
class DebugLines {
 public:
  DebugLines() {
    eng::setDebugQuiet(true);
    // The observer captures this, so it must be removed before the object goes away; the
    // destructor does that through id_.
    id_ = eng::addDebugObserver([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~DebugLines() {
    eng::removeDebugObserver(id_);
    eng::setDebugQuiet(false);
  }
  std::vector<std::string> lines;

 private:
  int id_;
};

const std::string kLongId(150, 'x');
// The capacity includes the terminating zero, so 150 characters are cut to one less than
// kNameCapacity.
const std::string kLongIdCut(kNameCapacity - 1, 'x');

TEST(HandOff, StageSelectionCopiesUpToTheEndEntry) {
  // The stale filling makes untouched entries visible. The null at index 2 is stored and ends the
  // copy, so index 3 keeps "stale" and "unread" never arrives.
  playersForwardStgChoose.fill("stale");
  const char* team[] = {"ryu", "girl", nullptr, "unread"};
  storeStageSelectionArgs({team, kLongId.c_str(), 4, 1, 0, 0, 1, 3});

  EXPECT_EQ(gameMODE, 3);
  EXPECT_EQ(difficultyValStgChoose, 4);
  EXPECT_EQ(computerNameStgChoose, kLongIdCut);
  EXPECT_STREQ(playersForwardStgChoose[0], "ryu");
  EXPECT_STREQ(playersForwardStgChoose[1], "girl");
  EXPECT_EQ(playersForwardStgChoose[2], nullptr);
  EXPECT_STREQ(playersForwardStgChoose[3], "stale") << "entries past the end entry are not read";
}

TEST(HandOff, VersusStoresTeamEntryOneAsTheOpponent) {
  const TeamList& team = *onePlayerTeam("darkjon");
  // The "krio" argument is not what gets stored as the opponent: the expected name is "ryuevil",
  // entry one of darkjon's list. The third value ends up as the difficulty, the seventh as the
  // stage number and the last as the mode.
  storeVersusArgs({team, "krio", 2, 1, 0, 0, 5, 2});

  EXPECT_EQ(gameMOde, 2);
  EXPECT_EQ(stageNumberSet, 5);
  EXPECT_EQ(difficultyValAgainst, 2);
  EXPECT_STREQ(fighterNameAgainst, "darkjon");
  EXPECT_STREQ(computerNameAgainst, "ryuevil");
  EXPECT_EQ(entries(playersForward), entries(team));
  EXPECT_EQ(playersForward[5], nullptr);
}

// With no null to stop at, the copy has to end at the slot count.
TEST(HandOff, ASevenEntryListWithoutEndIsCopiedWhole) {
  const char* seven[] = {"ryu", "girl", "ryuevil", "krio", "darkjon", "ryu", "girl"};
  storeVersusArgs({seven, "ryu", 1, 1, 0, 0, 1, 2});
  storeStageSelectionArgs({seven, "ryu", 1, 1, 0, 0, 1, 2});
  storeFightArgs({seven, "ryu", 1, 1, 0, 0, 1, 2});
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    // Pointer comparison: the lists keep the caller's pointers instead of copying the text, so the
    // strings must outlive the lists.
    EXPECT_EQ(playersForward[i], seven[i]);
    EXPECT_EQ(playersForwardStgChoose[i], seven[i]);
    EXPECT_EQ(arrList[i], seven[i]);
  }
}

TEST(HandOff, LongIdentifiersAreCutTo99Characters) {
  // The team entries and the name argument are all too long, so the cut is tested whichever of
  // them a hand-off stores.
  const char* team[] = {kLongId.c_str(), kLongId.c_str(), nullptr};
  storeVersusArgs({team, kLongId.c_str(), 1, 1, 0, 0, 1, 3});
  storeFightArgs({team, kLongId.c_str(), 1, 1, 0, 0, 1, 3});
  for (const char* copy :
       {fighterNameAgainst, computerNameAgainst, fighterNameEndless, computerNameEndless})
    EXPECT_EQ(copy, kLongIdCut);
}

TEST(HandOff, FightSetsPlayerCountFromModeAndLogsThePreviousCount) {
  // Mode 3 gives 0 players, modes 2 and 1 give 3. Repeating mode 3 at the end shows the count
  // dropping again from 3. Run alone, the logged previous counts are 3 (the load value), 0, 3 and
  // 3.
  const std::pair<int, int> modes[] = {{3, 0}, {2, 3}, {1, 3}, {3, 0}};
  const TeamList& team = *onePlayerTeam("girl");
  for (const auto& [mode, players] : modes) {
    // Read before the call, which overwrites the count; the log line reports the old value.
    int previous = totalPlayersPlaying;
    // Made anew in each round, so lines holds the output of a single call.
    DebugLines log;
    storeFightArgs({team, "darkjon", 3, 1, 0, 0, 6, mode});
    EXPECT_EQ(totalPlayersPlaying, players) << "mode " << mode;
    EXPECT_EQ(log.lines, (std::vector<std::string>{"name = girl",
                                                   "TotalPlayers = " + std::to_string(previous)}));
  }
  EXPECT_STREQ(fighterNameEndless, "girl");
  // Here the opponent is the name argument, unlike in the versus hand-off: entry one of girl's
  // list would be "ryuevil".
  EXPECT_STREQ(computerNameEndless, "darkjon");
  EXPECT_EQ(stageNumberEndless, 6);
  EXPECT_EQ(difficultyLevelEndless, 3);
}

TEST(HandOff, FightKeepsArrListEntriesPastTheEndEntry) {
  // Clears what earlier tests left. The fight hand-off does not write the end entry, so the null
  // expected at index 5 comes from this fill.
  arrList.fill(nullptr);
  storeFightArgs({*onePlayerTeam("ryu"), "ryu", 1, 1, 0, 0, 1, 2});
  copyName(player2, "krio");
  TeamList two = twoPlayerTeam(findFighter("girl")->id);
  // Writes only indexes 0 and 1. Indexes 2 to 4 keep ryuevil, krio and darkjon from the first
  // call, so reading arrList up to its first null yields five names for a team of two.
  storeFightArgs({two, "ryu", 1, 1, 0, 0, 1, 3});

  EXPECT_STREQ(arrList[0], "girl");
  EXPECT_EQ(arrList[1], static_cast<const char*>(player2));
  EXPECT_STREQ(arrList[2], "ryuevil") << "left from the earlier one-player fight";
  EXPECT_STREQ(arrList[4], "darkjon");
  EXPECT_EQ(arrList[5], nullptr);
}

}  // namespace
}  // namespace zorvane
