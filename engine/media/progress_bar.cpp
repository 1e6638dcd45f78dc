// progress_bar.cpp: the shown part of a bar and its clipped quad.
#include "engine/media/progress_bar.h"

#include <algorithm>

namespace eng {
namespace {

// The shown interval on one axis: the covered length centred on the midpoint,
// pushed back inside 0-1 where it sticks out.
void shownInterval(float mid, float rate, float alpha, float& lo, float& hi) {
  const float half = ((1 - rate) + alpha * rate) * 0.5f;
  lo = mid - half;
  hi = mid + half;
  if (lo < 0) {
    hi -= lo;
    lo = 0;
  }
  if (hi > 1) {
    lo -= hi - 1;
    hi = 1;
  }
  lo = std::clamp(lo, 0.0f, 1.0f);
}

// NaN becomes the low end.
float clampTo(float v, float hi) {
  return v >= 0 ? std::min(v, hi) : 0.0f;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}

}  // namespace

ProgressBar::ProgressBar() {
  setAnchorPoint({0.5f, 0.5f});
}

Ref<ProgressBar> ProgressBar::create(Sprite* sprite) {
  Ref<ProgressBar> bar = makeRef<ProgressBar>();
  bar->setSprite(sprite);
  return bar;
}

void ProgressBar::setSprite(Sprite* sprite) {
  sprite_ = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size{});
}

void ProgressBar::setPercentage(float percent) {
  percent_ = clampTo(percent, 100);
}

void ProgressBar::setMidpoint(Vec2 m) {
  midpoint_ = {clampTo(m.x, 1), clampTo(m.y, 1)};
}

void ProgressBar::setBarChangeRate(Vec2 r) {
  rate_ = {clampTo(r.x, 1), clampTo(r.y, 1)};
}

Rect ProgressBar::getShownFraction() const {
  const float alpha = percent_ / 100.0f;
  float x0, x1, y0, y1;
  shownInterval(midpoint_.x, rate_.x, alpha, x0, x1);
  shownInterval(midpoint_.y, rate_.y, alpha, y0, y1);
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

void ProgressBar::draw(Renderer& renderer, const DrawState& state) {
  Vec2 pos[4], uv[4];
  if (!sprite_ || !sprite_->getQuad(pos, uv)) return;
  const Size cs = getContentSize();
  const Rect f = getShownFraction();
  // Clip the picture's quad (axis-aligned in node space) to the shown part.
  const float qx0 = pos[0].x, qy0 = pos[0].y, qw = pos[2].x - qx0, qh = pos[2].y - qy0;
  if (qw == 0 || qh == 0) return;
  const float cx0 = std::max(qx0, f.minX() * cs.width),
              cx1 = std::min(qx0 + qw, f.maxX() * cs.width);
  const float cy0 = std::max(qy0, f.minY() * cs.height),
              cy1 = std::min(qy0 + qh, f.maxY() * cs.height);
  if (cx1 <= cx0 || cy1 <= cy0) return;
  auto uvAt = [&](float x, float y) {  // bilinear over the corners: right for turned frames too
    const float s = (x - qx0) / qw, t = (y - qy0) / qh;
    return lerp(lerp(uv[0], uv[1], s), lerp(uv[3], uv[2], s), t);
  };
  const Color3B sc = sprite_->getColor(), c = getColor();
  const Color4B color{uint8_t(sc.r * c.r / 255), uint8_t(sc.g * c.g / 255),
                      uint8_t(sc.b * c.b / 255),
                      uint8_t(state.opacity * sprite_->getOpacity() / 255)};
  const Vec2 corner[4] = {{cx0, cy0}, {cx1, cy0}, {cx1, cy1}, {cx0, cy1}};
  Vertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {state.toWorld.apply(corner[i]), uvAt(corner[i].x, corner[i].y), color};
  renderer.drawQuad(sprite_->getTexture(), v,
                    sprite_->isBlendAdditive() ? BlendMode::Additive : BlendMode::Alpha);
}

}  // namespace eng
