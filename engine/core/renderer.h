// renderer.h: the drawing interface the scene graph draws through. The media
// layer provides the back ends (an SDL2 window and a headless software
// surface); the core only brackets frames and draws the fade cover.
#pragma once

#include <cstddef>

#include "engine/core/geometry.h"

namespace eng {

class Texture;

enum class BlendMode { Alpha, Additive };

struct Vertex {
  Vec2 position;  // window coordinates, y up
  Vec2 uv;        // texture coordinates, 0-1, v down the picture
  Color4B color;  // tint and opacity
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual void beginFrame(Color4B clear) = 0;
  virtual void endFrame() = 0;
  // One textured quad, corners in the order bottom-left, bottom-right,
  // top-right, top-left. A null texture draws solid colour.
  virtual void drawQuad(const Texture* texture, const Vertex (&corners)[4], BlendMode blend) = 0;
  // Many quads with one texture and blend (particles, text), four corners each
  // in drawQuad's order. Back ends that batch take them in one go.
  virtual void drawQuads(const Texture* texture, const Vertex* corners, size_t quadCount,
                         BlendMode blend) {
    for (size_t i = 0; i < quadCount; ++i) {
      const Vertex* q = corners + 4 * i;
      const Vertex quad[4] = {q[0], q[1], q[2], q[3]};
      drawQuad(texture, quad, blend);
    }
  }
  // A solid rectangle in window coordinates.
  virtual void fillRect(const Rect& rect, Color4B color) = 0;
  // Makes part of what the back end keeps to draw the texture (a GPU copy),
  // so that its first draw does not have to; true once all of it is made.
  // Call again until it is: a large picture goes in several pieces. Back
  // ends that keep nothing answer true at once.
  virtual bool prepareTexture(const Texture&) { return true; }
};

}  // namespace eng
