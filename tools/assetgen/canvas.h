// canvas.h: the drawing surface every picture of the asset pack is painted on
// (a Cairo ARGB image), small path and colour helpers shared by the drawing
// routines, and the PNG / JPEG writers.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
  double r = 0, g = 0, b = 0;  // each 0..1
};

Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b
Rgb lighter(Rgb c, double t);     // towards white by t
Rgb darker(Rgb c, double t);      // towards black by t

// An owned ARGB32 Cairo surface with its context; starts fully transparent.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  Canvas(Canvas&& other) noexcept;
  Canvas& operator=(Canvas&& other) noexcept;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Copies a rectangle of this canvas into a new canvas of that size.
  Canvas crop(int x, int y, int w, int h) const;
  // A copy scaled uniformly to fit inside maxW x maxH (never enlarged).
  Canvas thumbnail(int maxW, int maxH) const;

 private:
  void release();

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void fillVertical(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom);
// A soft radial glow fading from `alpha` at the centre to nothing at radius r.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);
// A closed star outline with `points` spikes, ready to fill or stroke.
void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points,
              double turnDeg = 0);
// Fills the current path with `fill` and strokes it with `line` of width lw.
void fillAndStroke(cairo_t* cr, Rgb fill, Rgb line, double lw, double fillAlpha = 1.0);

// Encoded bytes of the canvas: PNG through Cairo's writer, JPEG (quality 92)
// through libjpeg over the canvas composited onto black. Both are
// deterministic for the same pixels.
std::vector<uint8_t> encodePng(const Canvas& canvas);
std::vector<uint8_t> encodeJpeg(const Canvas& canvas);

}  // namespace assetgen
