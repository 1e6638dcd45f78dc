// texture.cpp: textures, the generated placeholder and particle pictures.
#include "engine/media/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {
namespace {

// Builds RGBA pictures and hands their bytes to whatever draws them. Each texture takes an id from
// one counter at construction and reports that id to the registered observers when it dies, so
// copies made elsewhere can be matched and dropped. Pixels may be let go and are then filled in
// again by the next read, which goes through getPixels.
uint64_t gNextId = 1;

// Never destroyed: textures held by other statics die after ordinary statics.
std::vector<TextureObserver*>& observers() {
  static auto* list = new std::vector<TextureObserver*>;
  return *list;
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string key)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(std::move(rgba)),
      key_(std::move(key)),
      id_(gNextId++) {
  // A size that disagrees with the data would let a back end read past the end.
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4, 0);
}

Texture::~Texture() {
  // The loop walks the live list, so an observer must not register or unregister from inside this
  // call.
  for (TextureObserver* o : observers()) o->onTextureDestroyed(id_);
}

const uint8_t* Texture::getPixels() const {
  if (pixels_.empty()) {
    const size_t bytes = static_cast<size_t>(width_) * height_ * 4;
    // A failed reading leaves a zeroed buffer that counts as held, so neither the reading nor the
    // warning repeats until the pixels are released again.
    if (!reader_ || !reader_(key_, width_, height_, pixels_) || pixels_.size() != bytes) {
      warnLog("picture \"%s\" cannot be read again; drawn transparent", key_.c_str());
      pixels_.assign(bytes, 0);
    }
  }
  return pixels_.data();
}

bool Texture::releasePixels() const {
  if (!reader_ || placeholder_) return false;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  // Pointers from getPixels are dead after this.
  std::vector<uint8_t>().swap(pixels_);
  return true;
}

Color4B Texture::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = getPixels() + (static_cast<size_t>(y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool Texture::isOpaque() const {
  if (opaque_ < 0) {
    opaque_ = 1;
    const uint8_t* pixels = getPixels();
    for (size_t i = 3; i < pixels_.size(); i += 4)
      if (pixels[i] != 255) {
        opaque_ = 0;
        break;
      }
  }
  return opaque_ == 1;
}

Ref<Texture> Texture::createPlaceholder(std::string key) {
  constexpr int kSide = 64, kCell = 8;
  std::vector<uint8_t> px(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Pixel (8, 0) sums to 1 and is black; (8, 8) sums to 2 and is magenta.
      bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
      uint8_t* p = &px[(y * kSide + x) * 4];
      p[0] = magenta ? 255 : 0;
      p[1] = 0;
      p[2] = magenta ? 255 : 0;
      p[3] = 255;
    }
  Ref<Texture> t = create(kSide, kSide, std::move(px), std::move(key));
  t->placeholder_ = true;
  return t;
}

Ref<Texture> Texture::createSoftDisc(int diameter) {
  const int d = std::clamp(diameter, 2, 512);
  std::vector<uint8_t> px(static_cast<size_t>(d) * d * 4);
  const float r = d * 0.5f;
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      // Measured from pixel centres, 1 at the rim. With d = 2 each pixel lies 0.707 out, so a is
      // 0.293 and its square gives alpha 22.
      float dist = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      float a = std::clamp(1.0f - dist, 0.0f, 1.0f);
      uint8_t* p = &px[(static_cast<size_t>(y) * d + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(a * a * 255));
    }
  return create(d, d, std::move(px), "<soft disc>");
}

void addTextureObserver(TextureObserver* observer) {
  observers().push_back(observer);
}

void removeTextureObserver(TextureObserver* observer) {
  // Removes every entry for the observer, even if it was added twice.
  std::erase(observers(), observer);
}

}  // namespace eng
