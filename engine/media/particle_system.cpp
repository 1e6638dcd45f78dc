// particle_system.cpp: emission, the per-step particle update and drawing.
#include "engine/media/particle_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/random.h"

namespace eng {
namespace {

// Simulates particles in a pool of parallel arrays whose first count_ slots are live, and draws
// them as one batch of quads. onEnter() schedules update(), which emits what is due, ages and
// moves the live slots and then drops the dead ones; draw() turns the surviving slots into
// vertices. Each particle keeps an origin, fixed at birth in the space that positionType_ selects,
// and an offset from it that the step functions move. setTotalParticles() sizes pool and vertices
// together, so count_ must never pass that total.
constexpr const char* kUpdateTimer = "particles.update";

float spread(float base, float variance) {
  // Base 60 with variance 20 lands between 40 and 80. With zero variance no random number is
  // drawn, so which variances are zero affects the numbers later callers get.
  return variance == 0 ? base : base + variance * random().real(-1.0f, 1.0f);
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

ColorF spreadColor(const ColorF& base, const ColorF& var) {
  // Clamping after the spread means that 0.7 with variance 0.5 gives values from 0.2 up to 1, not
  // 1.2.
  return {clamp01(spread(base.r, var.r)), clamp01(spread(base.g, var.g)),
          clamp01(spread(base.b, var.b)), clamp01(spread(base.a, var.a))};
}

ColorF toColorF(Color4B c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

uint8_t toByte(float v) {
  return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f);
}

Vec2 linear(const Affine& m, Vec2 v) {
  // The translation is left out because this maps directions, such as a quad's half axes, and not
  // points.
  return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y};
}

// The arrays every particle uses, those of spinning particles, then those
// of one mode only (and of gravity mode's outward and sideways pulls).
template <typename Pool, typename F>
void forEachCommonArray(Pool& p, F&& f) {
  for (auto* v : {&p.posX, &p.posY, &p.originX, &p.originY, &p.r, &p.g, &p.b, &p.a, &p.deltaR,
                  &p.deltaG, &p.deltaB, &p.deltaA, &p.size, &p.deltaSize, &p.timeToLive})
    f(*v);
}

template <typename Pool, typename F>
void forEachSpinArray(Pool& p, F&& f) {
  for (auto* v : {&p.rotation, &p.deltaRotation}) f(*v);
}

template <typename Pool, typename F>
void forEachGravityArray(Pool& p, F&& f) {
  for (auto* v : {&p.dirX, &p.dirY}) f(*v);
}

template <typename Pool, typename F>
void forEachPullArray(Pool& p, F&& f) {
  for (auto* v : {&p.radialAccel, &p.tangentialAccel}) f(*v);
}

template <typename Pool, typename F>
void forEachRadiusArray(Pool& p, F&& f) {
  for (auto* v :
       {&p.cosA, &p.sinA, &p.turnCos, &p.turnSin, &p.radiansPerSecond, &p.radius, &p.deltaRadius})
    f(*v);
}

// Every array of the pool, for resizing.
template <typename Pool, typename F>
void forEachArray(Pool& p, F&& f) {
  forEachCommonArray(p, f);
  forEachSpinArray(p, f);
  forEachGravityArray(p, f);
  forEachPullArray(p, f);
  forEachRadiusArray(p, f);
}

// What every particle does in a step: it ages, fades and grows or shrinks,
// all in one plain loop over the pool's arrays, which the compiler
// vectorises. Returns how many of [begin, end) died.
int stepCommon(float* __restrict life, float* __restrict r, float* __restrict g,
               float* __restrict b, float* __restrict a, float* __restrict size,
               const float* __restrict dr, const float* __restrict dg, const float* __restrict db,
               const float* __restrict da, const float* __restrict ds, int begin, int end,
               float dt) {
  int dead = 0;
  for (int i = begin; i < end; ++i) {
    life[i] -= dt;
    dead += life[i] > 0 ? 0 : 1;
    r[i] += dr[i] * dt;
    g[i] += dg[i] * dt;
    b[i] += db[i] * dt;
    a[i] += da[i] * dt;
    size[i] = std::max(0.0f, size[i] + ds[i] * dt);
  }
  return dead;
}

// One step of gravity-mode particles [begin, end).
void stepFalling(float* __restrict x, float* __restrict y, float* __restrict vx,
                 float* __restrict vy, int begin, int end, float dt, Vec2 gravity) {
  const float gx = gravity.x * dt, gy = gravity.y * dt;
  for (int i = begin; i < end; ++i) {
    vx[i] += gx;
    vy[i] += gy;
    x[i] += vx[i] * dt;
    y[i] += vy[i] * dt;
  }
}

// The same with each particle's outward and sideways pull.
void stepGravity(float* __restrict x, float* __restrict y, float* __restrict vx,
                 float* __restrict vy, const float* __restrict ra, const float* __restrict ta,
                 int begin, int end, float dt, Vec2 gravity) {
  const float gx = gravity.x, gy = gravity.y;
  for (int i = begin; i < end; ++i) {
    const float len2 = x[i] * x[i] + y[i] * y[i];
    // A zero length is replaced by 1 before dividing, which avoids an infinite result without
    // skipping the iteration.
    const float unit = 1.0f / std::sqrt(len2 > 0 ? len2 : 1.0f);
    const float inv = len2 > 0 ? unit : 0.0f;  // at the emission point: no outward pull
    const float rx = x[i] * inv, ry = y[i] * inv;
    // This is the outward unit vector turned a quarter counter-clockwise: at offset (3, 4) outward
    // is (0.6, 0.8) and this is (-0.8, 0.6), scaled by ta.
    const float tx = -ry * ta[i], ty = rx * ta[i];
    vx[i] += (rx * ra[i] + tx + gx) * dt;
    vy[i] += (ry * ra[i] + ty + gy) * dt;
    x[i] += vx[i] * dt;
    y[i] += vy[i] * dt;
  }
}

// One step of radius-mode particles: each direction turns by its own fixed
// step (turnCos, turnSin) and the radius moves toward its end.
void stepRadius(float* __restrict x, float* __restrict y, float* __restrict c, float* __restrict s,
                float* __restrict radius, const float* __restrict tc, const float* __restrict ts,
                const float* __restrict dr, int begin, int end, float dt) {
  for (int i = begin; i < end; ++i) {
    const float ci = c[i], si = s[i], tci = tc[i], tsi = ts[i];
    // These are the angle-sum formulas. Both need the old cosine and sine, so the new pair goes
    // into locals before either is stored.
    const float nc = ci * tci - si * tsi;
    const float ns = si * tci + ci * tsi;
    c[i] = nc;
    s[i] = ns;
    const float r = radius[i] + dr[i] * dt;
    radius[i] = r;
    x[i] = nc * r;
    y[i] = ns * r;
  }
}

// Unit directions at kTurnSteps even steps around the circle, the first
// repeated at the end, so that emission looks a particle's direction up
// instead of calling cos and sin for each one. Filled at start-up, not in
// the first step that emits.
constexpr int kTurnSteps = 1024;

std::array<Vec2, kTurnSteps + 1> makeTurnTable() {
  std::array<Vec2, kTurnSteps + 1> t;
  for (int i = 0; i <= kTurnSteps; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / kTurnSteps;
    t[static_cast<size_t>(i)] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
  }
  return t;
}

const std::array<Vec2, kTurnSteps + 1> kTurnTable = makeTurnTable();

// The unit direction `degrees` counter-clockwise from +x, interpolated
// between the two nearest table entries: within 5e-6 of the exact one, far
// below a pixel over a particle's flight. Huge or non-finite angles take the
// exact functions.
Vec2 directionAt(float degrees) {
  const float steps = degrees * (kTurnSteps / 360.0f);
  if (!(std::fabs(steps) < 0x1p24f)) {
    const float a = degToRad(degrees);
    return {std::cos(a), std::sin(a)};
  }
  int whole = static_cast<int>(steps);
  if (static_cast<float>(whole) > steps) --whole;  // toward minus infinity
  const float frac = steps - static_cast<float>(whole);
  const auto at = static_cast<size_t>(whole & (kTurnSteps - 1));
  const Vec2 from = kTurnTable[at], to = kTurnTable[at + 1];
  return from + (to - from) * frac;
}

Ref<Texture> softDisc() {
  static Ref<Texture> disc = Texture::createSoftDisc(64);
  return disc;
}

}  // namespace

ParticleSystem::ParticleSystem(const ParticleDefinition& definition, Ref<Texture> texture)
    : def_(definition), texture_(texture ? std::move(texture) : softDisc()) {
  setAnchorPoint({0.5f, 0.5f});
  const int total = def_.totalParticles;
  // setTotalParticles() returns early when the count is unchanged, so -1, which no clamped count
  // can equal, makes it size the arrays even for a total of 0.
  def_.totalParticles = -1;
  setTotalParticles(total);
}

Ref<ParticleSystem> ParticleSystem::createFire() {
  ParticleDefinition d;
  d.totalParticles = 250;
  d.angle = 90, d.angleVar = 10;
  d.speed = 60, d.speedVar = 20;
  d.gravity = {0, 0};
  d.sourceVar = {40, 20};
  d.life = 3, d.lifeVar = 0.25f;
  d.startSize = 54, d.startSizeVar = 10, d.endSize = -1;
  d.startColor = {0.76f, 0.25f, 0.12f, 1}, d.endColor = {0, 0, 0, 1};
  d.blend = BlendMode::Additive;
  d.emissionRate = d.totalParticles / d.life;
  return create(d);
}

Ref<ParticleSystem> ParticleSystem::createExplosion() {
  ParticleDefinition d;
  d.totalParticles = 700;
  d.duration = 0.1f;
  d.angle = 90, d.angleVar = 360;
  d.speed = 70, d.speedVar = 40;
  d.life = 5, d.lifeVar = 2;
  d.startSize = 15, d.startSizeVar = 10, d.endSize = -1;
  d.startColor = {0.7f, 0.1f, 0.2f, 1}, d.startColorVar = {0.5f, 0.5f, 0.5f, 0};
  d.endColor = {0.5f, 0.5f, 0.5f, 0}, d.endColorVar = {0.5f, 0.5f, 0.5f, 0};
  d.blend = BlendMode::Additive;
  // 700 / 0.1 = 7000 per second, so the whole pool can be born within the 0.1 s that the system
  // emits.
  d.emissionRate = d.totalParticles / d.duration;
  return create(d);
}

void ParticleSystem::setEmissionRate(float perSecond) {
  // Zero, negative, NaN and infinite rates all become 0, which update() treats as no emission and
  // so does not divide by.
  def_.emissionRate = perSecond > 0 && std::isfinite(perSecond) ? perSecond : 0;
}

void ParticleSystem::setTotalParticles(int count) {
  count = std::clamp(count, 0, kMaxParticles);
  if (count == def_.totalParticles) return;
  def_.totalParticles = count;
  forEachArray(pool_, [count](std::vector<float>& v) { v.resize(static_cast<size_t>(count)); });
  vertices_.resize(static_cast<size_t>(count) * 4);
  count_ = std::min(count_, count);
  noteMovedArrays();
}

// A particle moving between slots takes the values its mode reads (and its
// spin and pulls once any particle has them).
void ParticleSystem::noteMovedArrays() {
  size_t arrays = 0;
  forEachArray(pool_, [&arrays](std::vector<float>&) { ++arrays; });
  moved_.reserve(arrays);  // noting more in a later step allocates nothing
  moved_.clear();
  const auto note = [this](std::vector<float>& v) { moved_.push_back(v.data()); };
  forEachCommonArray(pool_, note);
  if (spins_) forEachSpinArray(pool_, note);
  if (def_.mode == EmitterMode::Radius) {
    forEachRadiusArray(pool_, note);
    return;
  }
  forEachGravityArray(pool_, note);
  if (accelerates_) forEachPullArray(pool_, note);
}

void ParticleSystem::setStartColor(Color4B c) {
  def_.startColor = toColorF(c);
}

void ParticleSystem::setEndColor(Color4B c) {
  def_.endColor = toColorF(c);
}

void ParticleSystem::setTexture(Texture* texture) {
  texture_ = texture ? Ref<Texture>(texture) : softDisc();
}

void ParticleSystem::stopSystem() {
  // Only births stop: update() goes on ageing and moving the particles that are still live.
  active_ = false;
  emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  count_ = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // The name check keeps a node that enters again from getting a second timer, which would run
  // update() twice a step.
  if (!isScheduled(kUpdateTimer)) schedule([this](float dt) { update(dt); }, 0, kUpdateTimer);
}

Vec2 ParticleSystem::emitterOrigin() const {
  const Size cs = getContentSize();
  return {getAnchorPoint().x * cs.width, getAnchorPoint().y * cs.height};
}

Affine ParticleSystem::nodeToReference() const {
  // Free keeps origins in world space and Relative in the parent's, so particles already born stay
  // behind when the emitter moves there; Grouped keeps them in the node's own space, so they
  // travel along.
  switch (positionType_) {
    case ParticlePositionType::Free:
      return getNodeToWorldTransform();
    case ParticlePositionType::Relative:
      return getNodeToParentTransform();
    case ParticlePositionType::Grouped:
      break;
  }
  return {};
}

Affine ParticleSystem::referenceToNode(const Affine& nodeToWorld) const {
  // Each case must stay the inverse of its counterpart in nodeToReference(), or particles would be
  // drawn away from where they were born. The caller hands in the world transform it already has.
  switch (positionType_) {
    case ParticlePositionType::Free:
      return nodeToWorld.inverse();
    case ParticlePositionType::Relative:
      return getNodeToParentTransform().inverse();
    case ParticlePositionType::Grouped:
      break;
  }
  return {};
}

void ParticleSystem::emit(Vec2 origin, float dt) {
  Pool& p = pool_;
  const auto i = static_cast<size_t>(count_);
  const float life = std::max(0.0f, spread(def_.life, def_.lifeVar));
  p.timeToLive[i] = life;
  if (life <= 0) return;
  ++count_;
  const float inv = 1.0f / life;
  p.posX[i] = spread(0, def_.sourceVar.x);
  p.posY[i] = spread(0, def_.sourceVar.y);
  p.originX[i] = origin.x;
  p.originY[i] = origin.y;
  const ColorF start = spreadColor(def_.startColor, def_.startColorVar);
  const ColorF end = spreadColor(def_.endColor, def_.endColorVar);
  p.r[i] = start.r, p.g[i] = start.g, p.b[i] = start.b, p.a[i] = start.a;
  p.deltaR[i] = (end.r - start.r) * inv;
  p.deltaG[i] = (end.g - start.g) * inv;
  p.deltaB[i] = (end.b - start.b) * inv;
  p.deltaA[i] = (end.a - start.a) * inv;
  const float size = std::max(0.0f, spread(def_.startSize, def_.startSizeVar));
  const float endSize =
      def_.endSize < 0 ? size : std::max(0.0f, spread(def_.endSize, def_.endSizeVar));
  p.size[i] = size;
  p.deltaSize[i] = (endSize - size) * inv;
  const float rotation = spread(def_.startSpin, def_.startSpinVar);
  p.rotation[i] = rotation;
  p.deltaRotation[i] = (spread(def_.endSpin, def_.endSpinVar) - rotation) * inv;
  if (!spins_ && (rotation != 0 || p.deltaRotation[i] != 0)) {
    spins_ = true;
    noteMovedArrays();
  }
  const Vec2 direction = directionAt(spread(def_.angle, def_.angleVar));
  if (def_.mode == EmitterMode::Gravity) {
    const float speed = spread(def_.speed, def_.speedVar);
    p.dirX[i] = direction.x * speed;
    p.dirY[i] = direction.y * speed;
    p.radialAccel[i] = spread(def_.radialAccel, def_.radialAccelVar);
    p.tangentialAccel[i] = spread(def_.tangentialAccel, def_.tangentialAccelVar);
    if (!accelerates_ && (p.radialAccel[i] != 0 || p.tangentialAccel[i] != 0)) {
      accelerates_ = true;
      noteMovedArrays();
    }
  } else {
    p.cosA[i] = direction.x;
    p.sinA[i] = direction.y;
    p.radius[i] = spread(def_.startRadius, def_.startRadiusVar);
    p.deltaRadius[i] = (spread(def_.endRadius, def_.endRadiusVar) - p.radius[i]) * inv;
    p.radiansPerSecond[i] = degToRad(spread(def_.rotatePerSecond, def_.rotatePerSecondVar));
    setTurns(count_ - 1, count_, dt);
  }
}

// Radius mode turns each particle by the same angle every step of one
// length: the sine and cosine of that turn are worked out once per particle
// (again only when the step length changes), so a step only multiplies.
void ParticleSystem::setTurns(int begin, int end, float dt) {
  Pool& p = pool_;
  for (auto i = static_cast<size_t>(begin); i < static_cast<size_t>(end); ++i) {
    const float turn = p.radiansPerSecond[i] * dt;
    p.turnCos[i] = std::cos(turn);
    p.turnSin[i] = std::sin(turn);
  }
}

// Pulled outward (radial) and sideways (tangential) from the emission point,
// plus gravity. The direction outward is the position over its length.
void ParticleSystem::advanceGravity(int begin, int end, float dt) {
  if (!accelerates_) {
    stepFalling(pool_.posX.data(), pool_.posY.data(), pool_.dirX.data(), pool_.dirY.data(), begin,
                end, dt, def_.gravity);
    return;
  }
  stepGravity(pool_.posX.data(), pool_.posY.data(), pool_.dirX.data(), pool_.dirY.data(),
              pool_.radialAccel.data(), pool_.tangentialAccel.data(), begin, end, dt, def_.gravity);
}

void ParticleSystem::advanceRadius(int begin, int end, float dt) {
  stepRadius(pool_.posX.data(), pool_.posY.data(), pool_.cosA.data(), pool_.sinA.data(),
             pool_.radius.data(), pool_.turnCos.data(), pool_.turnSin.data(),
             pool_.deltaRadius.data(), begin, end, dt);
}

int ParticleSystem::advanceCommon(int begin, int end, float dt) {
  Pool& p = pool_;
  if (spins_) {
    float* __restrict rotation = p.rotation.data();
    const float* __restrict delta = p.deltaRotation.data();
    for (int i = begin; i < end; ++i) rotation[i] += delta[i] * dt;
  }
  return stepCommon(p.timeToLive.data(), p.r.data(), p.g.data(), p.b.data(), p.a.data(),
                    p.size.data(), p.deltaR.data(), p.deltaG.data(), p.deltaB.data(),
                    p.deltaA.data(), p.deltaSize.data(), begin, end, dt);
}

// Dead particles leave as in a swap-remove: the holes below the new count
// are filled, lowest first, by the survivors above it, highest first. Only
// the arrays the emitter's mode reads move, each in one loop.
void ParticleSystem::removeDead(int dead) {
  static std::array<int, kMaxParticles> holes, survivors;  // main thread only
  const float* life = pool_.timeToLive.data();
  const int live = count_ - dead;
  int n = 0;
  for (int i = 0; i < live; ++i) {
    holes[static_cast<size_t>(n)] = i;
    n += life[i] > 0 ? 0 : 1;
  }
  int m = 0;
  for (int i = count_ - 1; m < n; --i) {
    survivors[static_cast<size_t>(m)] = i;
    m += life[i] > 0 ? 1 : 0;
  }
  for (float* v : moved_)
    for (size_t k = 0; k < static_cast<size_t>(n); ++k) v[holes[k]] = v[survivors[k]];
  count_ = live;
}

void ParticleSystem::update(float dt) {
  if (def_.mode == EmitterMode::Radius && dt != turnDt_) {
    setTurns(0, count_, dt);
    turnDt_ = dt;
  }
  if (active_ && def_.emissionRate > 0) {
    const float interval = 1.0f / def_.emissionRate;
    // The slack lets a rate that divides the step emit on the step it is due.
    const float due = interval * (1 - 1e-4f);
    if (count_ < def_.totalParticles) emitCounter_ += dt;
    if (count_ < def_.totalParticles && emitCounter_ >= due) {
      const Vec2 origin = nodeToReference().apply(emitterOrigin());
      while (count_ < def_.totalParticles && emitCounter_ >= due) {
        emit(origin, dt);
        emitCounter_ -= interval;
      }
    }
    elapsed_ += dt;
    if (def_.duration >= 0 && elapsed_ > def_.duration) stopSystem();
  }
  // Every live particle ages and moves; those whose time ran out are then
  // dropped (their last move is never seen).
  const int dead = advanceCommon(0, count_, dt);
  if (def_.mode == EmitterMode::Gravity)
    advanceGravity(0, count_, dt);
  else
    advanceRadius(0, count_, dt);
  if (dead > 0) removeDead(dead);
  if (!active_ && count_ == 0 && autoRemove_ && getParent()) removeFromParent();
}

size_t ParticleSystem::getPoolBytes() const {
  size_t bytes = vertices_.capacity() * sizeof(Vertex);
  forEachArray(pool_,
               [&bytes](const std::vector<float>& v) { bytes += v.capacity() * sizeof(float); });
  return bytes;
}

Vec2 ParticleSystem::getParticleWorldPosition(int index) const {
  // An index is a slot, and removeDead() may put another particle there after a step, so it does
  // not identify a particle for long.
  if (index < 0 || index >= count_) return {};
  const Affine toWorld = getNodeToWorldTransform();
  const auto i = static_cast<size_t>(index);
  const Vec2 origin{pool_.originX[i], pool_.originY[i]};
  // This matches the centre in draw(): the origin is brought into node space, the offset is added
  // there and the sum is mapped to the world. The offset thus follows the node's rotation and
  // scale even for Free.
  return toWorld.apply(referenceToNode(toWorld).apply(origin) + Vec2{pool_.posX[i], pool_.posY[i]});
}

void ParticleSystem::draw(Renderer& renderer, const DrawState& state) {
  if (count_ == 0) return;
  const Affine& m = state.toWorld;
  const Affine toNode = referenceToNode(m);
  const float fade = state.opacity / 255.0f;
  const Pool& p = pool_;
  for (size_t i = 0; i < static_cast<size_t>(count_); ++i) {
    const float h = p.size[i] * 0.5f;
    Vec2 ax{h, 0}, ay{0, h};
    if (p.rotation[i] != 0) {  // clockwise, y up
      const float r = degToRad(p.rotation[i]), c = std::cos(r), s = std::sin(r);
      // At 90 degrees ax = (0, -h) and ay = (h, 0), so the right side of the picture points down.
      ax = {h * c, -h * s};
      ay = {h * s, h * c};
    }
    const Vec2 centre =
        m.apply(toNode.apply(Vec2{p.originX[i], p.originY[i]}) + Vec2{p.posX[i], p.posY[i]});
    const Vec2 x = linear(m, ax), y = linear(m, ay);
    const Color4B col{toByte(p.r[i]), toByte(p.g[i]), toByte(p.b[i]), toByte(p.a[i] * fade)};
    Vertex* v = &vertices_[i * 4];
    v[0] = {centre - x - y, {0, 1}, col};
    v[1] = {centre + x - y, {1, 1}, col};
    v[2] = {centre + x + y, {1, 0}, col};
    v[3] = {centre - x + y, {0, 0}, col};
  }
  renderer.drawQuads(texture_.get(), vertices_.data(), static_cast<size_t>(count_), def_.blend);
}

}  // namespace eng
