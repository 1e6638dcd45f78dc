// choose_stage.h: the stage selection. The seven stages are framed pictures
// on a sideways-scrolling strip; stage 1 is always open and stage N opens
// once stage N - 1 was cleared, as the progress files record. An open stage
// leads to the versus screen with the choices handed on from the fighter
// selection, which live in the `...StgChoose` globals and `gameMODE`.
#pragma once

#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace eng {
class ScrollView;
}

namespace zorvane {

class ChooseStage : public eng::Layer {
 public:
  static constexpr int kTitleTag = 15;

  ChooseStage();
  ~ChooseStage() override;

  // Stores the hand-off values (the stage argument is not used here) and
  // builds the screen. `team` is read up to its null end entry, at most seven.
  static eng::Ref<eng::Scene> scene(const char* const* team, const char* opponent, int difficulty,
                                    int round, int fighterWins, int computerWins, int stage,
                                    int mode);
  static eng::Ref<ChooseStage> create();
  bool init();

  // The number in a progress file, 0 when it is missing or not a number.
  static int readFile(const char* path);
  // Stage 1 is always open, stage N (2..7) once stage N - 1 was cleared;
  // numbers outside 1..7 never are.
  static bool stageUnlocked(int stage);

  // Stage buttons: open stages lead to the versus screen, locked ones say so.
  void stage1(eng::Node* sender);
  void stage2(eng::Node* sender);
  void stage3(eng::Node* sender);
  void stage4(eng::Node* sender);
  void stage5(eng::Node* sender);
  void stage6(eng::Node* sender);
  void stage7(eng::Node* sender);
  // Back to the fighter selection in the same game mode.
  void goBackNow(eng::Node* sender);

  void onKeyPressed(int keyCode);
  void onKeyReleased(int keyCode);

  // The strip of stage frames.
  eng::ScrollView* strip() const { return strip_; }

 private:
  void addStrip();
  void addBackButton();
  void pickStage(int stage);
  void focusButtons(std::vector<eng::Node*>& out);
  void scrollIntoView(eng::Node& button);

  eng::ScrollView* strip_ = nullptr;  // a child of this layer
  eng::Node* backButton_ = nullptr;   // in its own menu, a child of this layer
  bool leaving_ = false;              // a scene change is under way; later picks are ignored
};

}  // namespace zorvane
