// sprite.h: a node that shows one sprite frame (a whole picture or a frame of
// a sheet). Its content size is the frame's original size and its anchor the
// centre. Flips mirror only the sprite's own picture. The picture is tinted by
// the node colour and faded by the displayed opacity; additive blending makes
// it glow. Animate actions change the frame through FrameTarget.
#pragma once

#include <string_view>

#include "engine/core/animation.h"
#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/media/sprite_frame.h"

namespace eng {

class Sprite : public Node, public FrameTarget {
 public:
  Sprite();

  static Ref<Sprite> create() { return makeRef<Sprite>(); }
  // The picture at an asset path (the placeholder when it cannot be loaded).
  static Ref<Sprite> create(std::string_view path);
  // A frame from the frame cache; a missing name shows the placeholder and
  // warns once per name.
  static Ref<Sprite> createWithSpriteFrameName(std::string_view name);
  static Ref<Sprite> createWithSpriteFrame(SpriteFrame* frame);
  static Ref<Sprite> createWithTexture(Texture* texture);

  // Shows the frame and takes its original size as content size.
  void setSpriteFrame(SpriteFrame* frame);
  SpriteFrame* getSpriteFrame() const { return frame_.get(); }
  // Shows the whole texture.
  void setTexture(Texture* texture);
  Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

  void setBlendAdditive(bool on) { additive_ = on; }
  bool isBlendAdditive() const { return additive_; }

  void setAnimationFrame(RefCounted* frame) override;
  Ref<RefCounted> getAnimationFrame() const override { return frame_; }

  // The picture's corners in node space with their texture coordinates, in
  // the order bottom-left, bottom-right, top-right, top-left, flips applied.
  // False when there is nothing to show.
  bool getQuad(Vec2 (&position)[4], Vec2 (&uv)[4]) const;

  void draw(Renderer& renderer, const DrawState& state) override;

 private:
  Ref<SpriteFrame> frame_;
  bool additive_ = false;
};

// The frame called `name`, or a placeholder frame (warning once per name).
Ref<SpriteFrame> spriteFrameOrPlaceholder(std::string_view name);

}  // namespace eng
