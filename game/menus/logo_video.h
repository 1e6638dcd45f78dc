// logo_video.h: the two splash scenes shown between the launch and the
// loading scene. The studio splash (Logovideo) slides its logo and spinning
// ball in under a tinting web address and, after 4 s, zooms the ball and
// hands over to the maker splash (Logovideo2), which fades its picture in and
// after 4 s hands over to the loading scene. Neither can be skipped.
// Depends on the engine's scene graph, actions, sprites, labels and sound.
#pragma once

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/media/sprite.h"

namespace zorvane {

namespace splash {
inline constexpr int kWebAddressTag = 15;
inline constexpr double kTimerSeconds = 4;
inline constexpr float kStudioFadeSeconds = 0.5f;
inline constexpr float kMakerFadeSeconds = 0.3f;
inline constexpr double kBallZoomSeconds = 1.5;
// The studio's address shown on the first splash.
inline constexpr const char* kStudioWebAddress = "www.quellbyte.com";
}  // namespace splash

// Scales the node so its box becomes width x height (from its current box).
void resizeSplashNode(eng::Node* node, float width, float height);

class Logovideo : public eng::Layer {
 public:
  static eng::Ref<eng::Scene> scene();
  static eng::Ref<Logovideo> create();
  bool init();

  // The 4 s timer: its first tick zooms the ball and then leaves.
  void nextScene(float dt);
  // Leaves for the maker splash (once; later calls do nothing).
  void next(eng::Node* sender);
  static void resizeSprite(eng::Node* node, float width, float height) {
    resizeSplashNode(node, width, height);
  }

  eng::Sprite* ball() const { return ball_.get(); }

 private:
  void addWebAddress();
  void addLogo();
  eng::Ref<eng::Sprite> ball_;  // the logo ball the timer animates
  bool leaving_ = false;
};

class Logovideo2 : public eng::Layer {
 public:
  static eng::Ref<eng::Scene> scene();
  static eng::Ref<Logovideo2> create();
  bool init();

  // The 4 s timer: its first tick leaves.
  void nextScene(float dt);
  // Leaves for the loading scene (once; later calls do nothing).
  void next(eng::Node* sender);
  static void resizeSprite(eng::Node* node, float width, float height) {
    resizeSplashNode(node, width, height);
  }

 private:
  bool leaving_ = false;
};

}  // namespace zorvane
