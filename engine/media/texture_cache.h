// texture_cache.h: pictures by asset path, loaded now or in the background.
//
// addImage decodes at once; addImageAsync decodes on one worker thread and
// calls back on the main thread at the start of a step (a director step hook),
// exactly once per request and in request order, so the last request's
// callback always runs after all the others. A path that is already cached,
// or requested again while in flight, is decoded once but still gets its own
// callback in its place in the order.
//
// Deterministic mode (the default when headless) delivers one completion per
// step, waiting for the worker when it is behind, so a scripted run reaches
// the same scene on the same step whatever the machine's speed. A host
// without threads (a browser build) has no worker: the main thread decodes
// each request when it is due, one per step, as in deterministic mode.
//
// Otherwise (a window) completions come as soon as the worker has them, and
// pictures decoded in the background are also handed to the renderer ahead
// of their first draw (its GPU copy), a few milliseconds' worth per step;
// prefetched ones become textures as soon as they are decoded.
//
// A missing or undecodable picture becomes the placeholder checker with one
// warning per path; callers always get a texture.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/worker_queue.h"
#include "engine/media/texture.h"

namespace eng {

class TextureCache {
 public:
  using Callback = std::function<void(Texture* texture)>;

  static TextureCache& get();
  ~TextureCache();

  // The picture at `path`, decoded now if not cached. Never null.
  Ref<Texture> addImage(std::string_view path);
  void addImageAsync(std::string_view path, Callback callback);
  // Starts decoding a picture on the worker with no callback, so that a later
  // addImage finds it decoded (or waits for the rest). Nothing else depends on
  // when it finishes, so it needs no step and keeps scripted runs the same.
  void prefetch(std::string_view path);
  // The cached texture, or null.
  Texture* getTextureForKey(std::string_view path) const;
  // Caches a texture made in code under a key of the caller's choice.
  void addTexture(std::string key, Ref<Texture> texture);
  void removeTextureForKey(std::string_view path);
  // Drops textures that nothing else holds.
  void removeUnusedTextures();
  // Forgets every texture and which broken paths were reported.
  void removeAllTextures();

  void setDeterministicAsync(bool on) { deterministic_ = on; }
  bool isDeterministicAsync() const { return deterministic_; }
  // The decoded pictures the cache holds and the bytes of the pixels they
  // still hold themselves.
  size_t getCachedCount() const { return cache_.size(); }
  size_t getCachedBytes() const;
  // Pictures decoded ahead and not asked for yet (prefetched), and their bytes.
  size_t getAheadCount() const;
  size_t getAheadBytes() const;
  // Requests whose callback has not run yet.
  size_t pendingAsyncCount() const { return requests_.size(); }
  // Blocks until the worker has decoded everything requested so far (tests, shutdown).
  void waitForWorker();

 private:
  struct Job;
  struct Request {
    std::string path;
    Callback callback;
    std::shared_ptr<Job> job;  // null when the path was cached at request time
  };

  TextureCache();
  void awaitJob(const std::shared_ptr<Job>& job);
  void deliver();
  void deliverRequests();
  void finishPrefetched();
  void prepareForRenderer();
  bool isReady(const Request& r) const;
  void complete(Request request);
  Ref<Texture> finish(const std::string& path, Job* job);
  Ref<Texture> placeholderFor(const std::string& path, const std::string& why);

  std::unordered_map<std::string, Ref<Texture>> cache_;
  std::unordered_set<std::string> warned_;  // paths already reported broken
  std::deque<Request> requests_;            // in request order
  std::unordered_map<std::string, std::shared_ptr<Job>> inFlight_;
  std::vector<std::shared_ptr<Job>> prefetched_;  // windowed: prefetches not yet finished
  std::deque<Ref<Texture>> toPrepare_;  // windowed: decoded in the background, not yet prepared
  bool deterministic_;
  bool delivering_ = false;

  WorkerQueue<Job> worker_;  // the decodes, in request order
};

}  // namespace eng
