// particle_system.cpp: emission, the per-step particle update and drawing.
#include "engine/media/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

namespace eng {
namespace {

constexpr const char* kUpdateTimer = "particles.update";

float spread(float base, float variance) {
  return variance == 0 ? base : base + variance * random().real(-1.0f, 1.0f);
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

ColorF spreadColor(const ColorF& base, const ColorF& var) {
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
  return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y};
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
  d.emissionRate = d.totalParticles / d.duration;
  return create(d);
}

void ParticleSystem::setEmissionRate(float perSecond) {
  def_.emissionRate = perSecond > 0 && std::isfinite(perSecond) ? perSecond : 0;
}

void ParticleSystem::setTotalParticles(int count) {
  count = std::clamp(count, 0, kMaxParticles);
  if (count == def_.totalParticles) return;
  def_.totalParticles = count;
  pool_.resize(static_cast<size_t>(count));
  vertices_.resize(static_cast<size_t>(count) * 4);
  count_ = std::min(count_, count);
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
  if (!isScheduled(kUpdateTimer)) schedule([this](float dt) { update(dt); }, 0, kUpdateTimer);
}

Vec2 ParticleSystem::emitterOrigin() const {
  const Size cs = getContentSize();
  return {getAnchorPoint().x * cs.width, getAnchorPoint().y * cs.height};
}

Affine ParticleSystem::nodeToReference() const {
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

void ParticleSystem::emit(const Affine& toReference) {
  Particle& p = pool_[static_cast<size_t>(count_)];
  p.timeToLive = std::max(0.0f, spread(def_.life, def_.lifeVar));
  if (p.timeToLive <= 0) return;
  ++count_;
  const float inv = 1.0f / p.timeToLive;
  p.pos = {spread(0, def_.sourceVar.x), spread(0, def_.sourceVar.y)};
  p.origin = toReference.apply(emitterOrigin());
  p.color = spreadColor(def_.startColor, def_.startColorVar);
  const ColorF end = spreadColor(def_.endColor, def_.endColorVar);
  p.deltaColor = {(end.r - p.color.r) * inv, (end.g - p.color.g) * inv, (end.b - p.color.b) * inv,
                  (end.a - p.color.a) * inv};
  p.size = std::max(0.0f, spread(def_.startSize, def_.startSizeVar));
  const float endSize =
      def_.endSize < 0 ? p.size : std::max(0.0f, spread(def_.endSize, def_.endSizeVar));
  p.deltaSize = (endSize - p.size) * inv;
  p.rotation = spread(def_.startSpin, def_.startSpinVar);
  p.deltaRotation = (spread(def_.endSpin, def_.endSpinVar) - p.rotation) * inv;
  const float a = degToRad(spread(def_.angle, def_.angleVar));
  if (def_.mode == EmitterMode::Gravity) {
    const float speed = spread(def_.speed, def_.speedVar);
    p.dir = {std::cos(a) * speed, std::sin(a) * speed};
    p.radialAccel = spread(def_.radialAccel, def_.radialAccelVar);
    p.tangentialAccel = spread(def_.tangentialAccel, def_.tangentialAccelVar);
  } else {
    p.angle = a;
    p.radius = spread(def_.startRadius, def_.startRadiusVar);
    p.deltaRadius = (spread(def_.endRadius, def_.endRadiusVar) - p.radius) * inv;
    p.degreesPerSecond = degToRad(spread(def_.rotatePerSecond, def_.rotatePerSecondVar));
  }
}

void ParticleSystem::advance(Particle& p, float dt) const {
  if (def_.mode == EmitterMode::Gravity) {
    Vec2 radial;
    const float len = p.pos.length();
    if (len > 0) radial = p.pos * (1.0f / len);
    const Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
    p.dir += (radial * p.radialAccel + tangential + def_.gravity) * dt;
    p.pos += p.dir * dt;
  } else {
    p.angle += p.degreesPerSecond * dt;
    p.radius += p.deltaRadius * dt;
    p.pos = {std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
  }
  p.color.r += p.deltaColor.r * dt;
  p.color.g += p.deltaColor.g * dt;
  p.color.b += p.deltaColor.b * dt;
  p.color.a += p.deltaColor.a * dt;
  p.size = std::max(0.0f, p.size + p.deltaSize * dt);
  p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
  if (active_ && def_.emissionRate > 0) {
    const float interval = 1.0f / def_.emissionRate;
    // The slack lets a rate that divides the step emit on the step it is due.
    const float due = interval * (1 - 1e-4f);
    if (count_ < def_.totalParticles) emitCounter_ += dt;
    if (count_ < def_.totalParticles && emitCounter_ >= due) {
      const Affine toReference = nodeToReference();
      while (count_ < def_.totalParticles && emitCounter_ >= due) {
        emit(toReference);
        emitCounter_ -= interval;
      }
    }
    elapsed_ += dt;
    if (def_.duration >= 0 && elapsed_ > def_.duration) stopSystem();
  }
  for (int i = 0; i < count_;) {
    Particle& p = pool_[static_cast<size_t>(i)];
    p.timeToLive -= dt;
    if (p.timeToLive > 0) {
      advance(p, dt);
      ++i;
    } else {
      p = pool_[static_cast<size_t>(--count_)];
    }
  }
  if (!active_ && count_ == 0 && autoRemove_ && getParent()) removeFromParent();
}

Vec2 ParticleSystem::getParticleWorldPosition(int index) const {
  if (index < 0 || index >= count_) return {};
  const Affine toWorld = getNodeToWorldTransform();
  const Particle& p = pool_[static_cast<size_t>(index)];
  return toWorld.apply(referenceToNode(toWorld).apply(p.origin) + p.pos);
}

void ParticleSystem::draw(Renderer& renderer, const DrawState& state) {
  if (count_ == 0) return;
  const Affine& m = state.toWorld;
  const Affine toNode = referenceToNode(m);
  const float fade = state.opacity / 255.0f;
  for (int i = 0; i < count_; ++i) {
    const Particle& p = pool_[static_cast<size_t>(i)];
    const float h = p.size * 0.5f;
    Vec2 ax{h, 0}, ay{0, h};
    if (p.rotation != 0) {  // clockwise, y up
      const float r = degToRad(p.rotation), c = std::cos(r), s = std::sin(r);
      ax = {h * c, -h * s};
      ay = {h * s, h * c};
    }
    const Vec2 centre = m.apply(toNode.apply(p.origin) + p.pos);
    const Vec2 x = linear(m, ax), y = linear(m, ay);
    const Color4B col{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b),
                      toByte(p.color.a * fade)};
    Vertex* v = &vertices_[static_cast<size_t>(i) * 4];
    v[0] = {centre - x - y, {0, 1}, col};
    v[1] = {centre + x - y, {1, 1}, col};
    v[2] = {centre + x + y, {1, 0}, col};
    v[3] = {centre - x + y, {0, 0}, col};
  }
  renderer.drawQuads(texture_.get(), vertices_.data(), static_cast<size_t>(count_), def_.blend);
}

}  // namespace eng
