// emitter.h: the fields of one particle definition as the generator writes
// them (the particle-designer property-list keys), and the registration of a
// definition in the catalog.
#pragma once

#include <string>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pack.h"

namespace assetgen {

struct Rgba {
  double r = 1, g = 1, b = 1, a = 1;
};
inline Rgba rgba(Rgb c, double a) {
  return {c.r, c.g, c.b, a};
}

// Defaults make a gentle additive fountain that emits for ever.
struct Emitter {
  std::string texture;  // file name, in the definition's own folder
  int maxParticles = 60;
  double duration = -1;  // -1 emits for ever
  double life = 0.8, lifeVar = 0.2;
  double angle = 90, angleVar = 20;  // degrees, 90 is straight up
  double speed = 60, speedVar = 20;
  double gravityX = 0, gravityY = 0;
  double radialAccel = 0, tangentialAccel = 0;
  double sourceVarX = 4, sourceVarY = 4;
  double startSize = 24, startSizeVar = 6, endSize = 8, endSizeVar = 2;
  double spinStart = 0, spinStartVar = 0, spinEnd = 0, spinEndVar = 0;
  Rgba start, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
  bool additive = true;
  bool radiusMode = false;  // particles orbit the centre instead of flying out
  double maxRadius = 0, minRadius = 0, rotatePerSecond = 0;
};

// The property-list text of a definition.
std::string definitionXml(const Emitter& e);

void addEmitter(Catalog& catalog, const std::string& path, const Emitter& e);

// Every particle definition of the pack (particle_effects.cpp).
void addParticleEffects(Catalog& catalog);

}  // namespace assetgen
