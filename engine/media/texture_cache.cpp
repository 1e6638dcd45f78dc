// texture_cache.cpp: the picture cache and its background loader.
#include "engine/media/texture_cache.h"

#include <SDL2/SDL_thread.h>  // SDL_TLSCleanup

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/media/asset_path.h"
#include "engine/media/image.h"
#include "engine/media/sprite_frame.h"
#include "engine/platform/host.h"

namespace eng {

struct TextureCache::Job : WorkerJob {
  std::string path;      // asset path, for the warning
  std::string fullPath;  // resolved on the main thread; "" when refused
  // Written by the worker before the queue marks the job done.
  ImageData image;
  std::string error;
  bool ok = false;
  Ref<Texture> texture;  // main thread: the result once finished
};

namespace {

// Time a step may spend handing decoded pictures to the renderer ahead of
// their first draw; at least one piece goes per step.
constexpr std::chrono::microseconds kPrepareBudget{2000};

// The bytes of a picture's own pixels (none while the GPU alone holds them).
size_t pixelBytes(const Texture& t) {
  if (!t.holdsPixels()) return 0;
  return static_cast<size_t>(t.getPixelsWide()) * static_cast<size_t>(t.getPixelsHigh()) * 4;
}

bool runningHeadless() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::strcmp(driver, "dummy") == 0) return true;
  return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

void decodeFile(const std::string& fullPath, ImageData& image, std::string& error, bool& ok) {
  std::string bytes;
  ok = !fullPath.empty() && readWholeFile(fullPath, bytes, error) &&
       decodeImage(bytes, image, error);
  if (fullPath.empty()) error = "refused path";
}

// A cached picture's pixels read from its file again, when they are still
// the picture's size.
bool rereadPicture(const std::string& key, int wide, int high, std::vector<uint8_t>& rgba) {
  if (!isSafeAssetPath(key)) return false;
  ImageData image;
  std::string error;
  bool ok = false;
  decodeFile(resolveAssetPath(key), image, error, ok);
  if (!ok || image.width != wide || image.height != high) return false;
  rgba = std::move(image.rgba);
  return true;
}

Ref<Texture> pictureOf(ImageData& image, const std::string& path) {
  Ref<Texture> t = Texture::create(image.width, image.height, std::move(image.rgba), path);
  t->setPixelReader(rereadPicture);
  return t;
}

}  // namespace

// Frames go first so the textures they held become unused too.
static void purgeMediaCaches() {
  SpriteFrameCache::get().removeUnusedSpriteFrames();
  TextureCache::get().removeUnusedTextures();
}

TextureCache& TextureCache::get() {
  static TextureCache cache;
  return cache;
}

// The worker hands the jobs it finished back: a job may hold the last
// reference to itself, and its texture may be drawn meanwhile, so only the
// main thread lets go of it. The decoders leave their error text in SDL's
// storage for the worker, which SDL frees only for threads it made itself.
TextureCache::TextureCache()
    : deterministic_(runningHeadless()),
      worker_([](Job& job) { decodeFile(job.fullPath, job.image, job.error, job.ok); },
              {.threaded = hostHasThreads(), .handBack = true, .atThreadEnd = SDL_TLSCleanup}) {
  Director::get().addStepHook([this] { deliver(); });
  Director::get().addPurgeHook(purgeMediaCaches);
}

TextureCache::~TextureCache() {
  worker_.stop();
}

Ref<Texture> TextureCache::placeholderFor(const std::string& path, const std::string& why) {
  if (warned_.insert(path).second)
    warnLog("picture \"%s\" not loaded: %s", path.c_str(), why.c_str());
  Ref<Texture> t = Texture::createPlaceholder(path);
  cache_[path] = t;
  return t;
}

Ref<Texture> TextureCache::addImage(std::string_view pathView) {
  std::string path(pathView);
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  if (auto it = inFlight_.find(path); it != inFlight_.end()) {
    std::shared_ptr<Job> job = it->second;
    awaitJob(job);
    return finish(path, job.get());
  }
  if (!isSafeAssetPath(path)) {
    if (!warned_.count(path)) resolveAssetPath(path);  // warns once
    warned_.insert(path);
    return placeholderFor(path, "refused path");
  }
  Job job;
  job.path = path;
  job.fullPath = resolveAssetPath(path);
  decodeFile(job.fullPath, job.image, job.error, job.ok);
  return finish(path, &job);
}

void TextureCache::addImageAsync(std::string_view pathView, Callback callback) {
  Request r{std::string(pathView), std::move(callback), nullptr};
  if (!cache_.count(r.path)) {
    auto& job = inFlight_[r.path];
    if (!job) {
      job = std::make_shared<Job>();
      job->path = r.path;
      if (isSafeAssetPath(r.path))
        job->fullPath = resolveAssetPath(r.path);
      else if (warned_.insert(r.path).second)
        resolveAssetPath(r.path);  // warns once
      worker_.push(job);
    }
    r.job = job;
  }
  requests_.push_back(std::move(r));
}

void TextureCache::prefetch(std::string_view pathView) {
  std::string path(pathView);
  if (cache_.count(path) || inFlight_.count(path) || !isSafeAssetPath(path)) return;
  auto job = std::make_shared<Job>();
  job->path = path;
  job->fullPath = resolveAssetPath(path);
  inFlight_[path] = job;
  if (!deterministic_ && hostHasThreads()) prefetched_.push_back(job);
  worker_.push(std::move(job));
}

// With a worker, waits for it; a host without threads (a browser build)
// decodes the job here instead, on the main thread.
void TextureCache::awaitJob(const std::shared_ptr<Job>& job) {
  if (hostHasThreads())
    worker_.wait(*job);
  else
    worker_.runHere(job);
}

bool TextureCache::isReady(const Request& r) const {
  return !r.job || worker_.isDone(*r.job);
}

void TextureCache::waitForWorker() {
  if (!hostHasThreads()) {
    for (const Request& r : requests_)
      if (r.job) awaitJob(r.job);
    return;
  }
  worker_.waitUntil([this] {
    for (const Request& r : requests_)
      if (r.job && !r.job->done) return false;
    return true;
  });
}

void TextureCache::deliver() {
  if (delivering_) return;
  delivering_ = true;
  worker_.releaseFinished();
  deliverRequests();
  if (!deterministic_ && hostHasThreads()) {
    finishPrefetched();
    prepareForRenderer();
  }
  delivering_ = false;
}

// Deterministic mode, and every host without threads, completes one request
// per step.
void TextureCache::deliverRequests() {
  if (requests_.empty()) return;
  if (deterministic_ || !hostHasThreads()) {
    if (requests_.front().job) awaitJob(requests_.front().job);
    Request r = std::move(requests_.front());
    requests_.pop_front();
    complete(std::move(r));
  } else {
    while (!requests_.empty() && isReady(requests_.front())) {
      Request r = std::move(requests_.front());
      requests_.pop_front();
      complete(std::move(r));
    }
  }
}

// Prefetched pictures the worker has decoded become textures now, so they
// can be prepared for the renderer before anything draws them. They stay
// with their job until asked for (addImage then caches them), so a purge of
// unused textures passes them over, as it does pictures still decoding.
void TextureCache::finishPrefetched() {
  std::erase_if(prefetched_, [this](const std::shared_ptr<Job>& job) {
    if (job->texture) return true;  // finished by an addImage meanwhile
    if (!worker_.isDone(*job)) return false;
    if (!job->ok) return true;  // reported when it is asked for
    job->texture = pictureOf(job->image, job->path);
    toPrepare_.push_back(job->texture);
    return true;
  });
}

void TextureCache::prepareForRenderer() {
  Renderer* renderer = Director::get().getRenderer();
  if (!renderer) {
    toPrepare_.clear();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  while (!toPrepare_.empty()) {
    if (renderer->prepareTexture(*toPrepare_.front())) toPrepare_.pop_front();
    if (std::chrono::steady_clock::now() - start >= kPrepareBudget) break;
  }
}

void TextureCache::complete(Request request) {
  Ref<Texture> texture;
  if (request.job) {
    texture = finish(request.path, request.job.get());
    if (!deterministic_ && hostHasThreads()) toPrepare_.push_back(texture);
  } else if (auto it = cache_.find(request.path); it != cache_.end())
    texture = it->second;
  else
    texture = addImage(request.path);  // dropped from the cache since the request
  if (request.callback) request.callback(texture.get());
}

Ref<Texture> TextureCache::finish(const std::string& path, Job* job) {
  if (auto it = inFlight_.find(path); it != inFlight_.end() && it->second.get() == job)
    inFlight_.erase(it);
  if (job->texture) {
    cache_.try_emplace(path, job->texture);
    return job->texture;
  }
  if (auto it = cache_.find(path); it != cache_.end()) return job->texture = it->second;
  if (!job->ok) return job->texture = placeholderFor(path, job->error);
  job->texture = pictureOf(job->image, path);
  cache_[path] = job->texture;
  return job->texture;
}

Texture* TextureCache::getTextureForKey(std::string_view path) const {
  auto it = cache_.find(std::string(path));
  return it == cache_.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(std::string key, Ref<Texture> texture) {
  if (texture) cache_[std::move(key)] = std::move(texture);
}

void TextureCache::removeTextureForKey(std::string_view path) {
  cache_.erase(std::string(path));
}

size_t TextureCache::getCachedBytes() const {
  size_t bytes = 0;
  for (const auto& [path, texture] : cache_) bytes += pixelBytes(*texture);
  return bytes;
}

size_t TextureCache::getAheadCount() const {
  return std::count_if(inFlight_.begin(), inFlight_.end(),
                       [this](const auto& e) { return worker_.isDone(*e.second) && e.second->ok; });
}

size_t TextureCache::getAheadBytes() const {
  size_t bytes = 0;
  for (const auto& [path, job] : inFlight_)
    if (worker_.isDone(*job) && job->ok)
      bytes += job->texture ? pixelBytes(*job->texture) : job->image.rgba.size();
  return bytes;
}

void TextureCache::removeUnusedTextures() {
  std::erase_if(cache_, [](const auto& e) { return e.second->referenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
  cache_.clear();
  toPrepare_.clear();
  warned_.clear();
}

}  // namespace eng
