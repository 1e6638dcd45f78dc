// label.cpp: TrueType rendering, bitmap-font layout and the font cache.
#include "engine/media/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/asset_path.h"
#include "engine/media/bmfont.h"

namespace eng {
namespace {

// Turns a label's text into something drawable in one of two ways: SDL_ttf renders it into a
// texture, or a bitmap font's glyphs are laid out as quads. The create functions and setters store
// text, font and alignment, then call refresh(), which picks the way by whether bitmap_ is set and
// also updates the content size; draw() works from those stored results. Open fonts, warned paths,
// broken paths and prepared pictures sit in function-level statics shared by all labels without a
// lock, so calls belong on one thread. Labels borrow their font pointers from these caches, so a
// cached font must stay open.
constexpr int kFallbackBitmapSize = 32;

bool warnOnce(const std::string& path) {
  // One set serves system, asset and bitmap font paths alike, so a path that fails in several ways
  // or at several sizes is named in one warning. insert() reports true just for the first
  // insertion.
  static auto* warned = new std::unordered_set<std::string>;
  return warned->insert(path).second;
}

TTF_Font* openFont(const std::string& fullPath, int size) {
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  return TTF_OpenFont(fullPath.c_str(), size);
}

// The system font by size, open for the whole run; one warning if it is missing.
TTF_Font* systemFont(int size) {
  static auto* fonts = new std::unordered_map<int, TTF_Font*>;
  if (auto it = fonts->find(size); it != fonts->end()) return it->second;
  // A null result is stored as well, so a missing system font is tried once per size, and callers
  // must handle null.
  TTF_Font* font = openFont(kFallbackFontPath, size);
  if (!font && warnOnce(kFallbackFontPath)) warnLog("system font missing: %s", TTF_GetError());
  (*fonts)[size] = font;
  return font;
}

// Asset fonts that opened but could not draw (damaged past their header).
std::unordered_set<std::string>& brokenFonts() {
  static auto* broken = new std::unordered_set<std::string>;
  return *broken;
}

// Asset fonts by path and size, open for the whole run; the system font
// stands in for one that is missing, damaged or found unable to draw.
TTF_Font* fontFor(std::string_view path, int size) {
  // The broken check comes before the cache lookup because the cache may still hold the opened
  // font for this path; the other way round, a font already given up on would be handed out again.
  if (brokenFonts().count(std::string(path))) return systemFont(size);
  static auto* fonts = new std::unordered_map<std::string, TTF_Font*>;
  // There is one entry per path and size, such as "fonts/a.ttf#24". Whatever is found gets stored,
  // the system font or null included, so a failed path is not opened again at that size.
  const std::string key = std::string(path) + "#" + std::to_string(size);
  if (auto it = fonts->find(key); it != fonts->end()) return it->second;
  TTF_Font* font = nullptr;
  if (isSafeAssetPath(path)) font = openFont(getAssetRoot() + "/" + std::string(path), size);
  if (!font) {
    if (warnOnce(std::string(path)))
      warnLog("font \"%.*s\" not loaded, using the system font", static_cast<int>(path.size()),
              path.data());
    font = systemFont(size);
  }
  (*fonts)[key] = font;
  return font;
}

// Marks an asset font that cannot draw text, naming it in one warning.
void giveUpOnFont(const std::string& path, const char* why) {
  // Marking is by path, so it holds for each size of the font. The opened TTF_Font stays in the
  // cache because other labels may still point to it.
  brokenFonts().insert(path);
  if (warnOnce(path))
    warnLog("font \"%s\" cannot draw text (%s), using the system font", path.c_str(), why);
}

// Decodes one UTF-8 code point; malformed bytes come out as U+FFFD one at a time.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + size_t(extra) > s.size()) return 0xFFFD;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
  // bytes. For C3 A9 that gives 3, then 3 << 6 | 0x29 = 0xE9.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if ((b(i + size_t(k)) & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (b(i + size_t(k)) & 0x3F);
  }
  // The index moves past the extra bytes only after each has been checked, so a bad sequence
  // consumes its first byte alone and decoding resumes at the next.
  i += size_t(extra);
  return cp;
}

// Pictures rendered ahead by Label::prepareTTF, by font, size, alignment and
// text; each remembers the font it was drawn with, so a font given up on
// since (or a fallback) renders afresh.
struct PreparedText {
  void* font;
  Ref<Texture> texture;
};

std::unordered_map<std::string, PreparedText>& preparedTexts() {
  static auto* prepared = new std::unordered_map<std::string, PreparedText>;
  return *prepared;
}

std::string preparedKey(std::string_view fontPath, int points, TextHAlignment a,
                        std::string_view text) {
  std::string key(fontPath);
  key += '#' + std::to_string(points) + '#' + std::to_string(static_cast<int>(a)) + '#';
  key += text;
  return key;
}

// The surface's pixels as rows of R, G, B, A bytes. SDL_ttf renders 32-bit
// ARGB, whose channels are reordered here in one pass; any other format
// goes through SDL's conversion. False when that fails.
bool rgbaPixels(SDL_Surface& surface, std::vector<uint8_t>& px) {
  const size_t w = static_cast<size_t>(surface.w), h = static_cast<size_t>(surface.h);
  px.resize(w * h * 4);
  if (surface.format->format == SDL_PIXELFORMAT_ARGB8888) {
    for (size_t y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(surface.pixels) + y * static_cast<size_t>(surface.pitch));
      uint8_t* out = px.data() + y * w * 4;
      for (size_t x = 0; x < w; ++x, out += 4) {
        const uint32_t argb = row[x];
        // Shifting the 32-bit value makes this independent of the machine's byte order: 0x80FF4020
        // is written as FF, 40, 20, 80.
        out[0] = static_cast<uint8_t>(argb >> 16);
        out[1] = static_cast<uint8_t>(argb >> 8);
        out[2] = static_cast<uint8_t>(argb);
        out[3] = static_cast<uint8_t>(argb >> 24);
      }
    }
    return true;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return false;
  for (size_t y = 0; y < h; ++y)
    std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + y * static_cast<size_t>(rgba->pitch),
                w * 4, px.data() + y * w * 4);
  SDL_FreeSurface(rgba);
  return true;
}

int pointsOf(float size) {
  // NaN and infinity become 12 before rounding, as lround has no defined result for them; then
  // 23.5 gives 24, 0.2 gives 1 and 1000 gives 512.
  return std::clamp(static_cast<int>(std::lround(std::isfinite(size) ? size : 12)), 1, 512);
}

float alignShift(TextHAlignment a, float room) {
  return a == TextHAlignment::Left ? 0 : a == TextHAlignment::Center ? room * 0.5f : room;
}

}  // namespace

Label::Label() {
  setAnchorPoint({0.5f, 0.5f});
}

Label::~Label() = default;

Ref<Label> Label::createWithTTF(std::string_view text, std::string_view fontPath, float size,
                                TextHAlignment alignment) {
  Ref<Label> label = makeRef<Label>();
  const int points = pointsOf(size);
  label->font_ = fontFor(fontPath, points);
  label->fontPath_ = fontPath;
  label->points_ = points;
  label->alignment_ = alignment;
  label->text_ = text;
  label->refresh();
  return label;
}

void Label::prepareTTF(std::string_view text, std::string_view fontPath, float size,
                       TextHAlignment alignment) {
  const int points = pointsOf(size);
  const std::string key = preparedKey(fontPath, points, alignment, text);
  auto& prepared = preparedTexts();
  // A picture drawn with a font since marked broken does not count: fontFor now returns the system
  // font, the pointers differ and the text is rendered again.
  if (auto it = prepared.find(key);
      it != prepared.end() && it->second.font == fontFor(fontPath, points))
    return;
  Ref<Label> label = createWithTTF(text, fontPath, size, alignment);
  if (!label->texture_) return;
  // The label's own font_ is stored rather than the font first looked up, because rendering may
  // have switched the label to the system font.
  prepared[key] = {label->font_, label->texture_};
  // A window's GPU copy is made now too; a text is a few bands at most.
  if (Renderer* renderer = Director::get().getRenderer())
    while (!renderer->prepareTexture(*label->texture_)) {
    }
}

Ref<Label> Label::createWithBMFont(std::string_view fontPath, std::string_view text,
                                   TextHAlignment alignment) {
  Ref<Label> label = makeRef<Label>();
  std::string error;
  label->bitmap_ = loadBMFont(fontPath, error);
  if (!label->bitmap_) {
    if (warnOnce(std::string(fontPath)))
      warnLog("bitmap font \"%.*s\" not loaded (%s), using the system font",
              static_cast<int>(fontPath.size()), fontPath.data(), error.c_str());
    // fontPath_ stays empty on this route, which makes renderTrueType skip the prepared pictures
    // and the broken-font handling.
    label->font_ = systemFont(kFallbackBitmapSize);
  }
  label->alignment_ = alignment;
  label->text_ = text;
  label->refresh();
  return label;
}

void Label::setString(std::string_view text) {
  if (text == text_) return;
  text_ = text;
  refresh();
}

void Label::setAlignment(TextHAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  refresh();
}

void Label::refresh() {
  if (bitmap_)
    layOutBitmap();
  else
    renderTrueType();
}

float Label::measureWidth(std::string_view text) const {
  auto* font = static_cast<TTF_Font*>(font_);
  int w = 0, h = 0;
  if (!font || TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

void Label::renderTrueType() {
  // Dropped first, so that each early return below leaves no picture of the former text behind.
  texture_ = nullptr;
  auto* font = static_cast<TTF_Font*>(font_);
  if (!font) return setContentSize({});
  if (text_.empty()) return setContentSize({0, float(TTF_FontHeight(font))});
  if (!fontPath_.empty()) {
    const auto& prepared = preparedTexts();
    const auto it = prepared.find(preparedKey(fontPath_, points_, alignment_, text_));
    if (it != prepared.end() && it->second.font == font) {
      texture_ = it->second.texture;
      return setContentSize(texture_->getContentSize());
    }
  }
  // Alignment is a setting of the TTF_Font itself, which labels share through the cache, so
  // another label may have left a different one.
  TTF_SetFontWrappedAlign(font, alignment_ == TextHAlignment::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                : alignment_ == TextHAlignment::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                       : TTF_WRAPPED_ALIGN_RIGHT);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), {255, 255, 255, 255}, 0);
  // The comparison with the system font keeps an asset path from being marked broken when the
  // system font was already standing in for it.
  if (!s && !fontPath_.empty() && font != systemFont(points_)) {
    giveUpOnFont(fontPath_, TTF_GetError());
    font_ = font = systemFont(points_);
    if (!font) return setContentSize({});
    s = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), {255, 255, 255, 255}, 0);
  }
  if (!s) {
    warnLog("cannot render text \"%s\": %s", text_.c_str(), TTF_GetError());
    return setContentSize({});
  }
  std::vector<uint8_t> px;
  const int w = s->w, h = s->h;
  const bool copied = rgbaPixels(*s, px);
  SDL_FreeSurface(s);
  if (!copied) return setContentSize({});
  texture_ = Texture::create(w, h, std::move(px));
  setContentSize(texture_->getContentSize());
}

void Label::layOutBitmap() {
  glyphs_.clear();
  const BMFont& f = *bitmap_;
  struct Pen {
    size_t firstGlyph;
    float width;
  };
  std::vector<Pen> lines{{0, 0}};
  float pen = 0;
  uint32_t prev = 0;
  for (size_t i = 0; i < text_.size();) {
    const uint32_t cp = nextCodePoint(text_, i);
    if (cp == '\n') {
      // The new line starts at the next glyph to be added; clearing prev keeps kerning from
      // reaching across the break.
      lines.push_back({glyphs_.size(), 0});
      pen = 0, prev = 0;
      continue;
    }
    auto it = f.glyphs.find(cp);
    // A character the font lacks takes no room, and prev keeps the last drawn one, so kerning
    // pairs that with the next drawn character.
    if (it == f.glyphs.end()) continue;
    const BMGlyph& g = it->second;
    pen += float(f.kerningFor(prev, cp));
    const Texture& page = *f.pages[size_t(g.page)];
    const float pw = float(page.getPixelsWide()), ph = float(page.getPixelsHigh());
    // y is measured down from the line top for now; flipped once the line count is known.
    glyphs_.push_back({{{pen + g.xoffset, float(g.yoffset)}, {float(g.width), float(g.height)}},
                       {g.x / pw, g.y / ph},
                       {(g.x + g.width) / pw, (g.y + g.height) / ph},
                       g.page});
    pen += float(g.xadvance);
    lines.back().width = std::max(lines.back().width, pen);
    prev = cp;
  }
  float width = 0;
  for (const Pen& l : lines) width = std::max(width, l.width);
  const float lh = float(f.lineHeight), height = lh * float(lines.size());
  for (size_t l = 0; l < lines.size(); ++l) {
    const size_t end = l + 1 < lines.size() ? lines[l + 1].firstGlyph : glyphs_.size();
    const float shift = alignShift(alignment_, width - lines[l].width);
    // With two lines of height 20 the tops are 40 and 20. A glyph with y offset 3 and height 12 on
    // the first line gets its lower edge at 40 - 3 - 12 = 25.
    const float top = height - lh * float(l);
    for (size_t k = lines[l].firstGlyph; k < end; ++k) {
      Rect& r = glyphs_[k].rect;
      r.origin = {r.origin.x + shift, top - r.origin.y - r.size.height};
    }
  }
  // Sorting must wait until here, because the line ranges above are indices into reading order. It
  // gives draw() one run of glyphs per page.
  std::stable_sort(glyphs_.begin(), glyphs_.end(),
                   [](const Glyph& a, const Glyph& b) { return a.page < b.page; });
  vertices_.resize(glyphs_.size() * 4);
  setContentSize({width, height});
}

void Label::draw(Renderer& renderer, const DrawState& state) {
  const Color3B c = getColor();
  const Color4B color{c.r, c.g, c.b, state.opacity};
  const Affine& m = state.toWorld;
  if (texture_) {
    const Size s = getContentSize();
    // Corners go bottom-left, bottom-right, top-right, top-left. Node y points up while texture v
    // points down, so the bottom corners take v = 1.
    const Vertex v[4] = {{m.apply({0, 0}), {0, 1}, color},
                         {m.apply({s.width, 0}), {1, 1}, color},
                         {m.apply({s.width, s.height}), {1, 0}, color},
                         {m.apply({0, s.height}), {0, 0}, color}};
    renderer.drawQuad(texture_.get(), v, BlendMode::Alpha);
    return;
  }
  if (glyphs_.empty()) return;
  for (size_t k = 0; k < glyphs_.size(); ++k) {
    const Glyph& g = glyphs_[k];
    Vertex* v = &vertices_[k * 4];
    v[0] = {m.apply({g.rect.minX(), g.rect.minY()}), {g.uv0.x, g.uv1.y}, color};
    v[1] = {m.apply({g.rect.maxX(), g.rect.minY()}), {g.uv1.x, g.uv1.y}, color};
    v[2] = {m.apply({g.rect.maxX(), g.rect.maxY()}), {g.uv1.x, g.uv0.y}, color};
    v[3] = {m.apply({g.rect.minX(), g.rect.maxY()}), {g.uv0.x, g.uv0.y}, color};
  }
  size_t start = 0;  // one batch per page
  // k runs one past the last glyph to close the final run. Pages 0, 0, 1 give a draw of 2 quads at
  // k = 2 and one of 1 quad at k = 3, starting at vertex 8.
  for (size_t k = 1; k <= glyphs_.size(); ++k) {
    if (k < glyphs_.size() && glyphs_[k].page == glyphs_[start].page) continue;
    renderer.drawQuads(bitmap_->pages[size_t(glyphs_[start].page)].get(), &vertices_[start * 4],
                       k - start, BlendMode::Alpha);
    start = k;
  }
}

}  // namespace eng
