// sdl_backend.cpp: batched SDL geometry and lazily made GPU textures.
#include "engine/media/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/media/prescaled_copies.h"
#include "engine/media/sdl_texture_state.h"
#include "engine/media/turned_copies.h"

namespace eng {

namespace {

// One quad as an SDL rectangle copy: source texels, destination before the
// turn, and the turn and flips that map one onto the other.
struct RectCopy {
  SDL_Rect src;
  SDL_FRect dst;
  double angle;
  SDL_RendererFlip flip;
};

// The GPU copies of one texture.
struct GpuTexture {
  SDL_Texture* plain = nullptr;     // owned
  SDL_Texture* mirrored = nullptr;  // owned, made on first need: mirrored left to right
  TextureMods plainMods, mirroredMods;
  bool opaque = false;         // every pixel at full alpha: plain copies need no blending
  int rows = 0, rowsSent = 0;  // of the plain copy; it is drawn only once all are sent
};

// Rows of a picture sent to its GPU copy in one piece when it is made ahead.
constexpr int kBandBytes = 1 << 20;

// Bounds on screen, SDL's y-down pixels.
struct Box {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// Batches looked through, from the newest back, for one a quad may join.
constexpr size_t kLookBack = 128;
// Pixels a quad may reach beyond its corners' bounds (rounding, SDL's
// triangle edges, a turned copy's resampling).
constexpr float kBleed = 2;

}  // namespace

// Quads of one texture and blend sent out together. A quad may join an
// earlier batch of its kind only past batches it does not touch, so every
// pixel still sees its quads in drawing order.
struct SdlBackend::Batch {
  uint64_t texture = 0;             // 0: untextured
  const Texture* source = nullptr;  // alive while the batch is open
  GpuTexture* gpu = nullptr;        // its GPU copies (map entries stay put)
  SDL_Texture* sdl = nullptr;
  float wide = 1, high = 1;  // the texture's size in pixels
  BlendMode blend = BlendMode::Alpha;
  Box box;                      // of its quads
  size_t quads = 0, first = 0;  // first: where its quads start in the grouped vertices
};

struct SdlBackend::Impl {
  SDL_Renderer* renderer = nullptr;  // owned
  float height = 0;
  float viewWide = 0, viewHigh = 0;  // drawing area in our units; 0: unknown, nothing culled
  bool copyRects = false;            // software renderer: screen-aligned quads go out as copies
  bool prescale = false;  // copyRects and drawn at SDL's scale 1: scaled copies may be prescaled
  PrescaledCopies prescaled;
  bool turnAhead = false;  // copyRects: freely turned quads go out as turned copies
  TurnedCopies turned;
  std::unordered_map<uint64_t, GpuTexture> textures;  // by Texture id
  // The frame's batches not yet sent, in drawing order, and their quads in
  // the order they came. The arrays only grow; indices hold the fixed
  // two-triangle pattern per quad.
  std::vector<Batch> open;
  std::vector<SDL_Vertex> arrived;   // 4 per quad slot, in arrival order
  std::vector<uint32_t> owner;       // per quad slot, its batch in `open`
  std::vector<SDL_Vertex> vertices;  // 4 per quad slot, grouped by batch to be sent
  std::vector<int> indices;          // 6 per quad slot
  size_t quads = 0;                  // quads arrived and not yet sent
  void ensureRoomFor(size_t quadCount);
  // The batch in `open` a quad of this kind and bounds joins: the newest of
  // its kind it can reach without passing one it touches; -1 if none.
  long batchToJoin(uint64_t texture, BlendMode blend, const Box& box) const;
  bool usesTexture(uint64_t id) const;
  int batches = 0, lastBatches = 0;
  // The texture's GPU copies, made on first need, with every row sent when
  // `whole` (else none yet); null when SDL cannot make them.
  GpuTexture* copiesOf(const Texture& texture, bool whole = true);
  // Sends up to `count` more rows of the plain copy.
  void sendRows(GpuTexture& copy, const Texture& texture, int count);
  // Once the GPU copy has every row, lets the picture's own pixels go.
  void sent(const GpuTexture& copy, const Texture& texture) const;
  void usePrescaled(const Batch& b, RectCopy& c, bool mirrored, SDL_Texture*& t,
                    TextureMods*& mods);
  // A freely turned quad's copy turned ahead of time and where it goes on
  // screen; false when it is not one or no copy can be had (it stays geometry).
  bool turnedCopyFor(const Batch& b, const SDL_Vertex* q, TurnedCopy*& copy, SDL_FRect& dst);
};

namespace {

SDL_BlendMode toSdl(BlendMode b) {
  return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Whether a step runs along x (true) or y (false); false when it runs along
// neither or is too short to matter.
bool alongAxis(SDL_FPoint d, bool& alongX) {
  constexpr float kEps = 1e-3f;
  const bool flatY = std::fabs(d.y) <= kEps, flatX = std::fabs(d.x) <= kEps;
  if (flatY == flatX) return false;
  alongX = flatY;
  return true;
}

// Rounds half away from zero; inline, unlike the library calls.
int nearest(float v) {
  return int(v + (v < 0 ? -0.5f : 0.5f));
}

SDL_FPoint minus(SDL_FPoint a, SDL_FPoint b) {
  return {a.x - b.x, a.y - b.y};
}

bool touches(const Box& a, const Box& b) {
  return a.left < b.right + kBleed && b.left < a.right + kBleed && a.top < b.bottom + kBleed &&
         b.top < a.bottom + kBleed;
}

Box boundsOf(const SDL_Vertex* q) {
  Box b{q[0].position.x, q[0].position.y, q[0].position.x, q[0].position.y};
  for (int i = 1; i < 4; ++i) {
    b.left = std::min(b.left, q[i].position.x), b.right = std::max(b.right, q[i].position.x);
    b.top = std::min(b.top, q[i].position.y), b.bottom = std::max(b.bottom, q[i].position.y);
  }
  return b;
}

void grow(Box& b, const Box& more) {
  b.left = std::min(b.left, more.left), b.right = std::max(b.right, more.right);
  b.top = std::min(b.top, more.top), b.bottom = std::max(b.bottom, more.bottom);
}

bool sameColor(const SDL_Vertex* q) {
  for (int i = 1; i < 4; ++i) {
    const SDL_Color &a = q[0].color, &b = q[i].color;
    if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return false;
  }
  return true;
}

// The quad's two edges from its first corner, on screen and in texels; false
// unless both are rectangles aligned with their axes.
bool rectEdges(const SDL_Vertex* q, float tw, float th, SDL_FPoint (&e)[2], SDL_FPoint (&t)[2]) {
  auto texel = [&](int i) { return SDL_FPoint{q[i].tex_coord.x * tw, q[i].tex_coord.y * th}; };
  e[0] = minus(q[1].position, q[0].position);
  e[1] = minus(q[3].position, q[0].position);
  t[0] = minus(texel(1), texel(0));
  t[1] = minus(texel(3), texel(0));
  const SDL_FPoint far = minus(q[2].position, q[1].position);
  const SDL_FPoint farTex = minus(texel(2), texel(1));
  constexpr float kEps = 1e-3f;
  return std::fabs(far.x - e[1].x) <= kEps && std::fabs(far.y - e[1].y) <= kEps &&
         std::fabs(farTex.x - t[1].x) <= kEps && std::fabs(farTex.y - t[1].y) <= kEps;
}

// The everyday sprite: corners exactly on the axes in the drawing order
// (bottom-left first, y down) and the picture upright and unmirrored.
bool asPlainCopy(const SDL_Vertex* q, float tw, float th, RectCopy& out) {
  const SDL_FPoint &bl = q[0].position, &br = q[1].position, &tr = q[2].position,
                   &tl = q[3].position;
  const SDL_FPoint &ubl = q[0].tex_coord, &ubr = q[1].tex_coord, &utr = q[2].tex_coord,
                   &utl = q[3].tex_coord;
  if (bl.y != br.y || tr.y != tl.y || bl.x != tl.x || br.x != tr.x) return false;
  if (ubl.y != ubr.y || utr.y != utl.y || ubl.x != utl.x || ubr.x != utr.x) return false;
  if (!(bl.x < br.x && tl.y < bl.y && ubl.x < ubr.x && utl.y < ubl.y)) return false;
  const int left = nearest(tl.x), top = nearest(tl.y);
  const int u = nearest(utl.x * tw), v = nearest(utl.y * th);
  out.dst = {float(left), float(top), float(nearest(br.x) - left), float(nearest(br.y) - top)};
  out.src = {u, v, nearest(ubr.x * tw) - u, nearest(ubr.y * th) - v};
  out.angle = 0;
  out.flip = SDL_FLIP_NONE;
  return out.dst.w >= 1 && out.dst.h >= 1 && out.src.w >= 1 && out.src.h >= 1;
}

// A screen-aligned quad whose texels form an aligned rectangle, plain,
// mirrored or a quarter turn, as one copy; false for anything else.
bool asRectCopy(const SDL_Vertex* q, float tw, float th, RectCopy& out) {
  if (!sameColor(q)) return false;
  if (asPlainCopy(q, tw, th, out)) return true;
  SDL_FPoint e[2], t[2];
  if (!rectEdges(q, tw, th, e, t)) return false;
  bool eX[2], tU[2];
  for (int i = 0; i < 2; ++i)
    if (!alongAxis(e[i], eX[i]) || !alongAxis(t[i], tU[i])) return false;
  if (eX[0] == eX[1] || tU[0] == tU[1]) return false;
  const int ix = eX[0] ? 0 : 1, iy = 1 - ix;  // the edges along screen x and y
  const SDL_FPoint p0 = q[0].position, t0{q[0].tex_coord.x * tw, q[0].tex_coord.y * th};
  // Whole pixels: SDL's software copy truncates a fractional destination.
  const float left = float(nearest(std::min(p0.x, p0.x + e[ix].x)));
  const float top = float(nearest(std::min(p0.y, p0.y + e[iy].y)));
  const float wide = float(nearest(std::max(p0.x, p0.x + e[ix].x))) - left;
  const float high = float(nearest(std::max(p0.y, p0.y + e[iy].y))) - top;
  if (wide < 1 || high < 1) return false;
  const float u0 = std::min(t0.x, t0.x + t[0].x + t[1].x);
  const float v0 = std::min(t0.y, t0.y + t[0].y + t[1].y);
  out.src = {nearest(u0), nearest(v0), nearest(std::fabs(t[0].x + t[1].x)),
             nearest(std::fabs(t[0].y + t[1].y))};
  if (out.src.w < 1 || out.src.h < 1) return false;
  int flip = SDL_FLIP_NONE;
  if (tU[ix]) {  // texture u runs along screen x: no turn
    if (e[ix].x * t[ix].x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (e[iy].y * t[iy].y < 0) flip |= SDL_FLIP_VERTICAL;
    out.dst = {left, top, wide, high};
    out.angle = 0;
  } else {  // a quarter turn clockwise takes u down the screen and v leftwards
    if (e[iy].y * t[iy].x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (e[ix].x * t[ix].y > 0) flip |= SDL_FLIP_VERTICAL;
    out.dst = {left + (wide - high) * 0.5f, top + (high - wide) * 0.5f, high, wide};
    out.angle = 90;
  }
  out.flip = SDL_RendererFlip(flip);
  return true;
}

// A freely turned quad as texels turned ahead of time: their rectangle,
// whether mirrored, the turn in steps, screen pixels per texel and the centre.
struct TurnedQuad {
  SDL_Rect src;
  bool mirrored;
  int turn;
  float scale;
  SDL_FPoint centre;
};

// A quad of one colour with square corners, its texels an upright rectangle
// scaled alike along both axes and turned by any angle; false for others.
bool asTurnedQuad(const SDL_Vertex* q, float tw, float th, TurnedQuad& out) {
  if (!sameColor(q)) return false;
  SDL_FPoint e[2], t[2];
  if (!rectEdges(q, tw, th, e, t)) return false;
  constexpr float kEps = 1e-3f, kAlike = 0.01f;
  if (std::fabs(t[0].y) > kEps || std::fabs(t[1].x) > kEps || std::fabs(t[0].x) < 0.5f ||
      std::fabs(t[1].y) < 0.5f)
    return false;
  // Screen pixels per texel along u and along v.
  SDL_FPoint u{e[0].x / t[0].x, e[0].y / t[0].x};
  const SDL_FPoint v{e[1].x / t[1].y, e[1].y / t[1].y};
  const float su = std::hypot(u.x, u.y), sv = std::hypot(v.x, v.y);
  if (su < 1e-3f || std::fabs(su - sv) > kAlike * su) return false;
  if (std::fabs(u.x * v.x + u.y * v.y) > kAlike * su * sv) return false;
  out.mirrored = u.x * v.y - u.y * v.x < 0;
  if (out.mirrored) u = {-u.x, -u.y};
  constexpr int kTurns = TurnedCopies::kTurns;
  const int turn =
      nearest(std::atan2(u.y, u.x) * (float(kTurns) / (2 * std::numbers::pi_v<float>)));
  out.turn = (turn % kTurns + kTurns) % kTurns;
  const SDL_FPoint t0{q[0].tex_coord.x * tw, q[0].tex_coord.y * th};
  out.src = {nearest(std::min(t0.x, t0.x + t[0].x)), nearest(std::min(t0.y, t0.y + t[1].y)),
             nearest(std::fabs(t[0].x)), nearest(std::fabs(t[1].y))};
  if (out.src.x < 0 || out.src.y < 0 || out.src.w < 1 || out.src.h < 1 ||
      out.src.x + out.src.w > int(tw) || out.src.y + out.src.h > int(th))
    return false;
  out.scale = su;
  out.centre = {(q[0].position.x + q[2].position.x) * 0.5f,
                (q[0].position.y + q[2].position.y) * 0.5f};
  return true;
}

// Whether every corner is fully transparent: blended or added, nothing shows.
bool isInvisible(const Vertex* corners) {
  return (corners[0].color.a | corners[1].color.a | corners[2].color.a | corners[3].color.a) == 0;
}

void destroyGpuTexture(GpuTexture& t) {
  if (t.plain) SDL_DestroyTexture(t.plain);
  if (t.mirrored) SDL_DestroyTexture(t.mirrored);
  t = {};
}

// A GPU copy of the picture's size, every row sent when `whole` (else none
// yet); a software one is ARGB8888.
SDL_Texture* makeSdlTexture(SDL_Renderer* r, const Texture& texture, bool whole, bool software) {
  const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
  if (software) return makeArgbTexture(r, texture, false, {0, 0, w, h}, w, h, whole);
  SDL_Texture* sdl = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!sdl) {
    warnLog("cannot make a GPU copy of \"%s\": %s", texture.getKey().c_str(), SDL_GetError());
    return nullptr;
  }
  if (whole) SDL_UpdateTexture(sdl, nullptr, texture.getPixels(), w * 4);
  SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
  return sdl;
}

// The picture mirrored left to right (software renderer only): a mirrored
// copy then goes out as a plain copy, which the software renderer does without
// the temporary surfaces of a flipped one.
SDL_Texture* makeMirrored(SDL_Renderer* r, const Texture& texture) {
  const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
  return makeArgbTexture(r, texture, true, {0, 0, w, h}, w, h);
}

}  // namespace

void SdlBackend::Impl::ensureRoomFor(size_t quadCount) {
  size_t slots = vertices.size() / 4;
  if (quadCount <= slots) return;
  while (slots < quadCount) slots = slots ? slots * 2 : 4096;
  arrived.resize(4 * slots);
  owner.resize(slots);
  vertices.resize(4 * slots);
  indices.resize(6 * slots);
  constexpr int kPattern[6] = {0, 1, 2, 0, 2, 3};  // two triangles sharing the 0-2 diagonal
  for (size_t i = 0; i < slots; ++i)
    for (int k = 0; k < 6; ++k) indices[6 * i + k] = int(4 * i) + kPattern[k];
}

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {
  impl_->ensureRoomFor(4096);
  impl_->open.reserve(256);
  addTextureObserver(this);
}

SdlBackend::~SdlBackend() {
  shutdown();
  removeTextureObserver(this);
}

void SdlBackend::attach(SDL_Renderer* renderer, float height) {
  shutdown();
  impl_->renderer = renderer;
  impl_->height = height;
  SDL_RendererInfo info{};
  impl_->copyRects = renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                     (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlBackend::setFlipHeight(float height) {
  impl_->height = height;
}

void SdlBackend::shutdown() {
  impl_->quads = 0;
  impl_->open.clear();
  impl_->prescaled.clear();
  impl_->turned.clear();
  for (auto& [id, t] : impl_->textures) destroyGpuTexture(t);
  impl_->textures.clear();
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  impl_->renderer = nullptr;
}

void SdlBackend::abandon() {
  impl_->quads = 0;
  impl_->open.clear();
  impl_->prescaled.abandon();
  impl_->turned.abandon();
  impl_->textures.clear();
  impl_->renderer = nullptr;
}

void SdlBackend::setTurnedCopies(bool on) {
  impl_->turnAhead = on;
  if (!on) impl_->turned.clear();
}

SDL_Renderer* SdlBackend::getSdlRenderer() const {
  return impl_->renderer;
}

int SdlBackend::getBatchCount() const {
  return impl_->lastBatches;
}

size_t SdlBackend::getPrescaledCount() const {
  return impl_->prescaled.getCount() + impl_->turned.getCount();
}

size_t SdlBackend::getPrescaledBytes() const {
  return impl_->prescaled.getBytes() + impl_->turned.getBytes();
}

namespace {
size_t bytesOf(SDL_Texture* t) {
  int w = 0, h = 0;
  if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return 0;
  return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}
}  // namespace

size_t SdlBackend::getCopyCount() const {
  size_t n = 0;
  for (const auto& [id, g] : impl_->textures) n += (g.plain ? 1 : 0) + (g.mirrored ? 1 : 0);
  return n;
}

size_t SdlBackend::getCopyBytes() const {
  size_t bytes = 0;
  for (const auto& [id, g] : impl_->textures) bytes += bytesOf(g.plain) + bytesOf(g.mirrored);
  return bytes;
}

void SdlBackend::beginFrame(Color4B clear) {
  impl_->batches = 0;
  if (!impl_->renderer) return;
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(impl_->renderer, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  impl_->viewWide = float(w), impl_->viewHigh = float(h);
  float scaleX = 1, scaleY = 1;
  SDL_RenderGetScale(impl_->renderer, &scaleX, &scaleY);
  impl_->prescale = impl_->copyRects && scaleX == 1 && scaleY == 1;
  SDL_SetRenderDrawColor(impl_->renderer, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(impl_->renderer);
}

void SdlBackend::endFrame() {
  flush();
  impl_->prescaled.endFrame();
  impl_->turned.endFrame();
  impl_->lastBatches = impl_->batches;
  if (impl_->renderer) present();
}

void SdlBackend::flush() {
  Impl& m = *impl_;
  if (m.quads == 0 || !m.renderer) {
    m.quads = 0;
    m.open.clear();
    return;
  }
  size_t first = 0;
  for (Batch& b : m.open) {
    b.first = first;
    first += b.quads;
    b.quads = 0;  // counts the quads placed below
  }
  for (size_t q = 0; q < m.quads; ++q) {
    Batch& b = m.open[m.owner[q]];
    std::copy_n(&m.arrived[4 * q], 4, &m.vertices[4 * (b.first + b.quads++)]);
  }
  for (const Batch& b : m.open) {
    const SDL_Vertex* q = &m.vertices[4 * b.first];
    if (!b.sdl) SDL_SetRenderDrawBlendMode(m.renderer, toSdl(b.blend));
    if (m.copyRects && b.sdl)
      flushAsCopies(b, q);
    else
      drawGeometry(b, q, b.quads);
  }
  m.batches += int(m.open.size());
  m.open.clear();
  m.quads = 0;
}

void SdlBackend::flushAsCopies(const Batch& b, const SDL_Vertex* quads) {
  Impl& m = *impl_;
  GpuTexture& g = *b.gpu;
  const SDL_BlendMode blend = toSdl(b.blend);
  // An opaque picture at full opacity covers what lies below: a plain copy.
  const bool opaque = g.opaque && b.blend == BlendMode::Alpha;
  size_t run = 0;  // first quad of the geometry run still to send
  for (size_t i = 0; i < b.quads; ++i) {
    const SDL_Vertex* q = quads + 4 * i;
    RectCopy c;
    TurnedCopy* turned = nullptr;
    SDL_FRect turnedAt;
    if (!asRectCopy(q, b.wide, b.high, c) && !m.turnedCopyFor(b, q, turned, turnedAt)) continue;
    if (run < i) drawGeometry(b, quads + 4 * run, i - run);
    run = i + 1;
    const SDL_Color k = q[0].color;
    if (turned) {
      setMods(turned->texture, turned->mods, k, blend);
      SDL_RenderCopyF(m.renderer, turned->texture, nullptr, &turnedAt);
      continue;
    }
    const SDL_BlendMode mode = opaque && k.a == 255 ? SDL_BLENDMODE_NONE : blend;
    SDL_Texture* t = g.plain;
    TextureMods* mods = &g.plainMods;
    bool mirrored = false;
    if (c.angle == 0 && c.flip == SDL_FLIP_HORIZONTAL) {
      if (!g.mirrored) g.mirrored = makeMirrored(m.renderer, *b.source);
      if (g.mirrored) {
        t = g.mirrored;
        mods = &g.mirroredMods;
        mirrored = true;
        c.src.x = int(b.wide) - c.src.x - c.src.w;
        c.flip = SDL_FLIP_NONE;
      }
    }
    if (m.prescale) m.usePrescaled(b, c, mirrored, t, mods);
    setMods(t, *mods, k, mode);
    if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(m.renderer, t, &c.src, &c.dst);
    else
      SDL_RenderCopyExF(m.renderer, t, &c.src, &c.dst, c.angle, nullptr, c.flip);
  }
  if (run < b.quads) drawGeometry(b, quads + 4 * run, b.quads - run);
}

// A plain copy that changes the picture's size goes out unscaled from a copy
// scaled ahead of time, once the size has held for a frame.
void SdlBackend::Impl::usePrescaled(const Batch& b, RectCopy& c, bool mirrored, SDL_Texture*& t,
                                    TextureMods*& mods) {
  const int wide = int(c.dst.w), high = int(c.dst.h);
  if (c.angle != 0 || c.flip != SDL_FLIP_NONE || (c.src.w == wide && c.src.h == high)) return;
  if (c.src.x < 0 || c.src.y < 0 || c.src.x + c.src.w > int(b.wide) ||
      c.src.y + c.src.h > int(b.high))
    return;  // SDL clips such a source first; left to it
  const bool pokesOut =
      c.dst.x < 0 || c.dst.y < 0 || c.dst.x + c.dst.w > viewWide || c.dst.y + c.dst.h > viewHigh;
  TextureMods* scaledMods = nullptr;
  SDL_Texture* scaled =
      prescaled.find(renderer, *b.source, mirrored, c.src, wide, high, pokesOut, scaledMods);
  if (!scaled) return;
  t = scaled;
  mods = scaledMods;
  c.src = {0, 0, wide, high};
}

bool SdlBackend::Impl::turnedCopyFor(const Batch& b, const SDL_Vertex* q, TurnedCopy*& copy,
                                     SDL_FRect& dst) {
  TurnedQuad t;
  if (!turnAhead || !asTurnedQuad(q, b.wide, b.high, t)) return false;
  const int zoom = TurnedCopies::zoomFor(t.src, t.scale);
  copy = turned.find(renderer, *b.source, t.src, t.mirrored, t.turn, zoom);
  if (!copy) return false;
  const float scale = t.scale / float(zoom);
  const float wide = float(copy->wide) * scale, high = float(copy->high) * scale;
  // Whole pixels: SDL's software copy truncates a fractional destination.
  const int left = nearest(t.centre.x - wide * 0.5f), top = nearest(t.centre.y - high * 0.5f);
  dst = {float(left), float(top), float(nearest(t.centre.x + wide * 0.5f) - left),
         float(nearest(t.centre.y + high * 0.5f) - top)};
  if (dst.w >= 1 && dst.h >= 1) return true;
  copy = nullptr;
  return false;
}

void SdlBackend::drawGeometry(const Batch& b, const SDL_Vertex* quads, size_t quadCount) {
  Impl& m = *impl_;
  // Geometry carries its colours in its corners; the texture itself is unmodulated.
  if (b.gpu) setMods(b.sdl, b.gpu->plainMods, {255, 255, 255, 255}, toSdl(b.blend));
  SDL_RenderGeometry(m.renderer, b.sdl, quads, int(4 * quadCount), m.indices.data(),
                     int(6 * quadCount));
}

void SdlBackend::drawQuad(const Texture* texture, const Vertex (&corners)[4], BlendMode blend) {
  addQuad(texture, corners, blend);
}

void SdlBackend::drawQuads(const Texture* texture, const Vertex* corners, size_t quadCount,
                           BlendMode blend) {
  for (size_t i = 0; i < quadCount; ++i) addQuad(texture, corners + 4 * i, blend);
}

// Whether the quad lies wholly outside the drawing area (nothing of it shows).
bool SdlBackend::isOffScreen(const Vertex* corners) const {
  const Impl& m = *impl_;
  if (m.viewWide <= 0 || m.viewHigh <= 0) return false;
  float minX = corners[0].position.x, maxX = minX, minY = corners[0].position.y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, corners[i].position.x), maxX = std::max(maxX, corners[i].position.x);
    minY = std::min(minY, corners[i].position.y), maxY = std::max(maxY, corners[i].position.y);
  }
  // y is flipped around `height`, so the area in our units starts at height - viewHigh.
  const float bottom = m.height - m.viewHigh;
  return maxX <= 0 || minX >= m.viewWide || maxY <= bottom || minY >= m.height;
}

long SdlBackend::Impl::batchToJoin(uint64_t texture, BlendMode blend, const Box& box) const {
  const size_t oldest = open.size() > kLookBack ? open.size() - kLookBack : 0;
  for (size_t k = open.size(); k-- > oldest;) {
    const Batch& b = open[k];
    if (b.texture == texture && b.blend == blend) return long(k);
    if (touches(b.box, box)) return -1;
  }
  return -1;
}

bool SdlBackend::Impl::usesTexture(uint64_t id) const {
  return std::any_of(open.begin(), open.end(), [id](const Batch& b) { return b.texture == id; });
}

void SdlBackend::addQuad(const Texture* texture, const Vertex* corners, BlendMode blend) {
  Impl& m = *impl_;
  if (!m.renderer || isInvisible(corners) || isOffScreen(corners)) return;
  if (m.quads + 1 > m.owner.size()) m.ensureRoomFor(m.quads + 1);
  SDL_Vertex* out = &m.arrived[4 * m.quads];
  for (int i = 0; i < 4; ++i) {
    const Vertex& v = corners[i];
    out[i] = {{v.position.x, m.height - v.position.y},
              {v.color.r, v.color.g, v.color.b, v.color.a},
              {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)}};
  }
  const Box box = boundsOf(out);
  const uint64_t id = texture ? texture->getId() : 0;
  long join = m.batchToJoin(id, blend, box);
  if (join < 0) {
    Batch b;
    b.box = box;
    if (texture) {
      b.gpu = m.copiesOf(*texture);
      if (!b.gpu) return;
      b.sdl = b.gpu->plain;
      b.wide = float(texture->getPixelsWide());
      b.high = float(texture->getPixelsHigh());
    }
    b.texture = id;
    b.source = texture;
    b.blend = blend;
    join = long(m.open.size());
    m.open.push_back(b);
  }
  Batch& b = m.open[size_t(join)];
  grow(b.box, box);
  ++b.quads;
  m.owner[m.quads++] = uint32_t(join);
}

GpuTexture* SdlBackend::Impl::copiesOf(const Texture& texture, bool whole) {
  auto it = textures.find(texture.getId());
  if (it == textures.end()) {
    GpuTexture made;
    made.plain = makeSdlTexture(renderer, texture, whole, copyRects);
    if (!made.plain) return nullptr;
    made.opaque = copyRects && texture.isOpaque();
    made.rows = texture.getPixelsHigh();
    made.rowsSent = whole ? made.rows : 0;
    it = textures.emplace(texture.getId(), made).first;
    sent(it->second, texture);
  }
  if (whole) sendRows(it->second, texture, it->second.rows);
  return &it->second;
}

// A GPU holding the whole picture needs none of ours; a software renderer
// keeps them for its mirrored and prescaled copies.
void SdlBackend::Impl::sent(const GpuTexture& copy, const Texture& texture) const {
  if (!copyRects && copy.rowsSent == copy.rows) texture.releasePixels();
}

void SdlBackend::Impl::sendRows(GpuTexture& copy, const Texture& texture, int count) {
  count = std::min(count, copy.rows - copy.rowsSent);
  if (count <= 0) return;
  const int wide = texture.getPixelsWide();
  const SDL_Rect band{0, copy.rowsSent, wide, count};
  if (copyRects)
    writeArgb(copy.plain, band, texture, false, band);
  else
    SDL_UpdateTexture(copy.plain, &band, texture.getPixels() + size_t(copy.rowsSent) * wide * 4,
                      wide * 4);
  copy.rowsSent += count;
  sent(copy, texture);
}

bool SdlBackend::prepareTexture(const Texture& texture) {
  Impl& m = *impl_;
  if (!m.renderer) return true;
  GpuTexture* copy = m.copiesOf(texture, false);
  if (!copy) return true;
  m.sendRows(*copy, texture, std::max(1, kBandBytes / std::max(1, 4 * texture.getPixelsWide())));
  return copy->rowsSent == copy->rows;
}

void SdlBackend::fillRect(const Rect& rect, Color4B color) {
  flush();
  if (!impl_->renderer) return;
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(impl_->renderer, color.r, color.g, color.b, color.a);
  SDL_FRect r{rect.origin.x, impl_->height - rect.maxY(), rect.size.width, rect.size.height};
  SDL_RenderFillRectF(impl_->renderer, &r);
}

void SdlBackend::onTextureDestroyed(uint64_t id) {
  impl_->prescaled.forget(id);
  impl_->turned.forget(id);
  auto it = impl_->textures.find(id);
  if (it == impl_->textures.end()) return;
  if (impl_->usesTexture(id)) flush();
  destroyGpuTexture(it->second);
  impl_->textures.erase(it);
}

}  // namespace eng
