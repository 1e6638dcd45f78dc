// stages.cpp: the stage background tiles. The game scales a tile by
// W * 0.26 / 100 and lines five of them up edge to edge from 0.75 W, every
// other one mirrored, with its centre at 46 % of its own height. The camera
// keeps its target at 42.5 % across and 37.5 % up the window, the target
// going as far left as 0.32 H (a phone's 0.15 W) and as high as the street's
// top, 0.7 H. So the first tile must reach 0.28 W left of the origin and the
// tiles 1.0 W up on a 4:3 screen: an 840 x 420 tile is 2.18 W wide (from
// -0.34 W) and 1.09 W tall (to 1.05 W). The street is painted as on a
// 840 x 300 tile in the lowest 300 rows, the sky continuing above: the
// horizon sits at 42 % of that band, scenery above it, the walkable ground
// below. Mirrored neighbours meet in mirror image, so the seams always match.
#include "tools/assetgen/stages.h"

#include <cmath>
#include <vector>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/dice.h"
#include "tools/assetgen/pack.h"

namespace assetgen {
namespace {

constexpr double kHorizon = 0.42;

struct Theme {
  std::string name;
  Rgb skyTop, skyBottom, far, groundNear, groundFar;
};

const Theme& theme(int stage) {
  static const std::vector<Theme> themes = {
      {"Castle", hex(0x2a1850), hex(0xd07a60), hex(0x3a3050), hex(0x5a5a66), hex(0x8a8490)},
      {"Beach of Knights", hex(0x4a90e0), hex(0xbfe6ff), hex(0x2a70b0), hex(0xd8b070),
       hex(0xf0d8a0)},
      {"Ice Land", hex(0x7ab0e0), hex(0xe8f6ff), hex(0xc8dcf0), hex(0x9ac8e8), hex(0xe0f2ff)},
      {"Desert", hex(0xe07a30), hex(0xffd890), hex(0xc07840), hex(0xc08040), hex(0xe8b060)},
      {"Planet Greenak", hex(0x0a3020), hex(0x60d080), hex(0x1a6040), hex(0x2a7a30), hex(0x70b050)},
      {"Lava Road", hex(0x200808), hex(0xa02a10), hex(0x301010), hex(0x2a2222), hex(0x4a3a36)},
      {"Beach Side", hex(0x30a0f0), hex(0xfff0c0), hex(0x1a88c0), hex(0xa07040), hex(0xc89060)},
  };
  return themes[size_t(stage - 1)];
}

// A ridge line across the tile: a random walk of `steps` points between yLo
// and yHi, closed down to the horizon.
void ridge(cairo_t* cr, double w, double h, double yLo, double yHi, int steps, Rgb c, Dice& rng) {
  cairo_move_to(cr, 0, h * kHorizon);
  for (int i = 0; i <= steps; ++i) {
    cairo_line_to(cr, w * i / steps, h * (yLo + (yHi - yLo) * rng.unit()));
  }
  cairo_line_to(cr, w, h * kHorizon);
  cairo_close_path(cr);
  setColor(cr, c);
  cairo_fill(cr);
}

void ground(cairo_t* cr, double w, double h, const Theme& t) {
  fillVertical(cr, 0, h * kHorizon, w, h * (1 - kHorizon), t.groundFar, t.groundNear);
  // Receding lines give the street its depth.
  for (int i = 1; i < 8; ++i) {
    double u = i / 8.0, y = h * (kHorizon + (1 - kHorizon) * u * u);
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
    setColor(cr, darker(t.groundNear, 0.25), 0.25);
    cairo_set_line_width(cr, 1 + 2 * u);
    cairo_stroke(cr);
  }
}

// Small light and dark flecks so the ground does not look flat.
void speckle(cairo_t* cr, double w, double h, const Theme& t, Dice& rng) {
  for (int i = 0; i < 160; ++i) {
    double u = rng.unit(), y = h * (kHorizon + (1 - kHorizon) * u);
    double r = 0.6 + 2.4 * u;  // nearer flecks are larger
    cairo_save(cr);
    cairo_translate(cr, w * rng.unit(), y);
    cairo_scale(cr, 1.8, 0.7);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, i % 2 ? lighter(t.groundFar, 0.3) : darker(t.groundNear, 0.3), 0.35);
    cairo_fill(cr);
  }
}

void castle(cairo_t* cr, double w, double h, Dice& rng) {
  Rgb stone = hex(0x2a2238);
  double base = h * kHorizon;
  cairo_rectangle(cr, w * 0.1, base - h * 0.08, w * 0.8, h * 0.08);
  for (double x : {0.12, 0.4, 0.78}) {
    double th = h * (0.12 + 0.03 * rng.unit());
    cairo_rectangle(cr, w * x, base - th, w * 0.1, th);
    cairo_move_to(cr, w * (x - 0.01), base - th);  // pointed roof
    cairo_line_to(cr, w * (x + 0.05), base - th - h * 0.05);
    cairo_line_to(cr, w * (x + 0.11), base - th);
  }
  setColor(cr, stone);
  cairo_fill(cr);
  for (int i = 0; i < 16; ++i) {  // battlements
    cairo_rectangle(cr, w * (0.1 + 0.05 * i), base - h * 0.1, w * 0.025, h * 0.02);
  }
  cairo_fill(cr);
  for (double x : {0.15, 0.43, 0.81}) {  // lit windows
    cairo_rectangle(cr, w * x, base - h * 0.11, w * 0.02, h * 0.03);
  }
  setColor(cr, hex(0xffc050));
  cairo_fill(cr);
}

void beachOfKnights(cairo_t* cr, double w, double h, Dice& rng) {
  fillVertical(cr, 0, h * 0.36, w, h * 0.06, hex(0x2a70b0), hex(0x5aa0d0));
  for (int i = 0; i < 4; ++i) {  // banners on poles
    double x = w * (0.12 + 0.25 * i + 0.05 * rng.unit()), top = h * 0.26;
    cairo_rectangle(cr, x, top, w * 0.008, h * kHorizon - top + h * 0.02);
    setColor(cr, hex(0x4a3020));
    cairo_fill(cr);
    cairo_move_to(cr, x + w * 0.008, top);
    cairo_line_to(cr, x + w * 0.07, top + h * 0.03);
    cairo_line_to(cr, x + w * 0.008, top + h * 0.07);
    setColor(cr, i % 2 ? hex(0xd02020) : hex(0x2040c0));
    cairo_fill(cr);
  }
}

void iceLand(cairo_t* cr, double w, double h, Dice& rng) {
  ridge(cr, w, h, 0.24, 0.33, 9, hex(0xb0c8e8), rng);
  ridge(cr, w, h, 0.31, 0.38, 14, hex(0xf4faff), rng);
  for (int i = 0; i < 10; ++i) {  // cracks in the ice floor
    double x = w * rng.unit(), y = h * (0.5 + 0.45 * rng.unit());
    cairo_move_to(cr, x, y);
    cairo_rel_line_to(cr, w * 0.04, h * 0.01);
    cairo_rel_line_to(cr, w * 0.03, -h * 0.02);
  }
  setColor(cr, hex(0x6a9ac8), 0.7);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void cactus(cairo_t* cr, double x, double base, double s) {
  roundedRect(cr, x - s * 0.08, base - s, s * 0.16, s, s * 0.08);
  roundedRect(cr, x - s * 0.3, base - s * 0.7, s * 0.12, s * 0.35, s * 0.06);
  roundedRect(cr, x + s * 0.18, base - s * 0.8, s * 0.12, s * 0.4, s * 0.06);
  cairo_rectangle(cr, x - s * 0.3, base - s * 0.4, s * 0.3, s * 0.08);
  cairo_rectangle(cr, x, base - s * 0.45, s * 0.3, s * 0.08);
  setColor(cr, hex(0x3a7a30));
  cairo_fill(cr);
}

void desert(cairo_t* cr, double w, double h, Dice& rng) {
  glow(cr, w * 0.7, h * 0.3, h * 0.1, hex(0xfff0a0), 1.0);
  ridge(cr, w, h, 0.3, 0.38, 5, hex(0xd09050), rng);
  cactus(cr, w * 0.2, h * 0.44, h * 0.12);
  cactus(cr, w * 0.82, h * 0.43, h * 0.09);
}

void greenak(cairo_t* cr, double w, double h, Dice& rng) {
  for (int i = 0; i < 40; ++i) {  // stars
    cairo_new_sub_path(cr);
    cairo_arc(cr, w * rng.unit(), h * 0.38 * rng.unit(), 0.8, 0, 2 * M_PI);
  }
  setColor(cr, {1, 1, 1}, 0.8);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.3, h * 0.3, h * 0.05, 0, 2 * M_PI);  // ringed planet
  setColor(cr, hex(0xc0f0a0));
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, w * 0.3, h * 0.3);
  cairo_scale(cr, 1, 0.3);
  cairo_arc(cr, 0, 0, h * 0.09, 0, 2 * M_PI);
  cairo_restore(cr);
  setColor(cr, hex(0xe0ffc0), 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  ridge(cr, w, h, 0.34, 0.4, 7, hex(0x1a5a30), rng);
  for (int i = 0; i < 6; ++i) {  // craters
    double x = w * rng.unit(), y = h * (0.5 + 0.4 * rng.unit());
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, 0.35);
    cairo_arc(cr, 0, 0, h * 0.05, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, hex(0x1a4a20), 0.6);
    cairo_fill(cr);
  }
}

void lavaRoad(cairo_t* cr, double w, double h, Dice& rng) {
  cairo_move_to(cr, w * 0.3, h * kHorizon);  // volcano
  cairo_line_to(cr, w * 0.47, h * 0.25);
  cairo_line_to(cr, w * 0.55, h * 0.25);
  cairo_line_to(cr, w * 0.75, h * kHorizon);
  setColor(cr, hex(0x1a0a0a));
  cairo_fill(cr);
  glow(cr, w * 0.51, h * 0.25, h * 0.08, hex(0xff6020), 0.9);
  for (int i = 0; i < 9; ++i) {  // glowing cracks in the road
    double x = w * rng.unit(), y = h * (0.48 + 0.48 * rng.unit());
    cairo_move_to(cr, x, y);
    cairo_rel_line_to(cr, w * 0.05, h * 0.015);
    cairo_rel_line_to(cr, w * 0.04, -h * 0.02);
    cairo_rel_line_to(cr, w * 0.03, h * 0.01);
  }
  setColor(cr, hex(0xff7020));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void palm(cairo_t* cr, double x, double base, double s) {
  cairo_move_to(cr, x, base);
  cairo_curve_to(cr, x + s * 0.1, base - s * 0.5, x + s * 0.05, base - s * 0.8, x + s * 0.15,
                 base - s);
  setColor(cr, hex(0x6a4020));
  cairo_set_line_width(cr, s * 0.06);
  cairo_stroke(cr);
  for (int i = 0; i < 6; ++i) {
    double a = M_PI * (1.1 + 0.16 * i);
    cairo_move_to(cr, x + s * 0.15, base - s);
    cairo_rel_curve_to(cr, std::cos(a) * s * 0.2, std::sin(a) * s * 0.2 - s * 0.1,
                       std::cos(a) * s * 0.35, std::sin(a) * s * 0.3, std::cos(a) * s * 0.4,
                       std::sin(a) * s * 0.25 + s * 0.1);
  }
  setColor(cr, hex(0x2a8a30));
  cairo_set_line_width(cr, s * 0.05);
  cairo_stroke(cr);
}

void beachSide(cairo_t* cr, double w, double h, Dice&) {
  fillVertical(cr, 0, h * 0.34, w, h * 0.08, hex(0x1a88c0), hex(0x60c0e0));
  palm(cr, w * 0.15, h * 0.45, h * 0.22);
  palm(cr, w * 0.7, h * 0.44, h * 0.19);
  for (int i = 0; i < 16; ++i) {  // boardwalk planks
    double x = w * i / 16.0;
    cairo_move_to(cr, x, h * 0.5);
    cairo_line_to(cr, x, h);
  }
  setColor(cr, hex(0x6a4020), 0.5);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

}  // namespace

const std::string& stageName(int stage) {
  return theme(stage).name;
}

void paintStage(cairo_t* cr, int stage, double w, double h) {
  const Theme& t = theme(stage);
  Dice rng(uint64_t(stage) * 7919);
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  fillVertical(cr, 0, 0, w, h * kHorizon, t.skyTop, t.skyBottom);
  ridge(cr, w, h, 0.32, 0.4, 6, t.far, rng);
  ground(cr, w, h, t);
  speckle(cr, w, h, t, rng);
  using Painter = void (*)(cairo_t*, double, double, Dice&);
  const Painter painters[] = {castle,  beachOfKnights, iceLand,  desert,
                              greenak, lavaRoad,       beachSide};
  painters[stage - 1](cr, w, h, rng);
  cairo_restore(cr);
}

void addStageTiles(Catalog& catalog) {
  // Stage 1 plays on back02 and stage 2 on back01; the rest match by number.
  const int tileOfStage[] = {2, 1, 3, 4, 5, 6, 7};
  for (int stage = 1; stage <= kStageCount; ++stage) {
    std::string path = "images/backscape/back0" + std::to_string(tileOfStage[stage - 1]) + ".jpg";
    catalog.add("picture", path, [stage](Pack& pack, const std::string& p) {
      constexpr int kWidth = 840, kSky = 120, kStreet = 300;
      Canvas c(kWidth, kSky + kStreet);
      setColor(c.cr(), theme(stage).skyTop);
      cairo_paint(c.cr());
      cairo_translate(c.cr(), 0, kSky);
      paintStage(c.cr(), stage, kWidth, kStreet);
      return pack.writePicture(p, c);
    });
  }
}

}  // namespace assetgen
