/*
 * Advances the program in fixed steps and owns the change from one scene to the next. A
 * replacement is only recorded when requested; step() carries it out after input, actions, timers
 * and physics, so the outgoing scene finishes its updates first. Plain replacements wait in
 * pending_, faded ones inside fade_, and both end in swapTo(). The frame is drawn last and shows
 * the result. FixedStepClock turns uneven real time into a number of whole steps.
 */
#include "engine/core/director.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/renderer.h"

namespace eng {

Director& Director::get() {
  static Director instance;
  return instance;
}

Director::~Director() {
  // Scenes go first: their nodes unregister from the managers below.
  fade_ = Fade{};
  pending_ = nullptr;
  running_ = nullptr;
}

// --- scenes ---------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (running_) {
    replaceScene(scene);
    return;
  }
  swapTo(scene);
}

void Director::replaceScene(Scene* scene, float fadeSeconds, Color3B fadeColor) {
  if (!scene) return;
  if (fade_.active && !fade_.swapped) {
    debugLog("scene replacement ignored: a fade is already under way\n");
    return;
  }
  if (fadeSeconds > 0) {
    // Starting a new fade from a half-done one keeps the cover where it is.
    const double cover = fade_.active ? 1.0 - (fade_.elapsed / fade_.duration - 0.5) * 2 : 0.0;
    // The new fade starts part-way in to match the present cover. With an old fade of 2 s at 1.5
    // s, cover is 0.5; a new 1 s fade then starts at 0.25 s, which is again half covered.
    fade_ = Fade{true, false, cover * fadeSeconds * 0.5, fadeSeconds, fadeColor, scene};
    pending_ = nullptr;
  } else {
    fade_ = Fade{};
    pending_ = scene;
  }
}

void Director::swapTo(Scene* next) {
  // Local references keep both scenes alive while their callbacks run. Swapping in the scene
  // already running skips exit, cleanup and purge, but still notifies the observer.
  Ref<Scene> old = running_;
  Ref<Scene> incoming(next);
  if (old && old != incoming) {
    old->onExit();
    old->cleanup();
  }
  running_ = incoming;
  if (!running_->isRunning()) running_->onEnter();
  if (sceneObserver_) sceneObserver_(running_.get());
  // What only the old scene used (its pictures and frames) goes with it, so
  // a screen does not hold the last one's pictures while it runs.
  if (old && old != incoming) {
    // The last local reference must go before the purge, or the old scene could still be holding
    // what the hooks look for.
    old = nullptr;
    purgeCachedData();
  }
}

void Director::applyPendingScene() {
  if (!pending_) return;
  Ref<Scene> next = std::move(pending_);
  // Emptied before the swap, so a replacement requested from onEnter() is kept rather than
  // overwritten.
  pending_ = nullptr;
  swapTo(next.get());
}

void Director::advanceFade(double dt) {
  if (!fade_.active) return;
  fade_.elapsed += dt;
  if (!fade_.swapped && fade_.elapsed + kTimeEpsilon >= fade_.duration * 0.5) {
    // Set before swapTo(), because replaceScene() refuses requests until the swap is marked; a
    // scene may therefore ask for another from onEnter().
    fade_.swapped = true;
    Ref<Scene> next = std::move(fade_.next);
    swapTo(next.get());
  }
  if (fade_.elapsed + kTimeEpsilon >= fade_.duration) fade_ = Fade{};
}

// Clears scenes, queued work and the clock, but keeps hooks, window size and step interval.
void Director::reset() {
  if (running_) {
    running_->onExit();
    running_->cleanup();
  }
  running_ = nullptr;
  pending_ = nullptr;
  overlays_.clear();
  ahead_.clear();
  fade_ = Fade{};
  paused_ = false;
  animating_ = true;
  endRequested_ = false;
  frame_ = 0;
  time_ = 0;
}

// --- settings ---------------------------------------------------------------------------

void Director::setAnimationInterval(double seconds) {
  if (seconds > 0) interval_ = seconds;
}

void Director::setWindowSize(Size size) {
  windowSize_ = size;
}

void Director::setVisibleRect(Vec2 origin, Size size) {
  visibleOrigin_ = origin;
  visibleSize_ = size;
}

void Director::addPurgeHook(std::function<void()> hook) {
  purgeHooks_.push_back(std::move(hook));
}

void Director::purgeCachedData() {
  for (auto& hook : purgeHooks_) hook();
}

void Director::addOverlay(Node* overlay) {
  if (overlay && !hasOverlay(overlay)) overlays_.push_back(overlay);
}

void Director::removeOverlay(Node* overlay) {
  std::erase(overlays_, overlay);
}

bool Director::hasOverlay(const Node* overlay) const {
  return std::find(overlays_.begin(), overlays_.end(), overlay) != overlays_.end();
}

int Director::addStepHook(std::function<void()> hook) {
  stepHooks_.emplace_back(nextHookId_, std::move(hook));
  return nextHookId_++;
}

void Director::removeStepHook(int id) {
  std::erase_if(stepHooks_, [id](const auto& h) { return h.first == id; });
}

void Director::addLayoutHook(std::function<void()> hook) {
  layoutHooks_.push_back(std::move(hook));
}

void Director::queueAhead(std::function<void()> work) {
  if (work) ahead_.push_back(std::move(work));
}

// --- the step ---------------------------------------------------------------------------

void Director::step() {
  ++frame_;
  // Multiplied from the frame count, so rounding errors do not add up over a long run.
  time_ = static_cast<double>(frame_) * interval_;
  const double dt = interval_;

  {  // 1. input, then main-thread completions
    if (pump_) pump_->deliverQueuedEvents();
    // Indexing and copying the hook let it add or remove hooks while it runs.
    for (size_t i = 0; i < stepHooks_.size(); ++i) {
      auto hook = stepHooks_[i].second;
      hook();
    }
    if (!ahead_.empty()) {
      // One item at most runs per step, in queue order. It leaves the queue first, so it may queue
      // more work itself.
      const std::function<void()> work = std::move(ahead_.front());
      ahead_.pop_front();
      work();
    }
  }
  // Pausing or the covering half of a fade stops actions, timers and physics; input, hooks, fading
  // and drawing continue.
  const bool frozen = paused_ || (fade_.active && !fade_.swapped);
  if (!frozen) {
    actions_.update(dt, frame_);           // 2. actions
    scheduler_.update(dt, frame_);         // 3. timers
    if (running_ && running_->getWorld())  // 4. physics
      running_->getWorld()->step(dt);
  }
  for (const auto& hook : layoutHooks_) hook();
  {  // 5. scene replacement and fade
    applyPendingScene();
    advanceFade(dt);
  }
  drawFrame();  // 6.
}

void Director::drawFrame() {
  if (!renderer_) return;
  renderer_->beginFrame(clear_);
  if (running_) running_->visit(*renderer_, DrawState{});
  if (fade_.active) {
    // Cover rises to 1 at the midpoint, then falls. In a 2 s fade, both 0.5 s and 1.5 s give 0.5,
    // an alpha of 127.
    const double half = fade_.duration * 0.5;
    const double cover = fade_.swapped ? 1.0 - (fade_.elapsed - half) / half : fade_.elapsed / half;
    const auto alpha = static_cast<uint8_t>(std::clamp(cover, 0.0, 1.0) * 255);
    renderer_->fillRect({{0, 0}, windowSize_},
                        {fade_.color.r, fade_.color.g, fade_.color.b, alpha});
  }
  // Drawn after the fade rectangle, so overlays stay visible above it.
  for (Node* overlay : overlays_) overlay->visit(*renderer_, DrawState{});
  renderer_->endFrame();
}

// --- FixedStepClock ---------------------------------------------------------------------

int FixedStepClock::advance(double realSeconds) {
  accumulator_ += std::max(0.0, realSeconds);
  int steps = 0;
  // With a 0.02 s step, 0.05 s yields two steps and carries 0.01 s over. The epsilon accepts a
  // step that rounding left just short.
  while (accumulator_ + kTimeEpsilon >= step_ && steps < maxSteps_) {
    accumulator_ -= step_;
    ++steps;
  }
  // Drop time we could not catch up with rather than spiralling.
  if (steps == maxSteps_) accumulator_ = std::min(accumulator_, step_);
  return steps;
}

}  // namespace eng
