// canvas.cpp: Cairo surface ownership, shared path helpers and the encoders.
#include "tools/assetgen/canvas.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace assetgen {

// Pairs a Cairo surface with its context, supplies the colour and path helpers that pictures are
// painted with, and turns a canvas into PNG or JPEG bytes in memory. Painting goes through the
// context, while crop, thumbnail and the encoders read the surface behind it. roundedRect and
// starPath only leave a path in the context for a later fill or stroke; fillVertical, glow and
// fillAndStroke paint at once and use the path up.
Rgb hex(uint32_t rgb) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

// t is not clamped, so a value outside 0..1 can push channels out of range.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb lighter(Rgb c, double t) {
  return mix(c, {1, 1, 1}, t);
}
Rgb darker(Rgb c, double t) {
  return mix(c, {0, 0, 0}, t);
}

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cr_ = cairo_create(surface_);
}

Canvas::~Canvas() {
  release();
}

// Nulling the source's pointers turns its later release() into a no-op, so each surface is
// destroyed once.
Canvas::Canvas(Canvas&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
  // Without this check a self-move would destroy the surface it is about to take.
  if (this != &other) {
    release();
    surface_ = std::exchange(other.surface_, nullptr);
    cr_ = std::exchange(other.cr_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
  }
  return *this;
}

void Canvas::release() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  cr_ = nullptr;
  surface_ = nullptr;
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
  Canvas out(w, h);
  // The negative offset puts source pixel (x, y) at the new canvas's origin; areas beyond the
  // source stay transparent.
  cairo_set_source_surface(out.cr(), surface_, -x, -y);
  cairo_paint(out.cr());
  return out;
}

Canvas Canvas::thumbnail(int maxW, int maxH) const {
  // 800x100 into 200x200 gives min(1, 0.25, 2) = 0.25, hence 200x25.
  double s = std::min({1.0, double(maxW) / width_, double(maxH) / height_});
  int w = std::max(1, int(std::lround(width_ * s)));
  int h = std::max(1, int(std::lround(height_ * s)));
  Canvas out(w, h);
  // The scale must precede the source, which is fixed to the transform in force when it is set.
  cairo_scale(out.cr(), s, s);
  cairo_set_source_surface(out.cr(), surface_, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(out.cr()), CAIRO_FILTER_GOOD);
  cairo_paint(out.cr());
  return out;
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Caps the radius so opposite corners cannot overlap: 100x40 with r = 30 uses 20.
  r = std::min({r, w / 2, h / 2});
  // Starts a separate piece, so no line is drawn from an earlier point; any existing path is kept.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // Drops only this function's reference; the context holds its own while the pattern is its
  // source.
  cairo_pattern_destroy(p);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
  // Slightly under half strength at mid-radius, so the glow drops faster near the centre.
  cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, alpha * 0.45);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
              double turnDeg) {
  cairo_new_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Vertices alternate outer and inner, 180/points degrees apart; -M_PI / 2 puts the first spike
    // at the top before turnDeg is added.
    double a = turnDeg * M_PI / 180 + M_PI * i / points - M_PI / 2;
    double r = (i % 2 == 0) ? rOuter : rInner;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void fillAndStroke(cairo_t* cr, Rgb fill, Rgb line, double lw, double fillAlpha) {
  setColor(cr, fill, fillAlpha);
  // Keeps the path for the stroke, which then covers the fill's edge by half of lw.
  cairo_fill_preserve(cr);
  setColor(cr, line);
  cairo_set_line_width(cr, lw);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

namespace {

// Cairo delivers the PNG in several chunks, so each is appended.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Un-premultiplied RGB rows of the canvas over black, as libjpeg wants them.
std::vector<uint8_t> rgbRows(const Canvas& canvas) {
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(canvas.surface());
  const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
  int stride = cairo_image_surface_get_stride(canvas.surface());
  std::vector<uint8_t> rgb(size_t(canvas.width()) * canvas.height() * 3);
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < canvas.width(); ++x) {
      // Half-transparent white is stored as 0x80808080 and comes out as grey 128, with no division
      // by alpha.
      uint32_t px = row[x];  // premultiplied over black is the colour itself
      uint8_t* o = &rgb[(size_t(y) * canvas.width() + x) * 3];
      o[0] = (px >> 16) & 0xff;
      o[1] = (px >> 8) & 0xff;
      o[2] = px & 0xff;
    }
  }
  return rgb;
}

}  // namespace

std::vector<uint8_t> encodePng(const Canvas& canvas) {
  std::vector<uint8_t> out;
  cairo_surface_write_to_png_stream(canvas.surface(), appendBytes, &out);
  return out;
}

std::vector<uint8_t> encodeJpeg(const Canvas& canvas) {
  std::vector<uint8_t> rgb = rgbRows(canvas);
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  // Given a null buffer, libjpeg allocates and grows its own, which the caller must free.
  jpeg_mem_dest(&info, &mem, &memSize);
  info.image_width = JDIMENSION(canvas.width());
  info.image_height = JDIMENSION(canvas.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs in_color_space already set, and must come before the quality call, whose tables it would
  // otherwise reset.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 92, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &rgb[size_t(info.next_scanline) * canvas.width() * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // The pointer and size are final only after jpeg_finish_compress, and the bytes must be copied
  // before the free.
  std::vector<uint8_t> out(mem, mem + memSize);
  jpeg_destroy_compress(&info);
  free(mem);
  return out;
}

}  // namespace assetgen
