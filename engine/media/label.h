// label.h: text nodes. TrueType labels render their text with SDL2_ttf into a
// texture whenever the text changes; bitmap-font labels lay out glyph quads
// from an AngelCode font when the text changes. Both draw white text tinted by
// the node colour, so colour changes and tint actions cost nothing. The
// content size is the laid-out text's size; lines break at '\n' and are
// aligned within the widest line. A missing or damaged font falls back to
// the system sans font with one warning per path, also when the damage shows
// only once the font draws.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/media/texture.h"

namespace eng {

struct BMFont;

enum class TextHAlignment { Left, Center, Right };

inline constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Label : public Node {
 public:
  Label();
  ~Label() override;

  // fontPath is an asset path; size is in points.
  static Ref<Label> createWithTTF(std::string_view text, std::string_view fontPath, float size,
                                  TextHAlignment alignment = TextHAlignment::Center);
  static Ref<Label> createWithBMFont(std::string_view fontPath, std::string_view text,
                                     TextHAlignment alignment = TextHAlignment::Center);
  // Renders `text` now and keeps the picture, so that a TrueType label made
  // later with the same text, font, size and alignment takes it instead of
  // rendering in the step it appears (big banners cost a few tenths of a
  // millisecond). A window's GPU copy of the picture is made too. The kept
  // pictures live for the run; call it for a bounded set of texts only.
  static void prepareTTF(std::string_view text, std::string_view fontPath, float size,
                         TextHAlignment alignment = TextHAlignment::Center);

  void setString(std::string_view text);
  const std::string& getString() const { return text_; }
  // Width `text` would have on one line in this TrueType label's font (0 for
  // bitmap fonts and labels without a font).
  float measureWidth(std::string_view text) const;
  void setAlignment(TextHAlignment alignment);
  TextHAlignment getAlignment() const { return alignment_; }
  // The rendered text of a TrueType label (null for bitmap fonts or empty text).
  Texture* getTexture() const { return texture_.get(); }
  bool usesBitmapFont() const { return bitmap_ != nullptr; }

  void draw(Renderer& renderer, const DrawState& state) override;

 private:
  struct Glyph {
    Rect rect;      // in node space
    Vec2 uv0, uv1;  // top-left and bottom-right in the page
    int page;
  };

  void refresh();
  void renderTrueType();
  void layOutBitmap();

  std::string text_;
  TextHAlignment alignment_ = TextHAlignment::Center;
  void* font_ = nullptr;                  // TTF_Font of the font cache, not owned
  std::string fontPath_;                  // TrueType: the asset font asked for
  int points_ = 0;                        // TrueType: its size
  std::shared_ptr<const BMFont> bitmap_;  // set for bitmap-font labels
  Ref<Texture> texture_;                  // TrueType: the rendered text
  std::vector<Glyph> glyphs_;             // bitmap: sorted by page
  std::vector<Vertex> vertices_;          // bitmap: 4 per glyph, filled when drawn
};

}  // namespace eng
