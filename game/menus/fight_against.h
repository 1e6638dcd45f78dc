// fight_against.h: the versus screen shown before every fight. It names the
// stage, shows the stage's picture and its opponent with a dare, shows the
// player's side, plays a jingle, and after about 8.5 s starts the fight with
// the values handed to it, which live in the `...Against` globals,
// `gameMOde` and `stageNumberSet`. It takes no input.
#pragma once

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/media/sprite.h"

namespace zorvane {

class FightAgainst : public eng::Layer {
 public:
  static constexpr int kLabelTag = 15;

  FightAgainst();
  ~FightAgainst() override;

  // Stores the hand-off values and builds the screen. `team` is read up to
  // its null end entry, at most seven; the opponent shown and handed on is
  // team entry 1, whatever `opponent` says.
  static eng::Ref<eng::Scene> scene(const char* const* team, const char* opponent, int difficulty,
                                    int round, int fighterWins, int computerWins, int stage,
                                    int mode);
  static eng::Ref<FightAgainst> create();
  bool init();

  // Scales the node so that its bounding box becomes width x height.
  static void resizeSprite(eng::Node* node, float width, float height);

  // Every 7 s: the jingle of the start and, 1.5 s later, `next`.
  void nextScene(float dt);
  // Starts the fight with the stored values, round 1 and no wins.
  void next(eng::Node* node);

  eng::Sprite* vsPicture() const { return vsPicture_.get(); }
  // The face added last: player 1's, or player 2's in a two-player game.
  eng::Sprite* facePicture() const { return facePicture_.get(); }

 private:
  void addStageTitle(int stage);
  void addStagePicture(int stage);
  void addOpponent(int stage);
  void addTips();
  void addLogo();
  eng::Ref<eng::Sprite> addFace(const char* fighterId, eng::Size size, eng::Vec2 to, float seconds);
  void addName(const char* fighterId, float scale, float x, float y, float dropTo);
  void addPointer(eng::Sprite* face, const char* picture);

  eng::Ref<eng::Sprite> vsPicture_;
  eng::Ref<eng::Sprite> facePicture_;
  bool leaving_ = false;  // the fight has been asked for
};

}  // namespace zorvane
