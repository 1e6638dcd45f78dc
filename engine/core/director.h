// director.h: runs one scene at a time on a fixed time step.
//
// Order of one step (step()), the contract every system relies on:
//   1. input events queued since the last step are delivered (EventPump),
//      then step hooks run (main-thread completions of background work),
//      then one piece of work queued ahead (queueAhead);
//   2. actions advance (ActionManager);
//   3. timers fire (Scheduler);
//   4. the running scene's world steps (physics and contact callbacks);
//   5. a requested scene replacement is applied, and a fade advances;
//   6. the frame is drawn (when a renderer is set).
// While paused, steps 2-4 are skipped but input is still delivered. During the
// first half of a fade the old scene is frozen; at the half-way point the new
// scene enters and runs while the cover fades away.
//
// Everything happens on the main thread. The headless loop calls step() as fast
// as it likes; a windowed loop feeds real time to FixedStepClock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"

namespace eng {

class Renderer;

// Delivers queued input at the start of a step.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void deliverQueuedEvents() = 0;
};

class Director {
 public:
  static Director& get();
  ~Director();

  // Scene control. runWithScene starts the first scene at once; replaceScene
  // takes effect at the end of the current step (phase 5), through a fade of
  // `fadeSeconds` when positive. A request made during the first half of a
  // fade is dropped.
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene, float fadeSeconds = 0, Color3B fadeColor = kBlack);
  Scene* getRunningScene() const { return running_.get(); }
  bool isFading() const { return fade_.active; }
  // A replacement of the running scene has been asked for and the running
  // scene has not yet given way (a fade's first half, or the end of this step).
  bool isLeavingScene() const { return pending_ || (fade_.active && !fade_.swapped); }
  // Called with each scene as it becomes the running one (event logs).
  void setSceneObserver(std::function<void(Scene*)> observer) {
    sceneObserver_ = std::move(observer);
  }
  // Ends the running scene and forgets everything (tests; shutdown).
  void reset();

  // Pause stops actions, timers and physics of the running scene; input still arrives.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // The frame loop (stopped when the app goes to the background).
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return interval_; }

  // Screen measures. The window size is the whole drawing surface; the visible
  // rectangle is the part the game lays out in.
  void setWindowSize(Size size);
  Size getWindowSize() const { return windowSize_; }
  void setVisibleRect(Vec2 origin, Size size);
  Size getVisibleSize() const { return visibleSize_; }
  Vec2 getVisibleOrigin() const { return visibleOrigin_; }

  // Caches register a purge function; purgeCachedData calls them all.
  void addPurgeHook(std::function<void()> hook);
  void purgeCachedData();

  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* getRenderer() const { return renderer_; }
  void setEventPump(EventPump* pump) { pump_ = pump; }
  // Work delivered to the main thread at the start of each step, right after
  // input (asynchronous texture completions). Returns an id for removal.
  int addStepHook(std::function<void()> hook);
  void removeStepHook(int id);
  // Work run at the end of every step, after actions, timers and physics and
  // before the frame is drawn: placing pictures against the screen where the
  // world has put everything (never changing the world itself).
  void addLayoutHook(std::function<void()> hook);
  // Work done ahead of need, one piece per step right after the step hooks:
  // reading files a later scene uses, so that its first step does not.
  // Nothing the world computes may depend on when a piece runs.
  void queueAhead(std::function<void()> work);
  size_t getAheadCount() const { return ahead_.size(); }
  void setClearColor(Color4B c) { clear_ = c; }
  // Nodes drawn over the running scene and its fade (notices, a modal box), in
  // window coordinates, in the order added. Not owned; they take no part in
  // the steps and outlive changes of scene.
  void addOverlay(Node* overlay);
  void removeOverlay(Node* overlay);
  bool hasOverlay(const Node* overlay) const;

  // Advances the world by one fixed step of getAnimationInterval() seconds.
  void step();
  // Draws the running scene and the fade cover (phase 6 of step()).
  void drawFrame();
  uint64_t getFrame() const { return frame_; }
  // Puts the clock at `frame` steps (a replay resuming a fight recorded mid-run).
  void setFrame(uint64_t frame) {
    frame_ = frame;
    time_ = static_cast<double>(frame) * interval_;
  }
  double getTime() const { return time_; }

  ActionManager& getActionManager() { return actions_; }
  Scheduler& getScheduler() { return scheduler_; }

  // Asks the main loop to end after this step.
  void end() { endRequested_ = true; }
  bool isEndRequested() const { return endRequested_; }

 private:
  struct Fade {
    bool active = false;
    bool swapped = false;  // the new scene has entered
    double elapsed = 0;
    double duration = 0;
    Color3B color;
    Ref<Scene> next;
  };

  Director() = default;
  void applyPendingScene();
  void advanceFade(double dt);
  void swapTo(Scene* next);

  Ref<Scene> running_;
  Ref<Scene> pending_;  // requested without fade
  Fade fade_;
  ActionManager actions_;
  Scheduler scheduler_;
  std::vector<std::function<void()>> purgeHooks_;
  std::vector<std::pair<int, std::function<void()>>> stepHooks_;
  std::vector<std::function<void()>> layoutHooks_;
  std::deque<std::function<void()>> ahead_;  // queueAhead's pieces, oldest first
  int nextHookId_ = 1;
  Renderer* renderer_ = nullptr;
  EventPump* pump_ = nullptr;
  std::vector<Node*> overlays_;
  std::function<void(Scene*)> sceneObserver_;
  double interval_ = 1.0 / 60.0;
  uint64_t frame_ = 0;
  double time_ = 0;
  Size windowSize_{1280, 720};
  Size visibleSize_{1280, 720};
  Vec2 visibleOrigin_;
  Color4B clear_{0, 0, 0, 255};
  bool paused_ = false;
  bool animating_ = true;
  bool endRequested_ = false;
};

// Turns real elapsed time into whole fixed steps for a windowed loop. At most
// maxSteps run per call so a long stall does not spiral.
class FixedStepClock {
 public:
  explicit FixedStepClock(double step = 1.0 / 60.0, int maxSteps = 5)
      : step_(step), maxSteps_(maxSteps) {}
  // Adds real time and returns how many steps to run now.
  int advance(double realSeconds);
  double getStep() const { return step_; }

 private:
  double step_;
  int maxSteps_;
  double accumulator_ = 0;
};

}  // namespace eng
