// texture.h: a decoded picture in memory. A texture owns its RGBA pixels; the
// drawing back ends make their own GPU copies lazily and drop them when the
// texture goes away (they watch through TextureObserver). Every texture has an
// id that is never reused in a run, so a back end cannot mistake a new texture
// for a dead one at the same address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace eng {

class Texture : public RefCounted {
 public:
  // rgba holds width * height * 4 bytes, rows top to bottom.
  Texture(int width, int height, std::vector<uint8_t> rgba, std::string key = {});
  ~Texture() override;

  static Ref<Texture> create(int width, int height, std::vector<uint8_t> rgba,
                             std::string key = {}) {
    return makeRef<Texture>(width, height, std::move(rgba), std::move(key));
  }
  // The 64x64 magenta and black checker shown for a missing or broken picture.
  static Ref<Texture> createPlaceholder(std::string key = {});
  // A white disc fading softly to transparent at its rim (particles).
  static Ref<Texture> createSoftDisc(int diameter);

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return {float(width_), float(height_)}; }
  const uint8_t* getPixels() const { return pixels_.data(); }
  // The pixel at column x, row y from the top.
  Color4B pixelAt(int x, int y) const;
  // The cache key (asset path) this texture was loaded under, or "".
  const std::string& getKey() const { return key_; }
  uint64_t getId() const { return id_; }
  bool isPlaceholder() const { return placeholder_; }
  // Every pixel fully covers what lies below (alpha 255), so the picture can
  // be drawn without blending. Worked out on the first call.
  bool isOpaque() const;

 private:
  int width_, height_;           // both >= 1
  std::vector<uint8_t> pixels_;  // exactly width_ * height_ * 4 bytes
  std::string key_;
  uint64_t id_;
  bool placeholder_ = false;
  mutable int8_t opaque_ = -1;  // -1: not worked out yet
};

// Told when a texture is destroyed, so GPU copies can be released.
class TextureObserver {
 public:
  virtual ~TextureObserver() = default;
  virtual void onTextureDestroyed(uint64_t id) = 0;
};
void addTextureObserver(TextureObserver* observer);
void removeTextureObserver(TextureObserver* observer);

}  // namespace eng
