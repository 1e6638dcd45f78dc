// texture.h: a decoded picture in memory. A texture owns its RGBA pixels; the
// drawing back ends make their own GPU copies lazily and drop them when the
// texture goes away (they watch through TextureObserver). A picture decoded
// from a file may let its pixels go once a GPU holds its whole copy (one
// decoded copy per picture); they are read from the file again if anything
// asks for them later (another renderer, a screenshot). Every texture has an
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
  // The pixels, read from the picture's file again if they were let go.
  const uint8_t* getPixels() const;
  // The pixel at column x, row y from the top.
  Color4B pixelAt(int x, int y) const;
  // Marks a picture decoded from the asset file named by its key, whose
  // pixels can be read again (reader: the file's pixels at this size).
  using PixelReader = bool (*)(const std::string& key, int wide, int high,
                               std::vector<uint8_t>& rgba);
  void setPixelReader(PixelReader reader) { reader_ = reader; }
  // Lets the pixels go when they can be read again (a renderer holding its
  // own whole copy calls it); false when they are kept.
  bool releasePixels() const;
  bool holdsPixels() const { return !pixels_.empty(); }
  // The cache key (asset path) this texture was loaded under, or "".
  const std::string& getKey() const { return key_; }
  uint64_t getId() const { return id_; }
  bool isPlaceholder() const { return placeholder_; }
  // Every pixel fully covers what lies below (alpha 255), so the picture can
  // be drawn without blending. Worked out on the first call.
  bool isOpaque() const;

 private:
  int width_, height_;  // both >= 1
  // Exactly width_ * height_ * 4 bytes, or none while let go.
  mutable std::vector<uint8_t> pixels_;
  PixelReader reader_ = nullptr;  // set when the pixels can be read again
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
