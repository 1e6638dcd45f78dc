// widgets.cpp: button faces, icons and speech bubbles drawn with Cairo.
#include "tools/assetgen/widgets.h"

#include <cmath>

#include "tools/assetgen/text.h"

namespace assetgen {
namespace {

// Buttons, icons and speech bubbles are built as Cairo paths and painted straight onto the
// caller's context. drawIcon dispatches to small helpers that take a centre and a size s and give
// their coordinates as fractions of s, so an icon scales as a whole; the helpers share inkFill for
// the white face and dark edge. buttonFace and roundFace paint backgrounds, and wordButton puts a
// word on the former. addDrawn registers a drawing with the catalog, which paints it on a new
// Canvas when called back. Later shapes cover earlier ones, so the order of calls matters.
const Rgb kEdge = hex(0x14141c);

// Fills the current path with white and a dark edge of width lw.
void inkFill(cairo_t* cr, double lw) {
  fillAndStroke(cr, {1, 1, 1}, kEdge, lw);
}

// The points describe an arrow to the right. With y growing downwards, positive angles turn
// clockwise, so 90 points down and -90 up.
void arrow(cairo_t* cr, double cx, double cy, double s, double turnDeg) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, turnDeg * M_PI / 180);
  const double pts[][2] = {{0.45, 0},     {0, -0.4}, {0, -0.16}, {-0.42, -0.16},
                           {-0.42, 0.16}, {0, 0.16}, {0, 0.4}};
  cairo_new_path(cr);
  // On an empty path the first cairo_line_to acts as a move, so no separate starting point is
  // needed.
  for (const auto& p : pts) cairo_line_to(cr, p[0] * s, p[1] * s);
  cairo_close_path(cr);
  // The path is not part of the saved state, so the turned outline survives the restore and is
  // inked afterwards.
  cairo_restore(cr);
  inkFill(cr, s * 0.05);
}

void fist(cairo_t* cr, double cx, double cy, double s) {
  roundedRect(cr, cx - s * 0.32, cy - s * 0.3, s * 0.6, s * 0.5, s * 0.14);
  inkFill(cr, s * 0.05);
  for (int i = 0; i < 3; ++i) {  // finger creases
    // Three creases split the 0.5 s tall hand into four fingers of 0.125 s.
    double y = cy - s * 0.3 + s * 0.125 * (i + 1);
    cairo_move_to(cr, cx + s * 0.06, y);
    cairo_line_to(cr, cx + s * 0.28, y);
  }
  setColor(cr, kEdge);
  cairo_set_line_width(cr, s * 0.04);
  cairo_stroke(cr);
  // The wrist is painted last and starts 0.02 s above the hand's lower edge, so the two overlap
  // without a gap.
  roundedRect(cr, cx - s * 0.2, cy + s * 0.18, s * 0.34, s * 0.2, s * 0.05);  // wrist
  inkFill(cr, s * 0.05);
}

void foot(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.2, cy - s * 0.42);
  cairo_line_to(cr, cx + s * 0.02, cy - s * 0.42);
  cairo_line_to(cr, cx + s * 0.04, cy + s * 0.05);
  cairo_curve_to(cr, cx + s * 0.3, cy + s * 0.08, cx + s * 0.45, cy + s * 0.18, cx + s * 0.42,
                 cy + s * 0.34);
  cairo_line_to(cr, cx - s * 0.24, cy + s * 0.34);
  cairo_close_path(cr);
  inkFill(cr, s * 0.05);
}

// The left half mirrors the right with its control points in reverse order, so a change to one
// side needs the same change on the other.
void shield(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - s * 0.42);
  cairo_curve_to(cr, cx + s * 0.2, cy - s * 0.3, cx + s * 0.35, cy - s * 0.32, cx + s * 0.38,
                 cy - s * 0.3);
  cairo_curve_to(cr, cx + s * 0.38, cy + s * 0.1, cx + s * 0.2, cy + s * 0.32, cx, cy + s * 0.44);
  cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.32, cx - s * 0.38, cy + s * 0.1, cx - s * 0.38,
                 cy - s * 0.3);
  cairo_curve_to(cr, cx - s * 0.35, cy - s * 0.32, cx - s * 0.2, cy - s * 0.3, cx, cy - s * 0.42);
  inkFill(cr, s * 0.05);
}

void star(cairo_t* cr, double cx, double cy, double s, int points, double inner) {
  // inner is a fraction of the outer radius: with s = 100 and inner 0.45 the radii are 46 and
  // 20.7.
  starPath(cr, cx, cy, s * 0.46, s * 0.46 * inner, points);
  inkFill(cr, s * 0.05);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.38);
  cairo_curve_to(cr, cx - s * 0.55, cy, cx - s * 0.3, cy - s * 0.48, cx, cy - s * 0.18);
  cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.48, cx + s * 0.55, cy, cx, cy + s * 0.38);
  inkFill(cr, s * 0.05);
}

void skull(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - s * 0.08, s * 0.34, 0, 2 * M_PI);
  inkFill(cr, s * 0.05);
  // The head reaches 0.26 s below the centre and the jaw starts at 0.12 s, so the jaw covers the
  // bottom of the circle.
  roundedRect(cr, cx - s * 0.18, cy + s * 0.12, s * 0.36, s * 0.24, s * 0.05);
  inkFill(cr, s * 0.05);
  setColor(cr, kEdge);
  for (double dx : {-0.14, 0.14}) {
    cairo_arc(cr, cx + dx * s, cy - s * 0.1, s * 0.09, 0, 2 * M_PI);
    // Filling inside the loop empties the path; otherwise cairo_arc would join the second eye to
    // the first with a line.
    cairo_fill(cr);
  }
}

void team(cairo_t* cr, double cx, double cy, double s) {
  for (double dx : {-0.2, 0.2}) {
    cairo_new_path(cr);
    cairo_arc(cr, cx + dx * s, cy - s * 0.18, s * 0.13, 0, 2 * M_PI);
    inkFill(cr, s * 0.04);
    // The bodies end 0.02 s either side of the centre, leaving a gap of 0.04 s, as wide as the
    // edge line.
    roundedRect(cr, cx + dx * s - s * 0.18, cy, s * 0.36, s * 0.32, s * 0.14);
    inkFill(cr, s * 0.04);
  }
}

void pause(cairo_t* cr, double cx, double cy, double s) {
  // dx is a bar's left edge, not its middle: the bars span -0.22 to -0.08 and 0.08 to 0.22,
  // symmetric about cx.
  for (double dx : {-0.22, 0.08})
    roundedRect(cr, cx + dx * s, cy - s * 0.32, s * 0.14, s * 0.64, s * 0.04);
  inkFill(cr, s * 0.05);
}

void closeCross(cairo_t* cr, double cx, double cy, double s) {
  for (double a : {45.0, -45.0}) {
    // Each bar starts from the unturned axes. Without the save and restore, the second turn of -45
    // would cancel the first and leave that bar level.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a * M_PI / 180);
    roundedRect(cr, -s * 0.4, -s * 0.08, s * 0.8, s * 0.16, s * 0.05);
    cairo_restore(cr);
  }
  inkFill(cr, s * 0.05);
}

void play(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_path(cr);
  // The tip reaches further from cx than the back edge does, which keeps the triangle's centre of
  // mass close to cx.
  cairo_move_to(cr, cx - s * 0.22, cy - s * 0.34);
  cairo_line_to(cr, cx + s * 0.36, cy);
  cairo_line_to(cr, cx - s * 0.22, cy + s * 0.34);
  cairo_close_path(cr);
  inkFill(cr, s * 0.05);
}

void share(cairo_t* cr, double cx, double cy, double s) {
  const double pts[][2] = {{0.26, -0.28}, {-0.26, 0}, {0.26, 0.28}};
  cairo_move_to(cr, cx + pts[0][0] * s, cy + pts[0][1] * s);
  for (const auto& p : pts) cairo_line_to(cr, cx + p[0] * s, cy + p[1] * s);
  setColor(cr, kEdge);
  cairo_set_line_width(cr, s * 0.14);
  // The path is kept for a second, thinner stroke: white of 0.06 s over dark of 0.14 s leaves a
  // 0.04 s dark rim on each side. The circles come later to hide the line ends.
  cairo_stroke_preserve(cr);
  setColor(cr, {1, 1, 1});
  cairo_set_line_width(cr, s * 0.06);
  cairo_stroke(cr);
  for (const auto& p : pts) {
    cairo_new_path(cr);
    cairo_arc(cr, cx + p[0] * s, cy + p[1] * s, s * 0.13, 0, 2 * M_PI);
    inkFill(cr, s * 0.05);
  }
}

void jumpIcon(cairo_t* cr, double cx, double cy, double s) {
  for (int i = 0; i < 2; ++i) {  // two stacked chevrons
    // The offsets are 0.12 s and -0.18 s, so the pair spans from 0.38 s above the centre to 0.44 s
    // below it.
    double y = cy + s * (0.12 - 0.3 * i);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.38, y + s * 0.16);
    cairo_line_to(cr, cx, y - s * 0.2);
    cairo_line_to(cr, cx + s * 0.38, y + s * 0.16);
    cairo_line_to(cr, cx + s * 0.38, y + s * 0.32);
    cairo_line_to(cr, cx, y - s * 0.04);
    cairo_line_to(cr, cx - s * 0.38, y + s * 0.32);
    cairo_close_path(cr);
    inkFill(cr, s * 0.04);
  }
}

void power(cairo_t* cr, double cx, double cy, double s) {
  // The glow has to come first, or it would tint the bolt.
  glow(cr, cx, cy, s * 0.5, hex(0xffe080), 0.8);
  const double pts[][2] = {{0.08, -0.46}, {-0.24, 0.06}, {-0.02, 0.06}, {-0.1, 0.46},
                           {0.24, -0.08}, {0.02, -0.08}, {0.12, -0.46}};
  cairo_new_path(cr);
  for (const auto& p : pts) cairo_line_to(cr, cx + p[0] * s, cy + p[1] * s);
  cairo_close_path(cr);
  inkFill(cr, s * 0.04);
}

}  // namespace

void addDrawn(Catalog& catalog, const std::string& path, int w, int h, Drawing draw,
              const std::string& kind) {
  // Size and drawing are captured by copy because the callback can outlive this call. Whatever
  // draw itself refers to must live as long.
  catalog.add(kind, path, [w, h, draw](Pack& pack, const std::string& p) {
    Canvas c(w, h);
    draw(c.cr(), w, h);
    return pack.writePicture(p, c);
  });
}

void buttonFace(cairo_t* cr, double x, double y, double w, double h, Rgb colour, bool pressed) {
  // Radius and edge follow the shorter side: a 200 x 80 button gets r = 22.4 and lw = 4. Below 40
  // pixels the edge stays at 2.
  double r = std::min(w, h) * 0.28, lw = std::max(2.0, std::min(w, h) * 0.05);
  Rgb top = pressed ? darker(colour, 0.2) : lighter(colour, 0.35);
  Rgb bottom = pressed ? darker(colour, 0.45) : darker(colour, 0.2);
  cairo_save(cr);
  // Insetting by half the line width keeps the whole edge stroke inside the given box.
  roundedRect(cr, x + lw / 2, y + lw / 2, w - lw, h - lw, r);
  cairo_clip_preserve(cr);
  fillVertical(cr, x, y, w, h, top, bottom);
  roundedRect(cr, x + w * 0.08, y + h * 0.1, w * 0.84, h * 0.36, r * 0.7);  // gloss
  setColor(cr, {1, 1, 1}, pressed ? 0.12 : 0.3);
  cairo_fill(cr);
  // The clip would cut off the outer half of the edge stroke, so it is lifted first. This also
  // lifts any clip of the caller's until the restore below.
  cairo_reset_clip(cr);
  roundedRect(cr, x + lw / 2, y + lw / 2, w - lw, h - lw, r);
  setColor(cr, pressed ? hex(0xffe060) : kEdge);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Unlike buttonFace, this does not save the context, so the caller's colour and line width are
// changed afterwards.
void roundFace(cairo_t* cr, double cx, double cy, double r, Rgb colour, bool pressed) {
  double lw = std::max(2.0, r * 0.1);
  // The small start circle sits up and to the left but wholly inside the large one, which gives an
  // off-centre highlight.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, r * 0.1, cx, cy, r);
  Rgb inner = pressed ? colour : lighter(colour, 0.45);
  Rgb outer = pressed ? darker(colour, 0.5) : darker(colour, 0.2);
  cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r - lw / 2, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  // The context holds its own reference while the pattern is its source, so ours can be dropped
  // here.
  cairo_pattern_destroy(p);
  setColor(cr, pressed ? hex(0xffe060) : kEdge);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
}

void wordButton(cairo_t* cr, int w, int h, const std::string& word, Rgb colour, bool pressed) {
  buttonFace(cr, 0, 0, w, h, colour, pressed);
  TextStyle st;
  st.size = h * 0.48;
  st.outlineWidth = h * 0.045;
  st.outline = kEdge;
  st.maxWidth = w * 0.84;
  // A pressed word moves down by 4 % of the height, 4 pixels on a 100 pixel button, so it seems to
  // sink.
  drawText(cr, word, w / 2.0, h / 2.0 + (pressed ? h * 0.04 : 0), st);
}

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double s) {
  cairo_save(cr);
  // Round joins keep sharp corners, such as the arrow tips, from growing long mitred spikes. The
  // restore at the end undoes this for the caller.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  switch (icon) {
    case Icon::Left:
      arrow(cr, cx, cy, s, 180);
      break;
    case Icon::Right:
      arrow(cr, cx, cy, s, 0);
      break;
    case Icon::Up:
      arrow(cr, cx, cy, s, -90);
      break;
    case Icon::Down:
      arrow(cr, cx, cy, s, 90);
      break;
    case Icon::Fist:
      fist(cr, cx, cy, s);
      break;
    case Icon::Foot:
      foot(cr, cx, cy, s);
      break;
    case Icon::Jump:
      jumpIcon(cr, cx, cy, s);
      break;
    case Icon::Power:
      power(cr, cx, cy, s);
      break;
    case Icon::Shield:
      shield(cr, cx, cy, s);
      break;
    case Icon::Pause:
      pause(cr, cx, cy, s);
      break;
    case Icon::Close:
      closeCross(cr, cx, cy, s);
      break;
    case Icon::Question: {
      TextStyle st;
      st.size = s * 0.9;
      st.outlineWidth = s * 0.05;
      st.outline = kEdge;
      drawText(cr, "?", cx, cy, st);
      break;
    }
    case Icon::Play:
      play(cr, cx, cy, s);
      break;
    case Icon::Share:
      share(cr, cx, cy, s);
      break;
    case Icon::Star:
      star(cr, cx, cy, s, 5, 0.45);
      break;
    case Icon::Heart:
      heart(cr, cx, cy, s);
      break;
    case Icon::Skull:
      skull(cr, cx, cy, s);
      break;
    case Icon::Team:
      team(cr, cx, cy, s);
      break;
  }
  cairo_restore(cr);
}

void speechBubble(cairo_t* cr, int w, int h, const std::string& text, Rgb ink) {
  double lw = std::max(3.0, h * 0.04);
  // The body takes the top 78 % and the tail hangs below: with h = 100, lw is 4, the body ends at
  // 78 and the tail's tip is at 96.
  double bodyH = h * 0.78;
  cairo_new_path(cr);
  roundedRect(cr, lw, lw, w - 2 * lw, bodyH - lw, bodyH * 0.4);
  cairo_move_to(cr, w * 0.18, bodyH - lw);  // tail
  cairo_line_to(cr, w * 0.12, h - lw);
  cairo_line_to(cr, w * 0.34, bodyH - lw);
  cairo_close_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  fillAndStroke(cr, {1, 1, 1}, kEdge, lw);
  TextStyle st;
  st.size = bodyH * 0.42;
  st.fill = ink;
  st.maxWidth = w * 0.84;
  // The text is centred on the body rather than the full height, which keeps it clear of the tail.
  drawText(cr, text, w / 2.0, bodyH / 2.0, st);
}

}  // namespace assetgen
