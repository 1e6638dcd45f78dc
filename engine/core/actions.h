// actions.h: the timed actions the game builds its moves, effects and menus
// from. Every factory returns a Ref; pass it straight to Node::runAction or
// into a composite.
//
// Move-by and jump-by are incremental: each step adds its share of the offset
// to the node's current position, so overlapping moves and physics pushes add
// up. Move-to and jump-to aim at a fixed point. Composites (sequence, spawn,
// repeat) carry the leftover time of a finished child into the next one.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/animation.h"
#include "engine/core/geometry.h"
#include "engine/core/node.h"

namespace eng {

// ---- instant actions ---------------------------------------------------------

// Runs once, at the moment it is reached. Zero duration.
class InstantAction : public IntervalAction {
 public:
  InstantAction() : IntervalAction(0) {}
  void start(Node* target) override;
  void update(float t) override;

 protected:
  virtual void execute() = 0;

 private:
  bool fired_ = false;
};

class CallFunc : public InstantAction {
 public:
  using Fn = std::function<void()>;
  explicit CallFunc(Fn fn) : fn_(std::move(fn)) {}
  static Ref<CallFunc> create(Fn fn) { return makeRef<CallFunc>(std::move(fn)); }
  Ref<Action> reverse() const override { return create(fn_); }

 protected:
  void execute() override;

 private:
  Fn fn_;
};

// Calls back with the node the action runs on.
class CallFuncN : public InstantAction {
 public:
  using Fn = std::function<void(Node*)>;
  explicit CallFuncN(Fn fn) : fn_(std::move(fn)) {}
  static Ref<CallFuncN> create(Fn fn) { return makeRef<CallFuncN>(std::move(fn)); }

 protected:
  void execute() override;

 private:
  Fn fn_;
};

// Calls back with the node and an opaque data pointer given at creation.
class CallFuncND : public InstantAction {
 public:
  using Fn = std::function<void(Node*, void*)>;
  CallFuncND(Fn fn, void* data) : fn_(std::move(fn)), data_(data) {}
  static Ref<CallFuncND> create(Fn fn, void* data) {
    return makeRef<CallFuncND>(std::move(fn), data);
  }

 protected:
  void execute() override;

 private:
  Fn fn_;
  void* data_;
};

// Removes the node from its parent (with cleanup).
class RemoveSelf : public InstantAction {
 public:
  static Ref<RemoveSelf> create() { return makeRef<RemoveSelf>(); }

 protected:
  void execute() override;
};

class Show : public InstantAction {
 public:
  static Ref<Show> create() { return makeRef<Show>(); }
  Ref<Action> reverse() const override;

 protected:
  void execute() override;
};

class Hide : public InstantAction {
 public:
  static Ref<Hide> create() { return makeRef<Hide>(); }
  Ref<Action> reverse() const override { return Show::create(); }

 protected:
  void execute() override;
};

class Place : public InstantAction {
 public:
  explicit Place(Vec2 p) : p_(p) {}
  static Ref<Place> create(Vec2 p) { return makeRef<Place>(p); }

 protected:
  void execute() override;

 private:
  Vec2 p_;
};

class FlipX : public InstantAction {
 public:
  explicit FlipX(bool f) : flip_(f) {}
  static Ref<FlipX> create(bool f) { return makeRef<FlipX>(f); }
  Ref<Action> reverse() const override { return create(!flip_); }

 protected:
  void execute() override;

 private:
  bool flip_;
};

// ---- composites -----------------------------------------------------------------

// Runs its actions one after the other.
class Sequence : public IntervalAction {
 public:
  explicit Sequence(std::vector<Ref<Action>> actions);
  static Ref<Sequence> create(std::initializer_list<Ref<Action>> actions) {
    return makeRef<Sequence>(std::vector<Ref<Action>>(actions));
  }
  void start(Node* target) override;
  bool step(double dt) override;
  void stop() override;
  bool isDone() const override { return index_ >= actions_.size(); }
  void update(float t) override;
  Ref<Action> reverse() const override;

 private:
  bool advanceTo(double time);

  std::vector<Ref<Action>> actions_;
  std::vector<double> begins_;  // start time of each action, then the total: one more than actions_
  size_t index_ = 0;            // the action now running
  bool current_started_ = false;
  double fed_ = 0;  // time already given to the current action
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public IntervalAction {
 public:
  explicit Spawn(std::vector<Ref<Action>> actions);
  static Ref<Spawn> create(std::initializer_list<Ref<Action>> actions) {
    return makeRef<Spawn>(std::vector<Ref<Action>>(actions));
  }
  void start(Node* target) override;
  bool step(double dt) override;
  void stop() override;
  void update(float t) override;
  Ref<Action> reverse() const override;

 private:
  bool advanceTo(double time);

  std::vector<Ref<Action>> actions_;
  std::vector<double> fed_;        // time given to each action so far
  std::vector<uint8_t> finished_;  // 1 once an action has been stopped
};

// Runs an action `times` times in a row.
class Repeat : public IntervalAction {
 public:
  Repeat(Ref<Action> action, unsigned times);
  static Ref<Repeat> create(Ref<Action> action, unsigned times) {
    return makeRef<Repeat>(std::move(action), times);
  }
  void start(Node* target) override;
  bool step(double dt) override;
  void stop() override;
  bool isDone() const override { return count_ >= times_; }
  void update(float t) override;
  Ref<Action> reverse() const override;

 private:
  bool advanceTo(double time);

  Ref<Action> inner_;
  unsigned times_;
  unsigned count_ = 0;  // completed runs
  double fed_ = 0;      // time given to the current run
};

// Runs an action again and again until stopped.
class RepeatForever : public Action {
 public:
  explicit RepeatForever(Ref<Action> action)
      : inner_(std::move(action)), innerDuration_(inner_ ? inner_->getDuration() : 0) {}
  static Ref<RepeatForever> create(Ref<Action> action) {
    return makeRef<RepeatForever>(std::move(action));
  }
  void start(Node* target) override;
  bool step(double dt) override;
  void stop() override;
  bool isDone() const override { return false; }
  double getDuration() const override { return kForever; }
  Ref<Action> reverse() const override;

 private:
  Ref<Action> inner_;
  double innerDuration_;  // fixed at construction, like every action's duration
  double fed_ = 0;        // time given to the current run
};

class DelayTime : public IntervalAction {
 public:
  explicit DelayTime(double d) : IntervalAction(d) {}
  static Ref<DelayTime> create(double d) { return makeRef<DelayTime>(d); }
  void update(float) override {}
  Ref<Action> reverse() const override { return create(duration_); }
};

// ---- movement -------------------------------------------------------------------

class MoveBy : public IntervalAction {
 public:
  MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
  static Ref<MoveBy> create(double d, Vec2 delta) { return makeRef<MoveBy>(d, delta); }
  void start(Node* target) override;
  void update(float t) override;
  Ref<Action> reverse() const override { return create(duration_, -delta_); }

 protected:
  Vec2 delta_;
  Vec2 applied_;  // offset already added to the node
};

class MoveTo : public IntervalAction {
 public:
  MoveTo(double d, Vec2 end) : IntervalAction(d), end_(end) {}
  static Ref<MoveTo> create(double d, Vec2 end) { return makeRef<MoveTo>(d, end); }
  void start(Node* target) override;
  void update(float t) override;

 private:
  Vec2 end_, start_;
};

// Parabolic hops: `jumps` arcs of the given height while travelling by delta.
class JumpBy : public IntervalAction {
 public:
  JumpBy(double d, Vec2 delta, float height, int jumps)
      : IntervalAction(d), delta_(delta), height_(height), jumps_(jumps < 1 ? 1 : jumps) {}
  static Ref<JumpBy> create(double d, Vec2 delta, float height, int jumps) {
    return makeRef<JumpBy>(d, delta, height, jumps);
  }
  void start(Node* target) override;
  void update(float t) override;
  Ref<Action> reverse() const override { return create(duration_, -delta_, height_, jumps_); }

 protected:
  Vec2 offsetAt(float t) const;

  Vec2 delta_;
  float height_;
  int jumps_;
  Vec2 applied_;
};

class JumpTo : public JumpBy {
 public:
  JumpTo(double d, Vec2 end, float height, int jumps) : JumpBy(d, {}, height, jumps), end_(end) {}
  static Ref<JumpTo> create(double d, Vec2 end, float height, int jumps) {
    return makeRef<JumpTo>(d, end, height, jumps);
  }
  void start(Node* target) override;
  void update(float t) override;
  Ref<Action> reverse() const override { return nullptr; }

 private:
  Vec2 end_, start_;
};

// ---- transform and look ------------------------------------------------------------

class ScaleTo : public IntervalAction {
 public:
  ScaleTo(double d, float sx, float sy) : IntervalAction(d), endX_(sx), endY_(sy) {}
  static Ref<ScaleTo> create(double d, float s) { return makeRef<ScaleTo>(d, s, s); }
  static Ref<ScaleTo> create(double d, float sx, float sy) { return makeRef<ScaleTo>(d, sx, sy); }
  void start(Node* target) override;
  void update(float t) override;

 protected:
  float endX_, endY_, startX_ = 1, startY_ = 1;
};

// Multiplies the scale by the given factors.
class ScaleBy : public ScaleTo {
 public:
  ScaleBy(double d, float fx, float fy) : ScaleTo(d, fx, fy), fx_(fx), fy_(fy) {}
  static Ref<ScaleBy> create(double d, float f) { return makeRef<ScaleBy>(d, f, f); }
  static Ref<ScaleBy> create(double d, float fx, float fy) { return makeRef<ScaleBy>(d, fx, fy); }
  void start(Node* target) override;
  Ref<Action> reverse() const override;

 private:
  float fx_, fy_;
};

class RotateTo : public IntervalAction {
 public:
  RotateTo(double d, float degrees) : IntervalAction(d), end_(degrees) {}
  static Ref<RotateTo> create(double d, float degrees) { return makeRef<RotateTo>(d, degrees); }
  void start(Node* target) override;
  void update(float t) override;

 protected:
  float end_, start_ = 0, delta_ = 0;
};

class RotateBy : public RotateTo {
 public:
  RotateBy(double d, float degrees) : RotateTo(d, degrees) {}
  static Ref<RotateBy> create(double d, float degrees) { return makeRef<RotateBy>(d, degrees); }
  void start(Node* target) override;
  Ref<Action> reverse() const override { return create(duration_, -end_); }
};

class SkewTo : public IntervalAction {
 public:
  SkewTo(double d, float sx, float sy) : IntervalAction(d), endX_(sx), endY_(sy) {}
  static Ref<SkewTo> create(double d, float sx, float sy) { return makeRef<SkewTo>(d, sx, sy); }
  void start(Node* target) override;
  void update(float t) override;

 protected:
  float endX_, endY_, startX_ = 0, startY_ = 0, deltaX_ = 0, deltaY_ = 0;
};

class SkewBy : public SkewTo {
 public:
  SkewBy(double d, float dx, float dy) : SkewTo(d, dx, dy) {}
  static Ref<SkewBy> create(double d, float dx, float dy) { return makeRef<SkewBy>(d, dx, dy); }
  void start(Node* target) override;
  Ref<Action> reverse() const override { return create(duration_, -endX_, -endY_); }
};

class FadeTo : public IntervalAction {
 public:
  FadeTo(double d, uint8_t opacity) : IntervalAction(d), end_(opacity) {}
  static Ref<FadeTo> create(double d, uint8_t opacity) { return makeRef<FadeTo>(d, opacity); }
  void start(Node* target) override;
  void update(float t) override;

 protected:
  uint8_t end_, start_ = 255;
};

class FadeIn : public FadeTo {
 public:
  explicit FadeIn(double d) : FadeTo(d, 255) {}
  static Ref<FadeIn> create(double d) { return makeRef<FadeIn>(d); }
  Ref<Action> reverse() const override;
};

class FadeOut : public FadeTo {
 public:
  explicit FadeOut(double d) : FadeTo(d, 0) {}
  static Ref<FadeOut> create(double d) { return makeRef<FadeOut>(d); }
  Ref<Action> reverse() const override { return FadeIn::create(duration_); }
};

class TintTo : public IntervalAction {
 public:
  TintTo(double d, Color3B to) : IntervalAction(d), end_(to) {}
  static Ref<TintTo> create(double d, Color3B to) { return makeRef<TintTo>(d, to); }
  void start(Node* target) override;
  void update(float t) override;

 protected:
  Color3B end_, start_;
};

// Adds signed amounts to each colour channel (clamped to 0-255 on the way).
class TintBy : public IntervalAction {
 public:
  TintBy(double d, int dr, int dg, int db) : IntervalAction(d), dr_(dr), dg_(dg), db_(db) {}
  static Ref<TintBy> create(double d, int dr, int dg, int db) {
    return makeRef<TintBy>(d, dr, dg, db);
  }
  void start(Node* target) override;
  void update(float t) override;
  Ref<Action> reverse() const override { return create(duration_, -dr_, -dg_, -db_); }

 private:
  int dr_, dg_, db_;
  Color3B start_;
};

// Toggles visibility `times` times over the duration; restores it at the end.
class Blink : public IntervalAction {
 public:
  Blink(double d, int times) : IntervalAction(d), times_(times < 1 ? 1 : times) {}
  static Ref<Blink> create(double d, int times) { return makeRef<Blink>(d, times); }
  void start(Node* target) override;
  void update(float t) override;
  void stop() override;
  Ref<Action> reverse() const override { return create(duration_, times_); }

 private:
  int times_;
  bool wasVisible_ = true;
};

// Drives a PercentageTarget (a progress bar) to a percentage. On other nodes it does nothing.
class ProgressTo : public IntervalAction {
 public:
  ProgressTo(double d, float percent) : IntervalAction(d), end_(percent) {}
  static Ref<ProgressTo> create(double d, float percent) { return makeRef<ProgressTo>(d, percent); }
  void start(Node* target) override;
  void update(float t) override;

 private:
  float end_, start_ = 0;
  PercentageTarget* bar_ = nullptr;
};

// Plays an animation on a FrameTarget (a sprite); lasts frames × delay × loops.
class Animate : public IntervalAction {
 public:
  explicit Animate(Ref<Animation> animation);
  static Ref<Animate> create(Ref<Animation> animation) {
    return makeRef<Animate>(std::move(animation));
  }
  void start(Node* target) override;
  void update(float t) override;
  void stop() override;
  Animation* getAnimation() const { return animation_.get(); }

 private:
  Ref<Animation> animation_;
  FrameTarget* sprite_ = nullptr;
  Ref<RefCounted> original_;  // the frame shown before the animation started
  int shown_ = -1;            // index of the frame last shown
};

// A 2-D stand-in for a camera orbit: the z angle turns the node in the plane
// and the x angle squashes it horizontally as if it flipped over (a turn of
// 90 degrees is one full flip, ending face-on).
class OrbitCamera : public IntervalAction {
 public:
  OrbitCamera(double d, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
              float angleX, float deltaAngleX)
      : IntervalAction(d),
        angleZ_(angleZ),
        deltaZ_(deltaAngleZ),
        angleX_(angleX),
        deltaX_(deltaAngleX) {
    (void)radius;
    (void)deltaRadius;
  }
  static Ref<OrbitCamera> create(double d, float radius, float deltaRadius, float angleZ,
                                 float deltaAngleZ, float angleX, float deltaAngleX) {
    return makeRef<OrbitCamera>(d, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
  }
  void start(Node* target) override;
  void update(float t) override;

 private:
  float angleZ_, deltaZ_, angleX_, deltaX_;
  float startRotation_ = 0, startScaleX_ = 1;
};

// Keeps the target (a layer) placed so that `followed` appears at a fixed
// point of the window, given as fractions of the window size. Never ends.
class Follow : public Action {
 public:
  Follow(Node* followed, Vec2 windowFraction) : followed_(followed), fraction_(windowFraction) {}
  static Ref<Follow> create(Node* followed, Vec2 windowFraction = {0.5f, 0.5f}) {
    return makeRef<Follow>(followed, windowFraction);
  }
  bool step(double dt) override;
  bool isDone() const override { return false; }
  double getDuration() const override { return kForever; }

 private:
  Ref<Node> followed_;
  Vec2 fraction_;
};

// ---- easing ----------------------------------------------------------------------

// Wraps an interval action and reshapes its progress curve.
class EaseAction : public IntervalAction {
 public:
  explicit EaseAction(Ref<IntervalAction> inner);
  void start(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  virtual float ease(float t) const = 0;
  Ref<IntervalAction> inner_;
};

class EaseIn : public EaseAction {
 public:
  EaseIn(Ref<IntervalAction> inner, float rate) : EaseAction(std::move(inner)), rate_(rate) {}
  static Ref<EaseIn> create(Ref<IntervalAction> inner, float rate) {
    return makeRef<EaseIn>(std::move(inner), rate);
  }
  Ref<Action> reverse() const override;

 protected:
  float ease(float t) const override;

 private:
  float rate_;
};

class EaseOut : public EaseAction {
 public:
  EaseOut(Ref<IntervalAction> inner, float rate) : EaseAction(std::move(inner)), rate_(rate) {}
  static Ref<EaseOut> create(Ref<IntervalAction> inner, float rate) {
    return makeRef<EaseOut>(std::move(inner), rate);
  }
  Ref<Action> reverse() const override;

 protected:
  float ease(float t) const override;

 private:
  float rate_;
};

class EaseInOut : public EaseAction {
 public:
  EaseInOut(Ref<IntervalAction> inner, float rate) : EaseAction(std::move(inner)), rate_(rate) {}
  static Ref<EaseInOut> create(Ref<IntervalAction> inner, float rate) {
    return makeRef<EaseInOut>(std::move(inner), rate);
  }

 protected:
  float ease(float t) const override;

 private:
  float rate_;
};

// Pulls back a little before moving ahead.
class EaseBackIn : public EaseAction {
 public:
  using EaseAction::EaseAction;
  static Ref<EaseBackIn> create(Ref<IntervalAction> inner) {
    return makeRef<EaseBackIn>(std::move(inner));
  }

 protected:
  float ease(float t) const override;
};

// Overshoots a little before settling.
class EaseBackOut : public EaseAction {
 public:
  using EaseAction::EaseAction;
  static Ref<EaseBackOut> create(Ref<IntervalAction> inner) {
    return makeRef<EaseBackOut>(std::move(inner));
  }

 protected:
  float ease(float t) const override;
};

}  // namespace eng
