// scenery.cpp: menu and help backdrops, stage thumbnails and lock, logos and
// splash pictures, and the street props (barrier, burning drums, cannon,
// shadow). Sizes come from the scales the screens apply:
// - storyBack0 and question are scaled by W * 0.00065, so 1540 px span the
//   screen width; 1200 px cover a 4:3 height (1154 px), while a tall phone
//   shows only the middle 710 rows: the help page keeps its text there.
// - rays is sized to 1.25 W square and spun, so any square will do: 800 px.
// - stage thumbnails are scaled by H * 0.0013 and set W / 5 apart: 220 px
//   wide leaves a gap between neighbours at 16:9.
// - the title is scaled by H / 500: 420 px reach 600 px at 720 lines.
// - drums are scaled by H * 0.06 / 100: 160 x 220 stand 95 px tall at 720
//   lines, about half a fighter; the cannon (H * 0.1 / 100) 160 x 130 about
//   115 px wide.
#include <cmath>
#include <string>

#include "tools/assetgen/dice.h"
#include "tools/assetgen/figure.h"
#include "tools/assetgen/pack.h"
#include "tools/assetgen/poses.h"
#include "tools/assetgen/stages.h"
#include "tools/assetgen/text.h"
#include "tools/assetgen/widgets.h"

namespace assetgen {
namespace {

const Rgb kInk = hex(0x14141c);

TextStyle outlined(double size, Rgb fill, double maxWidth = 0) {
  TextStyle st;
  st.size = size;
  st.fill = fill;
  st.outline = kInk;
  st.outlineWidth = std::max(1.5, size * 0.07);
  st.maxWidth = maxWidth;
  return st;
}

// Sunburst rays from (cx, cy) alternating two colours.
void rays(cairo_t* cr, double cx, double cy, double r, int count, Rgb a, Rgb b) {
  for (int i = 0; i < count; ++i) {
    double a0 = 2 * M_PI * i / count, a1 = 2 * M_PI * (i + 1) / count;
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, a0, a1);
    cairo_close_path(cr);
    setColor(cr, i % 2 ? a : b);
    cairo_fill(cr);
  }
}

// Two fighters squaring up on a hill at dusk: the main menu backdrop.
void menuBackdrop(cairo_t* cr, int w, int h) {
  fillVertical(cr, 0, 0, w, h, hex(0x1a1040), hex(0xff9050));
  cairo_push_group(cr);
  rays(cr, w * 0.5, h * 0.62, w, 36, hex(0xffd080), hex(0xff7040));
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.25);
  glow(cr, w * 0.5, h * 0.62, h * 0.35, hex(0xfff0b0), 1.0);
  Dice rng(12345);
  cairo_move_to(cr, 0, h);
  for (int i = 0; i <= 24; ++i) cairo_line_to(cr, w * i / 24.0, h * (0.66 + 0.08 * rng.unit()));
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  setColor(cr, hex(0x2a1028));
  cairo_fill(cr);
  FighterStyle left = styleOf("ryu"), right = styleOf("ryuevil");
  Pose guard = fighterPose("idle", 1);
  drawFigure(cr, w * 0.16, h * 0.36, h * 0.36, h * 0.45, left, guard);
  cairo_save(cr);
  cairo_translate(cr, w * 0.84, 0);
  cairo_scale(cr, -1, 1);
  drawFigure(cr, 0, h * 0.36, h * 0.36, h * 0.45, right, guard);
  cairo_restore(cr);
}

void keyLine(cairo_t* cr, double x, double y, double w, const std::string& keys,
             const std::string& action) {
  TextStyle k = outlined(30, hex(0xffd040), w * 0.45);
  TextStyle a = outlined(30, {1, 1, 1}, w * 0.5);
  drawText(cr, keys, x + w * 0.24, y, k);
  drawText(cr, action, x + w * 0.74, y, a);
}

void controlColumn(cairo_t* cr, double x, double y, double w, const std::string& title,
                   const std::vector<std::pair<std::string, std::string>>& rows) {
  roundedRect(cr, x, y, w, 60 + rows.size() * 46.0, 24);
  fillAndStroke(cr, hex(0x101830), hex(0xffd040), 4, 0.75);
  drawText(cr, title, x + w / 2, y + 32, outlined(36, hex(0x80d0ff), w * 0.9));
  for (size_t i = 0; i < rows.size(); ++i) {
    keyLine(cr, x, y + 84 + i * 46.0, w, rows[i].first, rows[i].second);
  }
}

// The help screen: the keyboard controls of both players, the general keys
// and the touch buttons of a one-player fight.
// Game controllers, two lines under the keys: the first pad plays player 1,
// the second player 2, each pressing that player's keys. Letters as large as
// the touch labels', so they read on a 4:3 screen too.
void padLayout(cairo_t* cr, int w, double y) {
  const auto style = outlined(34, hex(0x80d0ff), w * 0.94);
  drawText(cr, "PADS: d-pad or left stick move  -  A punch  -  B kick", w / 2.0, y, style);
  drawText(cr, "X power  -  Y jump  -  START pause  -  BACK orders", w / 2.0, y + 40, style);
}

void helpContent(cairo_t* cr, int w) {
  drawText(cr, "HOW TO PLAY", w / 2.0, 70, outlined(72, hex(0xffd040)));
  controlColumn(cr, 40, 130, 470, "PLAYER 1",
                {{"A / D", "walk left / right"},
                 {"W / S", "move up / down"},
                 {"V", "punch"},
                 {"B", "kick"},
                 {"N", "jump"},
                 {"SPACE", "power"}});
  controlColumn(
      cr, 535, 130, 470, "PLAYER 2",
      {{"ARROWS", "move"}, {"P", "punch"}, {"L", "kick"}, {"FULL STOP", "jump"}, {"K", "power"}});
  controlColumn(cr, 1030, 130, 470, "ANY TIME",
                {{"CTRL", "team orders"},
                 {"1 - 5", "give an order"},
                 {"ESC / R", "pause"},
                 {"B", "back (paused)"},
                 {"F / G", "fight back / quit"},
                 {"SPACE", "next stage (won)"}});
  drawText(cr, "TOUCH", w / 2.0, 540, outlined(40, hex(0x80d0ff)));
  const std::pair<Icon, const char*> touch[] = {
      {Icon::Left, "left"},   {Icon::Right, "right"}, {Icon::Up, "up"},     {Icon::Down, "down"},
      {Icon::Fist, "punch"},  {Icon::Foot, "kick"},   {Icon::Jump, "jump"}, {Icon::Power, "power"},
      {Icon::Pause, "pause"}, {Icon::Team, "orders"}};
  for (int i = 0; i < 10; ++i) {
    double cx = w * (0.14 + 0.08 * i), cy = 640;
    roundFace(cr, cx, cy, 48, i < 4 ? hex(0x3a7ad8) : hex(0xe03a2a), false);
    drawIcon(cr, touch[i].first, cx, cy, 50);
    drawText(cr, touch[i].second, cx, cy + 78, outlined(26, {1, 1, 1}));
  }
  drawText(cr, "Fill the blue bar with hits, then unleash your power!", w / 2.0, 776,
           outlined(34, hex(0xffd040)));
  padLayout(cr, w, 820);
}

// The page as laid out for 1540 x 870, shrunk into the middle band a tall
// phone shows (and clear of the pulsing close button in the bottom-left corner).
void helpScreen(cairo_t* cr, int w, int h) {
  fillVertical(cr, 0, 0, w, h, hex(0x101a3a), hex(0x3a1a4a));
  constexpr double kLaidOutWidth = 1540, kLaidOutHeight = 870, kShrink = 0.8;
  cairo_save(cr);
  cairo_translate(cr, (w - kLaidOutWidth * kShrink) / 2, (h - kLaidOutHeight * kShrink) / 2);
  cairo_scale(cr, kShrink, kShrink);
  helpContent(cr, int(kLaidOutWidth));
  cairo_restore(cr);
}

void thumbnail(cairo_t* cr, int w, int h, int stage) {
  roundedRect(cr, 4, 4, w - 8, h - 8, 16);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  // The walkable middle of the tile makes the best picture of the stage.
  cairo_save(cr);
  cairo_translate(cr, 0, -h * 0.3);
  paintStage(cr, stage, w, h * 1.6);
  cairo_restore(cr);
  cairo_restore(cr);
  setColor(cr, hex(0xe0e0f0));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  drawText(cr, "STAGE " + std::to_string(stage), w / 2.0, h * 0.2, outlined(h * 0.17, {1, 1, 1}));
  drawText(cr, stageName(stage), w / 2.0, h * 0.82, outlined(h * 0.13, hex(0xffd040), w * 0.9));
}

void padlock(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - s * 0.1, s * 0.22, M_PI, 2 * M_PI);
  setColor(cr, hex(0xc0c0c8));
  cairo_set_line_width(cr, s * 0.09);
  cairo_stroke(cr);
  roundedRect(cr, cx - s * 0.32, cy - s * 0.1, s * 0.64, s * 0.5, s * 0.08);
  fillAndStroke(cr, hex(0xe0b030), kInk, s * 0.04);
  cairo_arc(cr, cx, cy + s * 0.1, s * 0.07, 0, 2 * M_PI);
  setColor(cr, kInk);
  cairo_fill(cr);
}

// The stage frames stand W / 5 apart at H * 0.0013: 220 px come to 220 on a
// 4:3 screen, 205 apart, so each frame keeps clear sides (88 % drawn).
constexpr int kFrameW = 220, kFrameH = 150, kFrameSide = 13;

void inFrameBox(cairo_t* cr, void (*draw)(cairo_t*, int, int, int), int stage) {
  cairo_save(cr);
  cairo_translate(cr, kFrameSide, 0);
  draw(cr, kFrameW - 2 * kFrameSide, kFrameH, stage);
  cairo_restore(cr);
}

void pressedFrame(cairo_t* cr, int w, int h, int) {
  glow(cr, w / 2.0, h / 2.0, w * 0.5, hex(0xffd040), 0.8);
  roundedRect(cr, 6, 6, w - 12, h - 12, 16);
  fillAndStroke(cr, hex(0x402010), hex(0xffd040), 8, 0.6);
  drawText(cr, "FIGHT!", w / 2.0, h / 2.0, outlined(h * 0.3, hex(0xffd040)));
}

// Dims the stage's frame under it only lightly, so its number and name
// still read beside the padlock.
void lockedFrame(cairo_t* cr, int w, int h, int) {
  roundedRect(cr, 4, 4, w - 8, h - 8, 16);
  fillAndStroke(cr, hex(0x080810), hex(0x505060), 6, 0.3);
  padlock(cr, w / 2.0, h * 0.45, h * 0.55);
}

void addStageScreens(Catalog& c) {
  for (int stage = 1; stage <= kStageCount; ++stage) {
    addDrawn(c, "images/backscape/frame" + std::to_string(stage) + ".png", kFrameW, kFrameH,
             [stage](cairo_t* cr, int, int) { inFrameBox(cr, thumbnail, stage); });
  }
  addDrawn(c, "images/backscape/frame.png", kFrameW, kFrameH,
           [](cairo_t* cr, int, int) { inFrameBox(cr, pressedFrame, 0); });
  addDrawn(c, "images/backscape/frameLock.png", kFrameW, kFrameH,
           [](cairo_t* cr, int, int) { inFrameBox(cr, lockedFrame, 0); });
  c.add("picture", "images/backscape/storyBack0.jpg", [](Pack& pack, const std::string& p) {
    // The 16:9 backdrop, with sky above and ground below for taller screens
    // (its rays reach into the sky; the ground below stays plain).
    constexpr int kW = 1540, kH = 1200, kLaidOut = 870, kTop = (kH - kLaidOut) / 2;
    Canvas cv(kW, kH);
    setColor(cv.cr(), hex(0x1a1040));
    cairo_paint(cv.cr());
    cairo_save(cv.cr());
    cairo_translate(cv.cr(), 0, kTop);
    menuBackdrop(cv.cr(), kW, kLaidOut);
    cairo_restore(cv.cr());
    cairo_rectangle(cv.cr(), 0, kTop + kLaidOut, kW, kH - kTop - kLaidOut);
    setColor(cv.cr(), hex(0x2a1028));
    cairo_fill(cv.cr());
    return pack.writePicture(p, cv);
  });
  c.add("picture", "images/backscape/question.jpg", [](Pack& pack, const std::string& p) {
    Canvas cv(1540, 1200);
    helpScreen(cv.cr(), cv.width(), cv.height());
    return pack.writePicture(p, cv);
  });
  c.add("picture", "images/backscape/rays.jpg", [](Pack& pack, const std::string& p) {
    Canvas cv(800, 800);
    rays(cv.cr(), 400, 400, 600, 24, hex(0x1a2a80), hex(0x3050c0));
    glow(cv.cr(), 400, 400, 300, hex(0x80c0ff), 0.8);
    return pack.writePicture(p, cv);
  });
}

// Flame-coloured letters with a heavy outline.
void fieryWord(cairo_t* cr, int w, int h, const std::string& word, double size) {
  selectFont(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, word.c_str(), &e);
  double scale = std::min(1.0, w * 0.92 / e.width);
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, h / 2.0);
  cairo_scale(cr, scale, scale);
  cairo_move_to(cr, -e.width / 2 - e.x_bearing, -e.height / 2 - e.y_bearing);
  cairo_text_path(cr, word.c_str());
  cairo_restore(cr);
  setColor(cr, kInk);
  cairo_set_line_width(cr, size * 0.12);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, h * 0.2, 0, h * 0.8);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.95, 0.5);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 1, 0.6, 0.1);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.8, 0.1, 0.05);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void addLogos(Catalog& c) {
  // Shown at H/500 in the top-left corner, where the quit button (0.06 H,
  // 30 px at this scale) also sits: the word starts right of it. The start
  // button's left edge is 0.5 W - 0.25 H away, 208 px at 4:3, so the name
  // stands in two lines.
  addDrawn(c, "images/backscape/zorvanename.png", 200, 150, [](cairo_t* cr, int w, int h) {
    constexpr int kQuitMargin = 36;
    cairo_translate(cr, kQuitMargin, 0);
    const int lineW = w - kQuitMargin - 4, lineH = h / 2;
    fieryWord(cr, lineW, lineH, "ZOR", lineH * 0.9);
    cairo_translate(cr, 0, lineH);
    fieryWord(cr, lineW, lineH, "VANE", lineH * 0.9);
  });
  // The studio splash: an emblem and the studio's name on a dark field.
  addDrawn(c, "images/vantori.png", 960, 540, [](cairo_t* cr, int w, int h) {
    fillVertical(cr, 0, 0, w, h, hex(0x0a0a14), hex(0x1a1a30));
    glow(cr, w / 2.0, h * 0.4, h * 0.35, hex(0x4060ff), 0.6);
    cairo_move_to(cr, w * 0.42, h * 0.22);
    cairo_line_to(cr, w * 0.5, h * 0.58);
    cairo_line_to(cr, w * 0.58, h * 0.22);
    setColor(cr, hex(0xe0e8ff));
    cairo_set_line_width(cr, h * 0.05);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
    drawText(cr, "VANTORI", w / 2.0, h * 0.75, outlined(h * 0.12, hex(0xe0e8ff)));
  });
  addDrawn(c, "images/menu/quellbytelogo.png", 450, 400, [](cairo_t* cr, int w, int h) {
    drawText(cr, "QUELLBYTE", w / 2.0, h * 0.84, outlined(h * 0.14, hex(0x60f0c0), w * 0.95));
    drawText(cr, "games", w / 2.0, h * 0.95, outlined(h * 0.07, {1, 1, 1}));
  });
  addDrawn(c, "images/menu/quellbytelogoball.png", 256, 256, [](cairo_t* cr, int w, int) {
    double r = w / 2.0;
    cairo_pattern_t* p = cairo_pattern_create_radial(r * 0.7, r * 0.6, r * 0.1, r, r, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.7, 1, 0.9);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.05, 0.4, 0.35);
    cairo_arc(cr, r, r, r - 4, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    drawText(cr, "Q", r, r, outlined(w * 0.6, {1, 1, 1}));
  });
}

void drum(cairo_t* cr, int w, int h, Rgb body) {
  double top = h * 0.18;
  roundedRect(cr, w * 0.12, top, w * 0.76, h * 0.8, w * 0.08);
  cairo_pattern_t* p = cairo_pattern_create_linear(w * 0.12, 0, w * 0.88, 0);
  Rgb l = lighter(body, 0.3), d = darker(body, 0.5);
  cairo_pattern_add_color_stop_rgb(p, 0, d.r, d.g, d.b);
  cairo_pattern_add_color_stop_rgb(p, 0.35, l.r, l.g, l.b);
  cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  setColor(cr, kInk);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  for (double y : {0.38, 0.62, 0.86}) {  // rims
    cairo_move_to(cr, w * 0.12, h * y);
    cairo_line_to(cr, w * 0.88, h * y);
  }
  cairo_stroke(cr);
  cairo_save(cr);  // the burning mouth, lit from inside
  cairo_translate(cr, w / 2.0, top + 4);
  cairo_scale(cr, 1, 0.22);
  cairo_arc(cr, 0, 0, w * 0.38, 0, 2 * M_PI);
  cairo_restore(cr);
  fillAndStroke(cr, hex(0xff8020), kInk, 4);
  glow(cr, w / 2.0, top, w * 0.45, hex(0xffa040), 0.7);
}

// The level barrier: a red and white striped post, resized to 0.04 W x 0.6 H.
void barrier(cairo_t* cr, int w, int h) {
  auto post = [&] { roundedRect(cr, w * 0.15, 3, w * 0.7, h - 6, w * 0.2); };
  post();
  setColor(cr, hex(0xf0f0f0));
  cairo_fill(cr);
  cairo_save(cr);
  post();
  cairo_clip(cr);
  for (int i = -2; i < h / 28 + 2; ++i) {
    cairo_move_to(cr, 0, i * 28.0);
    cairo_line_to(cr, w, i * 28.0 + 20);
    cairo_line_to(cr, w, i * 28.0 + 34);
    cairo_line_to(cr, 0, i * 28.0 + 14);
    cairo_close_path(cr);
  }
  setColor(cr, hex(0xd82020));
  cairo_fill(cr);
  cairo_restore(cr);
  post();
  setColor(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void addProps(Catalog& c) {
  const std::pair<const char*, uint32_t> drums[] = {{"images/backscape/drum01.png", 0xa03a20},
                                                    {"images/backscape/drum02.png", 0x2a5aa0},
                                                    {"images/backscape/drum03.png", 0x3a7a3a}};
  for (const auto& [path, colour] : drums) {
    Rgb body = hex(colour);
    addDrawn(c, path, 160, 220, [body](cairo_t* cr, int w, int h) { drum(cr, w, h, body); });
  }
  // The level barrier: a glowing striped post, resized to 0.04 W x 0.6 H.
  addDrawn(c, "images/backscape/block.png", 48, 400, barrier);
  addDrawn(c, "images/backscape/shadow.png", 128, 32, [](cairo_t* cr, int w, int h) {
    cairo_save(cr);
    cairo_scale(cr, 1, double(h) / w);
    glow(cr, w / 2.0, w / 2.0, w / 2.0, {0, 0, 0}, 0.6);
    cairo_restore(cr);
  });
  // A mortar on wheels, barrel up, so it reads the same facing either way.
  addDrawn(c, "newPowerParticles/cannon.png", 160, 130, [](cairo_t* cr, int w, int h) {
    cairo_save(cr);
    cairo_translate(cr, w * 0.5, h * 0.62);
    cairo_rotate(cr, -0.25);
    roundedRect(cr, -w * 0.14, -h * 0.55, w * 0.28, h * 0.62, w * 0.05);
    cairo_restore(cr);
    fillAndStroke(cr, hex(0x3a3a44), kInk, 4);
    for (double x : {0.3, 0.7}) {
      cairo_new_path(cr);
      cairo_arc(cr, w * x, h * 0.8, h * 0.16, 0, 2 * M_PI);
      fillAndStroke(cr, hex(0x7a4a20), kInk, 4);
    }
    cairo_rectangle(cr, w * 0.2, h * 0.66, w * 0.6, h * 0.08);
    fillAndStroke(cr, hex(0x5a3a18), kInk, 3);
  });
  addDrawn(c, "newPowerParticles/cannonBall.png", 32, 32, [](cairo_t* cr, int w, int) {
    cairo_pattern_t* p =
        cairo_pattern_create_radial(w * 0.35, w * 0.35, 1, w / 2.0, w / 2.0, w / 2.0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.6, 0.6, 0.65);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.05, 0.05, 0.08);
    cairo_arc(cr, w / 2.0, w / 2.0, w / 2.0 - 1, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  });
}

}  // namespace

void addScenery(Catalog& catalog) {
  addStageScreens(catalog);
  addLogos(catalog);
  addProps(catalog);
}

}  // namespace assetgen
