// progress_bar.h: a bar-type progress display. It shows the part of a
// sprite's picture that a percentage (0-100) covers. The midpoint (fractions
// of the bar, 0-1) is where the shown part grows from and the change rate says
// along which axes it grows: midpoint (0, y) with rate (1, 0) fills from the
// left end; midpoint (1, y) shrinks toward the right end as the value falls.
// ProgressTo actions drive it through PercentageTarget.
#pragma once

#include "engine/core/animation.h"
#include "engine/core/node.h"
#include "engine/media/sprite.h"

namespace eng {

class ProgressBar : public Node, public PercentageTarget {
 public:
  ProgressBar();
  static Ref<ProgressBar> create(Sprite* sprite);

  // The picture shown; the bar takes its content size.
  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return sprite_.get(); }

  // Clamped to 0-100.
  void setPercentage(float percent) override;
  float getPercentage() const override { return percent_; }
  // Clamped to 0-1 per axis.
  void setMidpoint(Vec2 midpoint);
  Vec2 getMidpoint() const { return midpoint_; }
  void setBarChangeRate(Vec2 rate);
  Vec2 getBarChangeRate() const { return rate_; }

  // The shown part of the bar as fractions of its content box (0-1).
  Rect getShownFraction() const;

  void draw(Renderer& renderer, const DrawState& state) override;

 private:
  Ref<Sprite> sprite_;
  float percent_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
};

}  // namespace eng
