// animation_cache.cpp: the animation cache and animations from frame names.
#include "engine/media/animation_cache.h"

#include "engine/media/sprite.h"

namespace eng {

// Keeps animations in one process-wide map, created on the first get(), and builds animations from
// lists of sprite frame names. The map holds a Ref to each stored animation, while lookups hand
// out a plain pointer. Building an animation does not store it; that takes a separate addAnimation
// call.
AnimationCache& AnimationCache::get() {
  static AnimationCache cache;
  return cache;
}

void AnimationCache::addAnimation(Ref<Animation> animation, std::string key) {
  // A null animation is ignored and leaves an entry already under the key in place.
  if (animation) animations_[std::move(key)] = std::move(animation);
}

// Null when the key is unknown. A caller that keeps the animation past its removal or replacement
// needs its own Ref.
Animation* AnimationCache::getAnimation(std::string_view key) const {
  auto it = animations_.find(std::string(key));
  return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(std::string_view key) {
  animations_.erase(std::string(key));
}

Ref<Animation> createAnimationFromFrameNames(const std::vector<std::string>& names, float delay,
                                             int loops) {
  std::vector<Ref<RefCounted>> frames;
  frames.reserve(names.size());
  for (const std::string& name : names) frames.emplace_back(spriteFrameOrPlaceholder(name));
  return Animation::create(std::move(frames), delay, loops);
}

}  // namespace eng
