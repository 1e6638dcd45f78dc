/*
 * Implements the concrete actions that change a node: movement, look, frame animation, instant
 * callbacks, composites and easing. Timed actions read the node's state in start() and write it
 * back from progress t in update(), so start() has to run first; it also sets target_, which many
 * updates use unchecked. Composites hand time to their children through feed(), which caps a child
 * at its duration and leaves the rest for the next child or round. A child's callback may stop the
 * whole composite, which clears target_, so target_ is tested right after feeding, before any
 * other state is touched.
 */
#include "engine/core/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/sim_math.h"

namespace eng {
namespace {

float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// Rounds to the nearest byte value, clamped to 0-255.
uint8_t toByte(float v) {
  // Clamping comes before the 0.5 is added, so the largest value cast is 255.5, which truncates to
  // 255 and still fits the byte.
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
  return toByte(lerp(a, b, t));
}

double durationOf(const Ref<Action>& a) {
  return a ? a->getDuration() : 0;
}

// Feeds `inner` (lasting `duration`) up to its local time `until`, advancing
// `fed` (the time it has had so far); returns true once it has finished.
bool feed(Action& inner, double duration, double& fed, double until) {
  // Time past the child's duration is held back here and stays in the caller's clock. In a
  // sequence of 0.3 s and 0.5 s advanced to 0.4 s, the first child gets 0.3 and the second 0.1.
  const double to = until < duration ? until : duration;
  // `until` can fall just below zero when the previous child finished early by the time tolerance;
  // the delta is then 0, never negative.
  const double delta = to > fed ? to - fed : 0.0;
  if (to > fed) fed = to;
  // The step is made even with a delta of 0, because that is what lets a zero-length action fire
  // and report that it has finished.
  return inner.step(delta);
}

}  // namespace

// --- instant actions -------------------------------------------------------------------

void InstantAction::start(Node* target) {
  IntervalAction::start(target);
  fired_ = false;
}

void InstantAction::update(float t) {
  // An easing curve can pass values below 1 many times and reach 1 more than once, so the action
  // waits for the end and fires once per start().
  if (fired_ || t < 1) return;
  // Set before the callback runs, so that an update made from inside it cannot fire the action
  // again.
  fired_ = true;
  execute();
}

void CallFunc::execute() {
  if (fn_) fn_();
}
void CallFuncN::execute() {
  if (fn_) fn_(target_);
}
void CallFuncND::execute() {
  if (fn_) fn_(target_, data_);
}
void RemoveSelf::execute() {
  // ActionManager::update holds references to both the node and the running action during the
  // step, so removing the node here does not destroy either of them halfway through.
  target_->removeFromParent(true);
}
void Show::execute() {
  target_->setVisible(true);
}
Ref<Action> Show::reverse() const {
  return Hide::create();
}
void Hide::execute() {
  target_->setVisible(false);
}
void Place::execute() {
  target_->setPosition(p_);
}
void FlipX::execute() {
  target_->setFlippedX(flip_);
}

// --- Sequence --------------------------------------------------------------------------

Sequence::Sequence(std::vector<Ref<Action>> actions) : IntervalAction(0) {
  // Null entries are dropped here, so the other methods can use every child without a check.
  for (auto& a : actions)
    if (a) actions_.push_back(std::move(a));
  double t = 0;
  for (auto& a : actions_) {
    // begins_ ends up one entry longer than actions_, so a child's length is begins_[i + 1] -
    // begins_[i]. Children of 0.5, 0 and 1 s give 0, 0.5, 0.5, 1.5.
    begins_.push_back(t);
    t += a->getDuration();
  }
  begins_.push_back(t);
  duration_ = t;
}

void Sequence::start(Node* target) {
  IntervalAction::start(target);
  index_ = 0;
  current_started_ = false;
  fed_ = 0;
}

bool Sequence::step(double dt) {
  // Goes straight to the double-precision clock instead of through update(), whose float progress
  // would lose accuracy over a long sequence.
  return advanceTo(elapsed_ + dt);
}

void Sequence::update(float t) {
  advanceTo(t * duration_);
}

bool Sequence::advanceTo(double time) {
  // The clock only moves forward. An easing curve that dips backward leaves the sequence where it
  // is, since finished children cannot be undone.
  if (time > elapsed_) elapsed_ = time;
  while (index_ < actions_.size()) {
    Action& current = *actions_[index_];
    if (!current_started_) {
      // A child is started only when its turn comes, so it reads the node as the children before
      // it left it.
      current.start(target_);
      current_started_ = true;
      fed_ = 0;
    }
    const double begin = begins_[index_];
    // One call may finish several children: the loop goes on until a child needs more time than
    // the clock has reached.
    const bool finished = feed(current, begins_[index_ + 1] - begin, fed_, elapsed_ - begin);
    if (!target_) return true;  // stopped from inside a callback
    if (!finished) return false;
    if (current.isRunning()) current.stop();
    ++index_;
    current_started_ = false;
  }
  return true;
}

void Sequence::stop() {
  // Only the current child can be running; those before it were stopped as they finished and later
  // ones have not been started.
  if (current_started_ && index_ < actions_.size() && actions_[index_]->isRunning())
    actions_[index_]->stop();
  current_started_ = false;
  IntervalAction::stop();
}

Ref<Action> Sequence::reverse() const {
  std::vector<Ref<Action>> reversed;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    Ref<Action> r = (*it)->reverse();
    // One child without a reverse makes the whole sequence irreversible, rather than giving a
    // reverse with a step left out.
    if (!r) return nullptr;
    reversed.push_back(std::move(r));
  }
  return makeRef<Sequence>(std::move(reversed));
}

// --- Spawn ---------------------------------------------------------------------------------

Spawn::Spawn(std::vector<Ref<Action>> actions) : IntervalAction(0) {
  for (auto& a : actions)
    if (a) actions_.push_back(std::move(a));
  // The longest child sets the length of the whole; shorter ones finish early and are skipped from
  // then on.
  for (auto& a : actions_) duration_ = std::max(duration_, a->getDuration());
  fed_.assign(actions_.size(), 0);
  finished_.assign(actions_.size(), 0);
}

void Spawn::start(Node* target) {
  IntervalAction::start(target);
  std::fill(fed_.begin(), fed_.end(), 0);
  std::fill(finished_.begin(), finished_.end(), 0);
  // All children start before any of them is stepped, so each reads the node's state from before
  // the group changed it.
  for (auto& a : actions_) a->start(target);
}

bool Spawn::step(double dt) {
  return advanceTo(elapsed_ + dt);
}
void Spawn::update(float t) {
  advanceTo(t * duration_);
}

bool Spawn::advanceTo(double time) {
  if (time > elapsed_) elapsed_ = time;
  bool all = true;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    const bool finished = feed(*actions_[i], actions_[i]->getDuration(), fed_[i], elapsed_);
    if (!target_) return true;
    if (!finished) {
      all = false;
      continue;
    }
    finished_[i] = 1;
    if (actions_[i]->isRunning()) actions_[i]->stop();
  }
  // Requiring isDone() as well keeps the returned answer the same as the one isDone() gives
  // afterwards.
  return all && isDone();
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!finished_[i] && actions_[i]->isRunning()) actions_[i]->stop();
  IntervalAction::stop();
}

Ref<Action> Spawn::reverse() const {
  std::vector<Ref<Action>> reversed;
  for (const auto& a : actions_) {
    Ref<Action> r = a->reverse();
    if (!r) return nullptr;
    reversed.push_back(std::move(r));
  }
  return makeRef<Spawn>(std::move(reversed));
}

// --- Repeat / RepeatForever ------------------------------------------------------------

Repeat::Repeat(Ref<Action> action, unsigned times)
    : IntervalAction(durationOf(action) * times),
      inner_(std::move(action)),
      times_(inner_ ? times : 0) {}

void Repeat::start(Node* target) {
  IntervalAction::start(target);
  count_ = 0;
  fed_ = 0;
  // times_ is 0 when there is no inner action, so this test also guards against a null inner_, as
  // do the count_ < times_ tests below.
  if (times_ > 0) inner_->start(target);
}

bool Repeat::step(double dt) {
  return advanceTo(elapsed_ + dt);
}
void Repeat::update(float t) {
  advanceTo(t * duration_);
}

bool Repeat::advanceTo(double time) {
  if (time > elapsed_) elapsed_ = time;
  const double each = inner_ ? inner_->getDuration() : 0;
  while (count_ < times_) {
    // Each round's local time is the total less the rounds already done: with a 0.5 s body and a
    // clock at 1.2 s, round 2 (counting from 0) is fed up to 0.2 s. A zero-length body runs all
    // its rounds in a single call.
    const bool finished = feed(*inner_, each, fed_, elapsed_ - each * count_);
    if (!target_) return true;
    if (!finished) return false;
    if (inner_->isRunning()) inner_->stop();
    // The body is restarted only if another round is due, so after the last one it stays stopped.
    if (++count_ < times_) {
      inner_->start(target_);
      fed_ = 0;
    }
  }
  return true;
}

void Repeat::stop() {
  if (count_ < times_ && inner_->isRunning()) inner_->stop();
  IntervalAction::stop();
}

Ref<Action> Repeat::reverse() const {
  Ref<Action> r = inner_ ? inner_->reverse() : nullptr;
  return r ? Ref<Action>(makeRef<Repeat>(r, times_)) : nullptr;
}

void RepeatForever::start(Node* target) {
  Action::start(target);
  fed_ = 0;
  if (inner_) inner_->start(target);
}

bool RepeatForever::step(double dt) {
  if (!inner_) return false;
  // Time is counted within the current round only, so the numbers stay small however long the
  // action runs. With a 0.5 s body that has had 0.4 s, a step of 0.25 s makes 0.65 available: 0.1
  // ends the round and 0.15 goes to the next.
  double available = fed_ + dt;
  // A zero-length body runs once per step; a timed one as often as the time allows.
  for (;;) {
    const bool finished = feed(*inner_, innerDuration_, fed_, available);
    // Returns false even when a callback has stopped the action; this step never reports a finish.
    if (!target_ || !finished) return false;
    if (inner_->isRunning()) inner_->stop();
    inner_->start(target_);
    available -= fed_;
    fed_ = 0;
    // A zero-length body uses up no time, so without the first test the loop would never end.
    if (innerDuration_ <= kTimeEpsilon || available <= kTimeEpsilon) return false;
  }
}

void RepeatForever::stop() {
  if (inner_ && inner_->isRunning()) inner_->stop();
  Action::stop();
}

Ref<Action> RepeatForever::reverse() const {
  Ref<Action> r = inner_ ? inner_->reverse() : nullptr;
  return r ? Ref<Action>(makeRef<RepeatForever>(r)) : nullptr;
}

// --- movement --------------------------------------------------------------------------

void MoveBy::start(Node* target) {
  IntervalAction::start(target);
  applied_ = {};
}

void MoveBy::update(float t) {
  const Vec2 now = delta_ * t;
  // Only the change since the last update is added, so other movement of the node in the meantime
  // is kept and two such moves on one node add up. For a delta of 100, t going from 0.25 to 0.5
  // adds 25.
  target_->setPosition(target_->getPosition() + (now - applied_));
  applied_ = now;
}

void MoveTo::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->getPosition();
}

void MoveTo::update(float t) {
  // Computed from the fixed start point, so any other movement of the node during the action is
  // overwritten.
  target_->setPosition(start_ + (end_ - start_) * t);
}

Vec2 JumpBy::offsetAt(float t) const {
  const float hops = t * static_cast<float>(jumps_);
  const float frac = hops - std::floor(hops);
  // A parabola over each hop, 0 at both ends and exactly height_ in the middle, where 4 * 0.5 *
  // 0.5 is 1. With 2 jumps the first peak is at t = 0.25.
  const float lift = height_ * 4 * frac * (1 - frac);
  return {delta_.x * t, delta_.y * t + lift};
}

void JumpBy::start(Node* target) {
  IntervalAction::start(target);
  applied_ = {};
}

void JumpBy::update(float t) {
  // From t = 1 on the offset is exactly delta_, so an easing value above 1 cannot begin another
  // hop.
  const Vec2 now = t >= 1 ? delta_ : offsetAt(t);
  target_->setPosition(target_->getPosition() + (now - applied_));
  applied_ = now;
}

void JumpTo::start(Node* target) {
  JumpBy::start(target);
  start_ = target->getPosition();
  // The offset is known only now that the node's position is; offsetAt() then works as it does for
  // the relative jump.
  delta_ = end_ - start_;
}

void JumpTo::update(float t) {
  target_->setPosition(start_ + (t >= 1 ? delta_ : offsetAt(t)));
}

// --- transform and look -----------------------------------------------------------------

void ScaleTo::start(Node* target) {
  IntervalAction::start(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  target_->setScaleX(lerp(startX_, endX_, t));
  target_->setScaleY(lerp(startY_, endY_, t));
}

void ScaleBy::start(Node* target) {
  ScaleTo::start(target);
  endX_ = startX_ * fx_;
  endY_ = startY_ * fy_;
}

Ref<Action> ScaleBy::reverse() const {
  // A factor of 0 has no inverse, so 0 is passed on instead of dividing by it.
  return create(duration_, fx_ != 0 ? 1 / fx_ : 0, fy_ != 0 ? 1 / fy_ : 0);
}

void RotateTo::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->getRotation();
  // The plain difference, not the shorter way round: from 350 to 10 the node turns back through
  // 340 degrees.
  delta_ = end_ - start_;
}

void RotateTo::update(float t) {
  target_->setRotation(start_ + delta_ * t);
}

void RotateBy::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->getRotation();
  // Here end_ holds the angle to turn by, not a final angle, so it serves as the delta unchanged.
  delta_ = end_;
}

void SkewTo::start(Node* target) {
  IntervalAction::start(target);
  startX_ = target->getSkewX();
  startY_ = target->getSkewY();
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}

void SkewTo::update(float t) {
  target_->setSkewX(startX_ + deltaX_ * t);
  target_->setSkewY(startY_ + deltaY_ * t);
}

void SkewBy::start(Node* target) {
  IntervalAction::start(target);
  startX_ = target->getSkewX();
  startY_ = target->getSkewY();
  deltaX_ = endX_;
  deltaY_ = endY_;
}

void FadeTo::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  target_->setOpacity(lerpByte(start_, end_, t));
}

Ref<Action> FadeIn::reverse() const {
  return FadeOut::create(duration_);
}

void TintTo::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->getColor();
}

void TintTo::update(float t) {
  target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                     lerpByte(start_.b, end_.b, t)});
}

void TintBy::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->getColor();
}

void TintBy::update(float t) {
  // Each value is worked out from the starting colour, so clamping at 0 or 255 does not build up
  // from one update to the next.
  auto channel = [t](uint8_t from, int by) { return toByte(static_cast<float>(from) + by * t); };
  target_->setColor({channel(start_.r, dr_), channel(start_.g, dg_), channel(start_.b, db_)});
}

void Blink::start(Node* target) {
  IntervalAction::start(target);
  wasVisible_ = target->isVisible();
}

void Blink::update(float t) {
  if (t >= 1) {
    target_->setVisible(wasVisible_);
    return;
  }
  const float slice = 1.0f / static_cast<float>(times_);
  // Each blink is hidden in the first half of its slice and visible in the second. With 2 blinks a
  // slice is 0.5, so t = 0.1 hides the node and t = 0.3 shows it.
  target_->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
  // Restores the visibility when the action is stopped midway; this must come before the base
  // stop(), which clears target_.
  if (target_) target_->setVisible(wasVisible_);
  IntervalAction::stop();
}

void ProgressTo::start(Node* target) {
  IntervalAction::start(target);
  // On a node that is not a PercentageTarget this is null, and the action runs for its full time
  // without any effect.
  bar_ = dynamic_cast<PercentageTarget*>(target);
  start_ = bar_ ? bar_->getPercentage() : 0;
}

void ProgressTo::update(float t) {
  if (bar_) bar_->setPercentage(lerp(start_, end_, t));
}

// --- Animate -------------------------------------------------------------------------------

Animate::Animate(Ref<Animation> animation)
    : IntervalAction(animation ? animation->getDuration() : 0), animation_(std::move(animation)) {}

void Animate::start(Node* target) {
  IntervalAction::start(target);
  sprite_ = dynamic_cast<FrameTarget*>(target);
  original_ = sprite_ ? sprite_->getAnimationFrame() : nullptr;
  // No frame has index -1, so the first update always sets one.
  shown_ = -1;
}

void Animate::update(float t) {
  if (!sprite_ || !animation_ || animation_->getFrames().empty()) return;
  const auto& frames = animation_->getFrames();
  const int count = static_cast<int>(frames.size());
  const int total = count * animation_->getLoops();
  // The frame whose time slot contains t; the last frame at the very end.
  int slot = std::min(total - 1, static_cast<int>(std::floor(t * total + 1e-6f)));
  // Slots run through all loops and the remainder picks the frame: 4 frames in 2 loops make 8
  // slots, and t = 0.6 falls in slot 4, which is frame 0 again. The lower bound covers a negative
  // t from easing.
  const int index = std::max(0, slot) % count;
  if (index == shown_) return;
  shown_ = index;
  sprite_->setAnimationFrame(frames[static_cast<size_t>(index)].get());
}

void Animate::stop() {
  // The frame is put back before sprite_ and original_ are cleared below.
  if (sprite_ && animation_ && animation_->getRestoreOriginalFrame() && original_)
    sprite_->setAnimationFrame(original_.get());
  sprite_ = nullptr;
  original_ = nullptr;
  IntervalAction::stop();
}

// --- OrbitCamera and Follow ------------------------------------------------------------------

void OrbitCamera::start(Node* target) {
  IntervalAction::start(target);
  startRotation_ = target->getRotation();
  startScaleX_ = target->getScaleX();
}

void OrbitCamera::update(float t) {
  target_->setRotation(startRotation_ + deltaZ_ * t);
  const float flip = simCos(degToRad(2 * deltaX_ * t));
  // Narrowing the node imitates a turn about its vertical axis, and the absolute value keeps it
  // from being mirrored. With deltaX_ at 90 the width is zero at t = 0.5 and full again at t = 1.
  target_->setScaleX(startScaleX_ * std::fabs(flip));
}

bool Follow::step(double) {
  if (!target_ || !followed_) return false;
  const Size window = Director::get().getWindowSize();
  const Vec2 point{window.width * fraction_.x, window.height * fraction_.y};
  // Moves the target the opposite way, so the followed node stays at the chosen fraction of the
  // window. In an 800 wide window with fraction 0.5, a followed x of 1000 puts the target at -600.
  target_->setPosition(point - followed_->getPosition());
  return false;
}

// --- easing ----------------------------------------------------------------------------------

EaseAction::EaseAction(Ref<IntervalAction> inner)
    : IntervalAction(inner ? inner->getDuration() : 0), inner_(std::move(inner)) {}

void EaseAction::start(Node* target) {
  IntervalAction::start(target);
  if (inner_) inner_->start(target);
}

void EaseAction::stop() {
  if (inner_ && inner_->isRunning()) inner_->stop();
  IntervalAction::stop();
}

void EaseAction::update(float t) {
  // The inner action is never stepped from here; its update() is driven with shaped progress,
  // while this wrapper's clock decides when it ends.
  if (inner_) inner_->update(ease(t));
}

namespace {
Ref<IntervalAction> reversedInterval(const Ref<IntervalAction>& inner) {
  if (!inner) return nullptr;
  Ref<Action> r = inner->reverse();
  // Null if the inner action has no reverse or its reverse is not an interval action, which cannot
  // be eased; the callers then return null too.
  return Ref<IntervalAction>(dynamic_cast<IntervalAction*>(r.get()));
}
}  // namespace

// Reversing an ease-in in time gives an ease-out of the reversed action, and back.
Ref<Action> EaseIn::reverse() const {
  auto r = reversedInterval(inner_);
  return r ? Ref<Action>(EaseOut::create(r, rate_)) : nullptr;
}
Ref<Action> EaseOut::reverse() const {
  auto r = reversedInterval(inner_);
  return r ? Ref<Action>(EaseIn::create(r, rate_)) : nullptr;
}

float EaseIn::ease(float t) const {
  return simPow(t, rate_);
}
float EaseOut::ease(float t) const {
  // With rate 2, t = 0.25 already gives 0.5, so most of the change comes early.
  return simPow(t, 1 / rate_);
}
float EaseInOut::ease(float t) const {
  t *= 2;
  // Each half of the time covers half of the change and the two meet at 0.5. With rate 2, t = 0.25
  // gives 0.125 and t = 0.75 gives 0.875.
  if (t < 1) return 0.5f * simPow(t, rate_);
  return 1 - 0.5f * simPow(2 - t, rate_);
}

// Sets how far the two curves below leave the range 0 to 1; with this value it is about a tenth of
// the whole change.
constexpr float kBackOvershoot = 1.70158f;
float EaseBackIn::ease(float t) const {
  // Runs backward first: t = 0.5 gives about -0.088. The end is returned as exactly 1, so rounding
  // cannot leave the inner action short of it.
  return t >= 1 ? 1 : t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}
float EaseBackOut::ease(float t) const {
  if (t >= 1) return 1;
  // Shifted to run from -1 to 0, which mirrors the curve above: t = 0.5 gives about 1.088, past
  // the end, before settling back to 1.
  t -= 1;
  return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

}  // namespace eng
