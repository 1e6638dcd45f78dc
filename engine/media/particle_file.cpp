// particle_file.cpp: particle definitions from particle-designer plists. Every
// number is checked and bounded, so no file can make the system misbehave.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/asset_path.h"
#include "engine/media/codec.h"
#include "engine/media/image.h"
#include "engine/media/particle_system.h"
#include "engine/media/plist.h"
#include "engine/media/texture_cache.h"

namespace eng {
namespace {

// Turns a plist into a ParticleDefinition and a texture, and keeps the result so that emitters
// made later skip the parsing. create() and preload() ask cachedDefinition(), which stats the
// file, returns the stored entry if its identity is unchanged and otherwise runs loadDefinition().
// That loads the plist, reads its numbers through Fields and finds the picture, and hands over its
// results only when all three steps succeed. A file that cannot be loaded gives create() a default
// definition instead of a failure.
constexpr double kMaxMagnitude = 1e6;  // any length, speed, angle or time

// Numbers of the definition dict, each finite and within bounds.
struct Fields {
  const PlistValue& dict;
  std::string error;

  // A missing key is no error and yields the fallback unclamped; a number out of range is pulled
  // to the nearest bound, so a lifespan of -3 with lo = 0 reads as 0.
  float get(const char* key, float fallback, double lo = -kMaxMagnitude,
            double hi = kMaxMagnitude) {
    const PlistValue* v = dict.find(key);
    if (!v) return fallback;
    double n = v->asNumber(NAN);
    if (!std::isfinite(n)) {
      // The first bad key is kept and reading goes on, so readDefinition needs to test for an
      // error just once, at its end.
      if (error.empty()) error = std::string("bad value for ") + key;
      return fallback;
    }
    return static_cast<float>(std::clamp(n, lo, hi));
  }
  ColorF color(const std::string& prefix, ColorF fallback) {
    return {get((prefix + "Red").c_str(), fallback.r, 0, 1),
            get((prefix + "Green").c_str(), fallback.g, 0, 1),
            get((prefix + "Blue").c_str(), fallback.b, 0, 1),
            get((prefix + "Alpha").c_str(), fallback.a, 0, 1)};
  }
};

void readGravityMode(Fields& f, ParticleDefinition& d) {
  d.gravity = {f.get("gravityx", 0), f.get("gravityy", 0)};
  d.speed = f.get("speed", d.speed);
  d.speedVar = f.get("speedVariance", d.speedVar);
  d.radialAccel = f.get("radialAcceleration", 0);
  d.radialAccelVar = f.get("radialAccelVariance", 0);
  d.tangentialAccel = f.get("tangentialAcceleration", 0);
  d.tangentialAccelVar = f.get("tangentialAccelVariance", 0);
}

void readRadiusMode(Fields& f, ParticleDefinition& d) {
  d.startRadius = f.get("maxRadius", 0);
  d.startRadiusVar = f.get("maxRadiusVariance", 0);
  d.endRadius = f.get("minRadius", 0);
  d.endRadiusVar = f.get("minRadiusVariance", 0);
  d.rotatePerSecond = f.get("rotatePerSecond", 0);
  d.rotatePerSecondVar = f.get("rotatePerSecondVariance", 0);
}

bool readDefinition(const PlistValue& root, ParticleDefinition& d, std::string& error) {
  if (root.kind != PlistValue::Kind::Dict) return error = "root is not a dict", false;
  Fields f{root, {}};
  // Clamping happens before the cast, so the conversion to int stays in range; fractions are cut,
  // so 99.9 gives 99.
  d.totalParticles = static_cast<int>(f.get("maxParticles", 100, 0, kMaxParticles));
  // A negative duration makes update() emit without a time limit.
  d.duration = f.get("duration", -1);
  d.life = f.get("particleLifespan", 1, 0);
  d.lifeVar = f.get("particleLifespanVariance", 0);
  d.angle = f.get("angle", 90);
  d.angleVar = f.get("angleVariance", 0);
  d.sourceVar = {f.get("sourcePositionVariancex", 0), f.get("sourcePositionVariancey", 0)};
  d.startSize = f.get("startParticleSize", 16, 0);
  d.startSizeVar = f.get("startParticleSizeVariance", 0);
  // A negative finish size tells emit() to keep each particle at its starting size.
  d.endSize = f.get("finishParticleSize", -1);
  d.endSizeVar = f.get("finishParticleSizeVariance", 0);
  d.startSpin = f.get("rotationStart", 0);
  d.startSpinVar = f.get("rotationStartVariance", 0);
  d.endSpin = f.get("rotationEnd", 0);
  d.endSpinVar = f.get("rotationEndVariance", 0);
  d.startColor = f.color("startColor", {1, 1, 1, 1});
  d.startColorVar = f.color("startColorVariance", {0, 0, 0, 0});
  d.endColor = f.color("finishColor", {1, 1, 1, 0});
  d.endColorVar = f.color("finishColorVariance", {0, 0, 0, 0});
  // GL_ONE as destination adds light; anything else blends by alpha.
  d.blend = f.get("blendFuncDestination", 771) == 1 ? BlendMode::Additive : BlendMode::Alpha;
  d.mode = f.get("emitterType", 0) == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
  // Both sets are read whatever the mode, so a bad value in the unused set also rejects the file.
  readGravityMode(f, d);
  readRadiusMode(f, d);
  // This spreads the pool over one lifetime: 100 particles living 2 s give 50 per second. A zero
  // lifespan gives rate 0, which update() treats as no emission.
  d.emissionRate = d.life > 0 ? d.totalParticles / d.life : 0;
  if (!f.error.empty()) return error = f.error, false;
  return true;
}

bool fileExists(const std::string& assetPath) {
  return isSafeAssetPath(assetPath) &&
         ::access((getAssetRoot() + "/" + assetPath).c_str(), R_OK) == 0;
}

// The picture embedded as base64 of a raw or compressed PNG.
bool decodeEmbedded(const std::string& text, Ref<Texture>& out, const std::string& key,
                    std::string& error) {
  std::string bytes, inflated;
  if (!decodeBase64(text, bytes)) return error = "textureImageData is not base64", false;
  if (looksCompressed(bytes)) {
    if (!inflateBytes(bytes, inflated, kMaxAssetBytes))
      return error = "textureImageData does not inflate", false;
    bytes.swap(inflated);
  }
  ImageData image;
  if (!decodeImage(bytes, image, error)) return error = "textureImageData: " + error, false;
  out = Texture::create(image.width, image.height, std::move(image.rgba), key);
  // When the plist names a file, key is that file's path, so the cache lookup in readTexture can
  // find this picture next time without decoding it.
  TextureCache::get().addTexture(key, out);
  return true;
}

bool readTexture(const PlistValue& root, std::string_view plistPath, Ref<Texture>& texture,
                 std::string& error) {
  const PlistValue* name = root.find("textureFileName");
  const PlistValue* data = root.find("textureImageData");
  // The sources are tried in order: texture cache, file on disk, embedded data, then addImage()
  // for a named file that none of these supplied. With neither name nor data the texture stays
  // null, and the ParticleSystem constructor replaces a null texture with the soft disc.
  std::string file = name && !name->text.empty() ? assetFolderOf(plistPath) + name->text : "";
  if (!file.empty()) {
    if (Texture* cached = TextureCache::get().getTextureForKey(file)) {
      texture = cached;
      return true;
    }
  }
  if (!file.empty() && fileExists(file)) {
    texture = TextureCache::get().addImage(file);
    return true;
  }
  if (data && !data->text.empty())
    return decodeEmbedded(data->text, texture,
                          file.empty() ? std::string(plistPath) + "#image" : file, error);
  if (!file.empty()) texture = TextureCache::get().addImage(file);  // the placeholder, warned
  return true;
}

}  // namespace

bool ParticleSystem::loadDefinition(std::string_view plistPath, ParticleDefinition& out,
                                    Ref<Texture>& texture, std::string& error) {
  PlistValue root;
  ParticleDefinition d;
  Ref<Texture> t;
  if (!loadPlistFile(plistPath, root, error) || !readDefinition(root, d, error) ||
      !readTexture(root, plistPath, t, error))
    return false;
  // This is reached only when each step worked, so a failed load leaves the caller's definition
  // and texture untouched.
  out = d;
  texture = t;
  return true;
}

namespace {

// A definition read from a file, kept with the identity of the file it came
// from: emitters are created often (every hit, every power), files change rarely.
struct CachedDefinition {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
  ParticleDefinition definition;
  Ref<Texture> texture;
};

std::unordered_map<std::string, CachedDefinition>& definitionCache() {
  static std::unordered_map<std::string, CachedDefinition> cache;
  return cache;
}

// The files looked at in the last kRecheckSteps steps under one asset
// folder, by the path asked for: a busy step makes several emitters, and
// building the path and asking the file system for each cost as much as the
// rest of the step's particles. A changed file shows within a second.
constexpr uint64_t kRecheckSteps = 60;

struct StepMemo {
  uint64_t frame = 0;  // when the files in `seen` were looked at, at the latest
  std::string root;
  std::vector<std::pair<std::string, const CachedDefinition*>> seen;
};

StepMemo& stepMemo() {
  static StepMemo memo;
  StepMemo& m = memo;
  const uint64_t frame = Director::get().getFrame();
  if (frame < m.frame || frame - m.frame >= kRecheckSteps || m.root != getAssetRoot()) {
    m.frame = frame;
    m.root = getAssetRoot();
    m.seen.clear();
  }
  return m;
}

bool sameFile(const struct stat& st, const CachedDefinition& c) {
  // Device and inode catch a file replaced by another; size and modification time, down to
  // nanoseconds, catch one edited in place.
  return st.st_dev == c.device && st.st_ino == c.inode && st.st_size == c.size &&
         st.st_mtim.tv_sec == c.modified.tv_sec && st.st_mtim.tv_nsec == c.modified.tv_nsec;
}

// The cached definition of a file, read now if the file is new or changed;
// `scratch` holds one read from a file that could not be identified (not
// cached); null (with one warning per path) when it cannot be read.
const CachedDefinition* cachedDefinition(std::string_view plistPath, CachedDefinition& scratch) {
  StepMemo& memo = stepMemo();
  for (const auto& [path, known] : memo.seen)
    if (path == plistPath) return known;
  // Keyed by the full path, so another asset folder never sees these entries.
  struct stat st {};
  std::string full;
  if (isSafeAssetPath(plistPath)) full = getAssetRoot() + "/" + std::string(plistPath);
  const bool onDisk = !full.empty() && ::stat(full.c_str(), &st) == 0;
  auto& cache = definitionCache();
  const CachedDefinition* found = nullptr;
  if (onDisk) {
    const auto hit = cache.find(full);
    if (hit != cache.end() && sameFile(st, hit->second)) found = &hit->second;
  }
  CachedDefinition read{st.st_dev, st.st_ino, st.st_size, st.st_mtim, {}, nullptr};
  std::string error;
  if (!found && ParticleSystem::loadDefinition(plistPath, read.definition, read.texture, error)) {
    if (!onDisk) return &(scratch = std::move(read));
    found = &(cache[full] = std::move(read));
  }
  if (found) {
    memo.seen.emplace_back(plistPath, found);
    return found;
  }
  static std::unordered_set<std::string> warned;
  if (warned.insert(std::string(plistPath)).second)
    warnLog("particle file \"%.*s\" not loaded: %s", static_cast<int>(plistPath.size()),
            plistPath.data(), error.c_str());
  return nullptr;
}

}  // namespace

Ref<ParticleSystem> ParticleSystem::create(std::string_view plistPath) {
  CachedDefinition scratch{};
  // scratch has to live in this function because the returned pointer may lead to it.
  if (const CachedDefinition* c = cachedDefinition(plistPath, scratch))
    return create(c->definition, c->texture);
  return create(ParticleDefinition{}, nullptr);
}

void ParticleSystem::preload(std::string_view plistPath) {
  CachedDefinition scratch{};
  // The result is dropped; what remains is the cache entry, which is made only for a file that
  // stat() found.
  cachedDefinition(plistPath, scratch);
}

}  // namespace eng
