// particle_system.h: particle emitters read from particle-designer plists or
// made in code (fire, explosion).
//
// Particles live in a fixed pool sized by the total particle count; a step
// allocates nothing. The system updates itself once per step through a timer
// scheduled when it enters the scene. Randomness comes from eng::random(), so
// a seeded run gives the same particles every time.
//
// Position types say what live particles follow after they are emitted:
//   Free     - nothing: they stay where they were emitted in the world;
//   Relative - the emitter's parent: moving the emitter itself leaves them;
//   Grouped  - the emitter: they move with it.
// Particles are emitted at the emitter's anchor point (its position in the
// parent); the content size is zero unless set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/media/texture.h"

namespace eng {

enum class ParticlePositionType { Free, Relative, Grouped };
enum class EmitterMode { Gravity, Radius };

struct ColorF {
  float r = 1, g = 1, b = 1, a = 1;  // each 0-1
};

// The emitter definition. Angles in degrees (counter-clockwise from +x for
// emission, clockwise for particle spin), lengths in node units, times in s.
struct ParticleDefinition {
  int totalParticles = 100;  // 0 to kMaxParticles
  float duration = -1;       // < 0: emits until stopped
  float life = 1, lifeVar = 0;
  float angle = 90, angleVar = 0;
  float startSize = 16, startSizeVar = 0;
  float endSize = -1, endSizeVar = 0;  // endSize < 0: keeps the start size
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
  ColorF startColor, startColorVar{0, 0, 0, 0}, endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
  Vec2 sourceVar;  // emission spread around the emitter, +/- per axis
  BlendMode blend = BlendMode::Alpha;
  EmitterMode mode = EmitterMode::Gravity;
  // Gravity mode.
  Vec2 gravity;
  float speed = 0, speedVar = 0;
  float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
  // Radius mode: particles circle the emitter from startRadius toward endRadius.
  float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
  float rotatePerSecond = 0, rotatePerSecondVar = 0;
  float emissionRate = 100;  // particles per second
};

inline constexpr int kMaxParticles = 20000;

class ParticleSystem final : public Node {
 public:
  explicit ParticleSystem(const ParticleDefinition& definition, Ref<Texture> texture = nullptr);

  static Ref<ParticleSystem> create(const ParticleDefinition& definition,
                                    Ref<Texture> texture = nullptr) {
    return makeRef<ParticleSystem>(definition, std::move(texture));
  }
  // From a plist; a missing or malformed file gives the default definition
  // with one warning per path.
  static Ref<ParticleSystem> create(std::string_view plistPath);
  // Reads and keeps a file's definition and texture now, so that the first
  // emitter made from it later does not read the file in its step.
  static void preload(std::string_view plistPath);
  static Ref<ParticleSystem> createFire();
  static Ref<ParticleSystem> createExplosion();

  // Reads a definition and its texture; false (with the reason) on bad data.
  static bool loadDefinition(std::string_view plistPath, ParticleDefinition& out,
                             Ref<Texture>& texture, std::string& error);

  const ParticleDefinition& getDefinition() const { return def_; }
  void setEmissionRate(float perSecond);
  float getEmissionRate() const { return def_.emissionRate; }
  // Resizes the pool (clamped to 0-kMaxParticles); extra live particles end.
  void setTotalParticles(int count);
  int getTotalParticles() const { return def_.totalParticles; }
  void setDuration(float seconds) { def_.duration = seconds; }
  void setStartColor(Color4B c);
  void setEndColor(Color4B c);
  void setStartColor(ColorF c) { def_.startColor = c; }
  void setEndColor(ColorF c) { def_.endColor = c; }
  void setBlendAdditive(bool on) { def_.blend = on ? BlendMode::Additive : BlendMode::Alpha; }
  bool isBlendAdditive() const { return def_.blend == BlendMode::Additive; }
  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_.get(); }
  void setPositionType(ParticlePositionType t) { positionType_ = t; }
  ParticlePositionType getPositionType() const { return positionType_; }
  // Removes the system from its parent once emission has ended and the last particle died.
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }

  // Stops emitting; live particles play out.
  void stopSystem();
  // Clears every particle and starts emitting again from the beginning.
  void resetSystem();
  bool isActive() const { return active_; }
  int getParticleCount() const { return count_; }
  // The bytes of the particle pool and its vertices, allocated for the whole capacity.
  size_t getPoolBytes() const;
  // Where live particle i is drawn, in window coordinates.
  Vec2 getParticleWorldPosition(int index) const;

  // Advances emission and every particle by dt seconds (the per-step timer calls it).
  void update(float dt);
  void onEnter() override;
  void draw(Renderer& renderer, const DrawState& state) override;

 private:
  // The pool, one array per quantity so that a step runs plain loops over
  // floats that the compiler vectorises. Every array holds def_.totalParticles
  // entries; [0, count_) are alive.
  struct Pool {
    std::vector<float> posX, posY;        // from the emission point, in node units
    std::vector<float> originX, originY;  // emission point: node, parent or world space by type
    std::vector<float> dirX, dirY;        // gravity mode: velocity
    std::vector<float> radialAccel, tangentialAccel;
    std::vector<float> cosA, sinA;        // radius mode: unit direction from the emitter
    std::vector<float> turnCos, turnSin;  // radius mode: turn of one step of turnDt_
    std::vector<float> radiansPerSecond, radius, deltaRadius;
    std::vector<float> r, g, b, a, deltaR, deltaG, deltaB, deltaA;
    std::vector<float> size, deltaSize, rotation, deltaRotation;
    std::vector<float> timeToLive;
  };

  void emit(Vec2 origin, float dt);
  void advanceGravity(int begin, int end, float dt);
  void advanceRadius(int begin, int end, float dt);
  // Ages and fades [begin, end); returns how many of them died.
  int advanceCommon(int begin, int end, float dt);
  void setTurns(int begin, int end, float dt);
  void removeDead(int dead);
  void noteMovedArrays();
  Affine referenceToNode(const Affine& nodeToWorld) const;
  Affine nodeToReference() const;
  Vec2 emitterOrigin() const;

  ParticleDefinition def_;
  Ref<Texture> texture_;  // never null
  ParticlePositionType positionType_ = ParticlePositionType::Free;
  Pool pool_;
  std::vector<float*> moved_;     // the pool's arrays this mode reads, for moves between slots
  std::vector<Vertex> vertices_;  // 4 per pool slot, rebuilt each draw
  int count_ = 0;
  float emitCounter_ = 0;
  float elapsed_ = 0;
  float turnDt_ = 0;  // step length the radius-mode turns were computed for
  // Set once a particle is emitted that spins, or that is pulled outward or
  // sideways: until then those arrays hold zeros and are neither advanced nor moved.
  bool spins_ = false;
  bool accelerates_ = false;
  bool active_ = true;
  bool autoRemove_ = false;
};

}  // namespace eng
