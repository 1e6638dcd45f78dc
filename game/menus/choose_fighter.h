// choose_fighter.h: the fighter and difficulty selection between the main
// menu and the stage selection. One player picks a fighter, two players pick
// one each, then one difficulty is chosen; the picks leave as a team list and
// a difficulty. "krio" stays locked until stage 3 is cleared or the screen is
// opened on another day of the month than the first time. The screen's parts
// are found by their tags; the picks live in the selection globals.
#pragma once

#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "game/state/turns.h"

namespace eng {
class Menu;
}

namespace zorvane {

class ChooseFighter : public eng::Layer, public TakesTurns {
 public:
  // Tags of the screen's parts.
  static constexpr int kRosterMenuTag = 98;
  static constexpr int kDifficultyLayerTag = 99;
  static constexpr int kSelectPlayer1Tag = 989;
  static constexpr int kSelectPlayer2Tag = 990;
  static constexpr int kBackButtonTag = 20;
  // Within their menus, fighter buttons carry their selection index (1..5)
  // and difficulty buttons their difficulty (1 easy .. 4 brutal).

  ChooseFighter();
  ~ChooseFighter() override;

  // Sets `gameMode` (2 one player, 3 two players) and builds the screen.
  static eng::Ref<eng::Scene> scene(int mode);
  static eng::Ref<ChooseFighter> create();
  bool init();

  // Scales the node so that its bounding box becomes width x height.
  static void resizeSprite(eng::Node* node, float width, float height);
  // The progress files: 0 when nothing could be written / read.
  static int saveFile(const char* path, const char* text);
  static int readScore(const char* path);
  // "krio" is open once stage 3 was cleared or its waiting time is over.
  static bool krioUnlocked();
  // The first-visit record in "\time.txt" for a visit on `dayOfMonth`
  // (1..31): the first visit writes the day; a later visit on another day
  // writes 100, which stays for good.
  static void updateFirstVisitDay(int dayOfMonth);

  // The day of the month (1..31) of the local time, or of the source set here.
  using DayOfMonthSource = int (*)();
  static int todayDayOfMonth();
  // Replaces the clock (tests); null goes back to the local time.
  static void setDayOfMonthSource(DayOfMonthSource source);

  // Fighter buttons, by selection index 1..5.
  void showDifficulty1(eng::Node* sender);
  void showDifficulty2(eng::Node* sender);
  void showDifficulty3(eng::Node* sender);
  void showDifficulty4(eng::Node* sender);
  void showDifficulty5(eng::Node* sender);
  // Difficulty buttons.
  void selectedCharacterWithEasy(eng::Node* sender);
  void selectedCharacterWithMed(eng::Node* sender);
  void selectedCharacterWithHard(eng::Node* sender);
  void selectedCharacterWithBrutal(eng::Node* sender);
  // Leave for the stage selection with player 1's pick 1..5.
  void next1();
  void next2();
  void next3();
  void next4();
  void next5();
  // From the difficulty layer back to the roster, every pick cleared.
  void backCall(eng::Node* sender);
  // To the main menu.
  void goBack(eng::Node* sender);

  void onKeyPressed(int keyCode);
  void onKeyReleased(int keyCode);

  // Player 2's while it picks its fighter in a two-player game, else player 1's.
  Turn turn() const override;

 private:
  void difficultyLayer();
  void addDifficultyButtons(eng::Menu* menu);
  void addRoster();
  void addLabels();
  void focusButtons(std::vector<eng::Node*>& out);
  void showDifficulty(int index);
  void pickDifficulty(int difficulty);
  void leaveForStages(int index);
  void slideScreens(bool toDifficulty);
  void fighterKey(int keyCode);
  void difficultyKey(int keyCode);

  bool leaving_ = false;  // a scene change is under way; later picks are ignored
};

}  // namespace zorvane
