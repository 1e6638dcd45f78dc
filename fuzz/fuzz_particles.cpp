// Particle definitions: any bytes as a particle-designer plist, read with
// its texture (named or embedded as base64 of a raw or deflated picture),
// then an emitter built from it runs for a second of steps.
#include "engine/media/particle_system.h"
#include "engine/media/texture_cache.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvane::fuzz;
  writeScratch("effect.plist", data, size);
  eng::ParticleDefinition definition;
  eng::Ref<eng::Texture> texture;
  std::string error;
  if (eng::ParticleSystem::loadDefinition("effect.plist", definition, texture, error)) {
    auto system = eng::ParticleSystem::create(definition, texture);
    for (int i = 0; i < 60; ++i) system->update(1.0f / 60);
  }
  eng::TextureCache::get().removeUnusedTextures();
  return 0;
}
