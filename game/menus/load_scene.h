// load_scene.h: the loading scene between the splashes and the main menu. It
// preloads the fight's sound effects, requests the game's pictures from the
// texture cache in the background, shows a burst of the power particles, and
// fills a bar (tag 9090) with a percentage label (tag 1003) as the pictures
// arrive. When the last picture has arrived it opens the main menu at once.
// Depends on the texture, sprite-frame and animation caches, the progress bar,
// labels, particles, sound and the main menu.
#pragma once

#include <array>

#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace zorvane {

namespace loading {
inline constexpr int kBarTag = 9090;
inline constexpr int kLabelTag = 1003;
inline constexpr float kStepPercent = 2;
inline constexpr size_t kSoundCount = 7;
inline constexpr size_t kPictureCount = 89;
inline constexpr size_t kParticleCount = 18;
inline constexpr size_t kLaterPictureCount = 30;

// The sound effects preloaded first.
extern const std::array<const char*, kSoundCount> kSounds;
// The pictures, in request order (some are requested twice).
extern const std::array<const char*, kPictureCount> kPictures;
// One emitter each is shown while loading: the first ten along a row at 20 %
// of the height, the other eight along a row at 40 %.
struct ParticleShow {
  const char* file;
  float xShare, yShare;  // of the visible size, from the visible origin
  float seconds;         // before it is removed
};
extern const std::array<ParticleShow, kParticleCount> kParticles;
// Pictures that later scenes use and the list above leaves out (the fighter
// and stage selections, the versus screen, the fight's panels and runners):
// prefetched after it, so that no scene decodes them in its first step.
extern const std::array<const char*, kLaterPictureCount> kLaterPictures;
}  // namespace loading

class LoadScene : public eng::Layer {
 public:
  static eng::Ref<eng::Scene> scene();
  static eng::Ref<LoadScene> create();
  bool init();
  // Made ready while the splashes run, so that this scene's first steps do
  // not read them: its sounds decoded and every picture it shows or asks
  // for read in the background, its particle files (and the menu's
  // sparkles) read one a step.
  static void prefetch();

  // Preloads the sounds, requests every picture and shows the particles.
  void loadMode(eng::Node* sender);
  // One picture (not the last) has arrived: 2 % more, up to 100.
  void LoadingCallback(eng::Node* sender);
  // The last picture has arrived: the bar shows 100 and the menu opens.
  void LoadingCallbackDone(eng::Node* sender);
  // Replaces the running scene with the main menu, without a transition.
  void backMode(eng::Node* sender);
  static void resizeSprite(eng::Node* node, float width, float height);

 private:
  void addBackground();
  void addSuperJon();
  void addLoadingBar();
  void showParticle(const loading::ParticleShow& show);
  void showProgress();
};

}  // namespace zorvane
