// memory_report.cpp: sums the media and sound caches and walks the running
// scene for particle systems; the peak resident size is the kernel's own
// account.
#include "game/app/memory_report.h"

#include <sys/resource.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/heap.h>
#endif

#include <cstdio>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/media/particle_system.h"
#include "engine/media/sdl_backend.h"
#include "engine/media/texture_cache.h"

namespace zorvane {
namespace {

double mib(size_t bytes) {
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Counts the node itself and then goes down into its children, so a system nested under another is
// counted too. The totals are added to and not reset: the caller starts them at 0.
void addPools(const eng::Node& node, size_t& systems, size_t& bytes) {
  if (const auto* p = dynamic_cast<const eng::ParticleSystem*>(&node)) {
    ++systems;
    bytes += p->getPoolBytes();
  }
  for (const auto& child : node.getChildren()) addPools(*child, systems, bytes);
}

// One decimal is kept, so 1572864 bytes print as 1.5 MiB. snprintf cuts a text too long for the
// buffer instead of writing past it.
std::string line(const char* kind, size_t count, size_t bytes) {
  char text[120];
  std::snprintf(text, sizeof text, "memory: %s %zu, %.1f MiB\n", kind, count, mib(bytes));
  return text;
}

}  // namespace

std::string memoryReport() {
  auto& cache = eng::TextureCache::get();
  std::string report = line("decoded pictures", cache.getCachedCount(), cache.getCachedBytes());
  report += line("pictures decoded ahead", cache.getAheadCount(), cache.getAheadBytes());
  // The renderer need not be an SdlBackend; the cast then gives null, and both renderer lines
  // report 0 instead of being left out.
  const auto* backend = dynamic_cast<const eng::SdlBackend*>(eng::Director::get().getRenderer());
  report += line("renderer copies", backend ? backend->getCopyCount() : 0,
                 backend ? backend->getCopyBytes() : 0);
  report += line("prescaled and turned copies", backend ? backend->getPrescaledCount() : 0,
                 backend ? backend->getPrescaledBytes() : 0);
  // These stay 0 when no scene is running, and the line is still printed.
  size_t systems = 0, poolBytes = 0;
  if (const eng::Scene* scene = eng::Director::get().getRunningScene())
    addPools(*scene, systems, poolBytes);
  report += line("particle pools", systems, poolBytes);
  const eng::SoundMemory sounds = eng::SoundEngine::get().getMemory();
  report += line("decoded sound effects", sounds.effects, sounds.effectBytes);
  report += line("music pieces", sounds.pieces, sounds.pieceBytes);
#if defined(__EMSCRIPTEN__)
  // The WebAssembly memory only ever grows: its size is the run's peak.
  char heap[80];
  std::snprintf(heap, sizeof heap, "memory: page heap %.1f MiB\n", mib(emscripten_get_heap_size()));
  report += heap;
#endif
  rusage usage{};
  // The line is left out when the call fails or the field is 0, so a missing figure is not
  // mistaken for a peak of 0.
  if (getrusage(RUSAGE_SELF, &usage) == 0 && usage.ru_maxrss > 0) {
    char text[80];
    // Linux gives ru_maxrss in KiB, so a single division makes MiB; mib() expects bytes and does
    // not fit here. 204800 prints as 200.0.
    std::snprintf(text, sizeof text, "memory: peak resident %.1f MiB\n",
                  static_cast<double>(usage.ru_maxrss) / 1024.0);
    report += text;
  }
  return report;
}

}  // namespace zorvane
