// sprite.cpp: sprites and their quads.
#include "engine/media/sprite.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "engine/core/log.h"
#include "engine/media/texture_cache.h"

namespace eng {

// Turns a sprite frame into one textured, tinted quad. The makers that take a picture, setTexture
// and setAnimationFrame all pass through setSpriteFrame, which sets the held frame and the content
// size together. At draw time getQuad works out corners and texture coordinates from that frame,
// and draw moves the corners to world space. Lookup by name falls back to a frame over one shared
// checker texture, so its callers get a frame either way.
Ref<SpriteFrame> spriteFrameOrPlaceholder(std::string_view name) {
  if (SpriteFrame* f = SpriteFrameCache::get().getSpriteFrameByName(name)) return f;
  static std::unordered_set<std::string> warned;
  // While a frame list is broken its one warning stands for the frames it held.
  if (!SpriteFrameCache::get().hasBrokenLists() && warned.insert(std::string(name)).second)
    warnLog("sprite frame \"%.*s\" not found", static_cast<int>(name.size()), name.data());
  static Ref<Texture> placeholder = Texture::createPlaceholder("<missing frame>");
  return SpriteFrame::createWithTexture(placeholder);
}

Sprite::Sprite() {
  setAnchorPoint({0.5f, 0.5f});
}

Ref<Sprite> Sprite::create(std::string_view path) {
  Ref<Sprite> s = create();
  s->setTexture(TextureCache::get().addImage(path).get());
  return s;
}

Ref<Sprite> Sprite::createWithSpriteFrameName(std::string_view name) {
  return createWithSpriteFrame(spriteFrameOrPlaceholder(name).get());
}

Ref<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  Ref<Sprite> s = create();
  s->setSpriteFrame(frame);
  return s;
}

Ref<Sprite> Sprite::createWithTexture(Texture* texture) {
  Ref<Sprite> s = create();
  s->setTexture(texture);
  return s;
}

// Null clears the sprite: the content size becomes zero and getQuad then returns false, so nothing
// is drawn.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
  frame_ = frame;
  setContentSize(frame ? frame->getOriginalSize() : Size{});
}

void Sprite::setTexture(Texture* texture) {
  // The temporary Ref lives until the end of this statement, long enough for setSpriteFrame to
  // take its own reference.
  setSpriteFrame(texture ? SpriteFrame::createWithTexture(texture).get() : nullptr);
}

void Sprite::setAnimationFrame(RefCounted* frame) {
  // Null or an object of another type fails the cast and leaves the current picture in place.
  if (auto* f = dynamic_cast<SpriteFrame*>(frame)) setSpriteFrame(f);
}

bool Sprite::getQuad(Vec2 (&pos)[4], Vec2 (&uv)[4]) const {
  if (!frame_) return false;
  const Texture& t = *frame_->getTexture();
  const Rect& r = frame_->getRect();
  const Size orig = frame_->getOriginalSize();
  const float w = r.size.width, h = r.size.height;
  // The trimmed rectangle is centred in the original size, then shifted. With original 100x80,
  // rect 60x40 and offset (10, 5), x runs from 20 + 10 = 30 to 90.
  float x0 = (orig.width - w) * 0.5f + frame_->getOffset().x;
  float y0 = (orig.height - h) * 0.5f + frame_->getOffset().y;
  float x1 = x0 + w, y1 = y0 + h;
  if (isFlippedX()) {  // mirror the picture's place inside the original size
    // In that example the mirrored span is 100 - 90 = 10 to 100 - 30 = 70. x0 is still needed for
    // the new x1, so the new left edge waits in a local.
    const float left = orig.width - x1;
    x1 = orig.width - x0;
    x0 = left;
  }
  if (isFlippedY()) {
    const float bottom = orig.height - y1;
    y1 = orig.height - y0;
    y0 = bottom;
  }
  pos[0] = {x0, y0};
  pos[1] = {x1, y0};
  pos[2] = {x1, y1};
  pos[3] = {x0, y1};

  const float tw = float(t.getPixelsWide()), th = float(t.getPixelsHigh());
  // Sheet rows run downwards while node y runs up, so the unrotated bottom corners take the larger
  // v.
  const float l = r.origin.x / tw, top = r.origin.y / th;
  if (frame_->isRotated()) {
    // Stored a quarter turn clockwise: the picture's top-left is the area's top-right.
    const float rr = (r.origin.x + h) / tw, b = (r.origin.y + w) / th;
    // On the sheet a turned 60x40 frame covers 40x60 pixels, which is why h goes with the sheet
    // width and w with its height.
    uv[0] = {l, top};
    uv[1] = {l, b};
    uv[2] = {rr, b};
    uv[3] = {rr, top};
  } else {
    const float rr = (r.origin.x + w) / tw, b = (r.origin.y + h) / th;
    uv[0] = {l, b};
    uv[1] = {rr, b};
    uv[2] = {rr, top};
    uv[3] = {l, top};
  }
  // The positions were mirrored above; swapping the coordinates mirrors the picture itself. The
  // corner order of pos stays the same.
  if (isFlippedX()) {
    std::swap(uv[0], uv[1]);
    std::swap(uv[2], uv[3]);
  }
  if (isFlippedY()) {
    std::swap(uv[0], uv[3]);
    std::swap(uv[1], uv[2]);
  }
  return true;
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
  Vec2 pos[4], uv[4];
  // Also guards the use of frame_ below, since getQuad fails when it is null.
  if (!getQuad(pos, uv)) return;
  const Color3B c = getColor();
  const Color4B color{c.r, c.g, c.b, state.opacity};
  Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {state.toWorld.apply(pos[i]), uv[i], color};
  renderer.drawQuad(frame_->getTexture(), v, additive_ ? BlendMode::Additive : BlendMode::Alpha);
}

}  // namespace eng
