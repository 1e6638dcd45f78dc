// poses.h: the frames of every animation as poses of the posable figure, and
// the look of each character.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/figure.h"

namespace assetgen {

// One animation of a sheet: frames "<prefix><word><n>.png" for n in
// [first, last] (the runner sheets spell their prefix into the word).
struct AnimationSpec {
  std::string word;
  int first = 1;
  int last = 1;
};

// Frames a fighter sheet carries: the ten animations the fight builds, plus
// crouch, crouch kick, crouch punch, low and high block, punch hit, crouch
// hit and victory frames for the optional animations.
const std::vector<AnimationSpec>& fighterAnimations();
// Pose of frame n (1-based) of a fighter animation.
Pose fighterPose(const std::string& word, int n);

// Runner sheets: cop ("copStick" words) and bandit ("bandit" words).
const std::vector<AnimationSpec>& copAnimations();
const std::vector<AnimationSpec>& banditAnimations();
Pose runnerPose(const std::string& word, int n);

// The loading-scene hero charging up, frames 1 to 3.
Pose heroPose(int n);

struct Character {
  std::string id;  // fighter identifier
  FighterStyle style;
};
const std::vector<Character>& roster();
const FighterStyle& styleOf(const std::string& id);
FighterStyle copStyle();
FighterStyle banditStyle();

}  // namespace assetgen
