// animation_cache.h: frame animations kept under string keys for the whole
// run. Storing under a key that exists replaces the earlier animation. The
// frames of a cached animation are sprite frames held as Ref<RefCounted>.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/animation.h"

namespace eng {

class AnimationCache {
 public:
  static AnimationCache& get();

  void addAnimation(Ref<Animation> animation, std::string key);
  Animation* getAnimation(std::string_view key) const;
  void removeAnimation(std::string_view key);
  void removeAll() { animations_.clear(); }

 private:
  AnimationCache() = default;
  std::unordered_map<std::string, Ref<Animation>> animations_;
};

// An animation of the named frames of the frame cache, in order. A missing
// name becomes a placeholder frame (one warning per name), so the animation
// keeps its frame count and duration.
Ref<Animation> createAnimationFromFrameNames(const std::vector<std::string>& names, float delay,
                                             int loops = 1);

}  // namespace eng
