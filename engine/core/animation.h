// animation.h: a frame animation as data. The frames are opaque handles
// supplied by the media layer (sprite frames); the core only needs their order,
// the delay per frame and the loop count to time an Animate action. Sprites
// that can show frames implement FrameTarget.
#pragma once

#include <vector>

#include "engine/core/ref.h"

namespace eng {

class Animation : public RefCounted {
 public:
  Animation(std::vector<Ref<RefCounted>> frames, float delayPerFrame, int loops = 1)
      : frames_(std::move(frames)), delay_(delayPerFrame), loops_(loops < 1 ? 1 : loops) {}

  static Ref<Animation> create(std::vector<Ref<RefCounted>> frames, float delayPerFrame,
                               int loops = 1) {
    return makeRef<Animation>(std::move(frames), delayPerFrame, loops);
  }

  const std::vector<Ref<RefCounted>>& getFrames() const { return frames_; }
  float getDelayPerFrame() const { return delay_; }
  int getLoops() const { return loops_; }
  // Frames × delay × loops, in seconds.
  double getDuration() const { return static_cast<double>(frames_.size()) * delay_ * loops_; }
  bool getRestoreOriginalFrame() const { return restoreOriginal_; }
  void setRestoreOriginalFrame(bool r) { restoreOriginal_ = r; }

 private:
  std::vector<Ref<RefCounted>> frames_;
  float delay_;
  int loops_;
  bool restoreOriginal_ = false;
};

// A node that can display animation frames (a sprite).
class FrameTarget {
 public:
  virtual ~FrameTarget() = default;
  virtual void setAnimationFrame(RefCounted* frame) = 0;
  virtual Ref<RefCounted> getAnimationFrame() const = 0;
};

// A node whose look is a percentage 0-100 (a progress bar).
class PercentageTarget {
 public:
  virtual ~PercentageTarget() = default;
  virtual float getPercentage() const = 0;
  virtual void setPercentage(float percent) = 0;
};

}  // namespace eng
