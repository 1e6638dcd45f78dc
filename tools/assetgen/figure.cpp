// figure.cpp: skeleton solving and drawing of the posable figure.
#include "tools/assetgen/figure.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

// Skeleton proportions in figure heights.
constexpr double kHipY = 0.48;
constexpr double kTorso = 0.28;
constexpr double kUpperArm = 0.16;
constexpr double kForearm = 0.15;
// Thigh and shin add up to 0.47, so a straight leg ends 0.01 above zero until placeSkeleton sets
// the figure down.
constexpr double kThigh = 0.235;
constexpr double kShin = 0.235;
constexpr double kHeadR = 0.085;

// A point or direction in figure units with y upwards; Frame flips y when it maps to pixels.
struct P {
  double x = 0, y = 0;
};
P operator+(P a, P b) {
  return {a.x + b.x, a.y + b.y};
}
P operator-(P a, P b) {
  return {a.x - b.x, a.y - b.y};
}
P operator*(P a, double s) {
  return {a.x * s, a.y * s};
}

double rad(double deg) {
  return deg * M_PI / 180.0;
}
// A segment of length len hanging at `deg` from straight down, forward positive.
P hang(double deg, double len) {
  // At 0 degrees this is (0, -len), straight down; at 90 it is (len, 0), level and forward.
  return {len * std::sin(rad(deg)), -len * std::cos(rad(deg))};
}
// Counter-clockwise rotation (y up): positive turns tip the figure backwards.
P rotate(P p, double deg) {
  double c = std::cos(rad(deg)), s = std::sin(rad(deg));
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Joints of one solved pose; F is the front limb and B the back one. The portrait sets just head,
// forward and up, so the head-drawing functions must not read other joints.
struct Skeleton {
  P hip, shoulder, neck, head;
  P elbowF, handF, elbowB, handB;
  P kneeF, footF, kneeB, footB;
  P forward, up;  // unit directions of the head's frame
};

void solveLimbs(const Pose& pose, Skeleton& k) {
  double a = pose.lean;  // arms follow the torso
  k.elbowF = k.shoulder + hang(pose.armFront.upper + a, kUpperArm);
  // The bend is added here but subtracted for the shins below. With an upper angle of 30, a bend
  // of 40 and no lean, a forearm hangs at 70, forward, while a shin hangs at -10, backward.
  k.handF = k.elbowF + hang(pose.armFront.upper + a + pose.armFront.bend, kForearm);
  k.elbowB = k.shoulder + hang(pose.armBack.upper + a, kUpperArm);
  k.handB = k.elbowB + hang(pose.armBack.upper + a + pose.armBack.bend, kForearm);
  // Legs start from the hip and take no lean, so tilting the torso leaves them where they are.
  k.kneeF = k.hip + hang(pose.legFront.upper, kThigh);
  k.footF = k.kneeF + hang(pose.legFront.upper - pose.legFront.bend, kShin);
  k.kneeB = k.hip + hang(pose.legBack.upper, kThigh);
  k.footB = k.kneeB + hang(pose.legBack.upper - pose.legBack.bend, kShin);
}

// Turns the whole skeleton about the hips, then sets it on the ground.
void placeSkeleton(const Pose& pose, Skeleton& k) {
  // The hip is left out because it is the pivot: turning would not move it, and it gets its
  // vertical shift separately at the end.
  P* pts[] = {&k.shoulder, &k.neck,  &k.head,  &k.elbowF, &k.handF, &k.elbowB,
              &k.handB,    &k.kneeF, &k.footF, &k.kneeB,  &k.footB};
  for (P* p : pts) *p = k.hip + rotate(*p - k.hip, pose.turn);
  // These are directions, not positions, so they turn with the body but take no shift.
  k.forward = rotate(k.forward, pose.turn);
  k.up = rotate(k.up, pose.turn);
  // Measured after the turn, since a fallen figure may rest on a hand, its head or its hips
  // instead of a foot. Head and hip count with some thickness, the other joints as bare points.
  double lowest = std::min({k.footF.y, k.footB.y, k.kneeF.y, k.kneeB.y, k.handF.y, k.handB.y,
                            k.head.y - kHeadR, k.hip.y - 0.05});
  // Puts the lowest point 0.02 above the ground plus any lift. Standing with straight legs, the
  // feet are at 0.01, so everything rises by 0.01. The starting hip height cancels out here, as
  // all joints were built from the hip.
  double shift = pose.lift - lowest + 0.02;
  for (P* p : pts) p->y += shift;
  k.hip.y += shift;
}

// Order matters: limbs hang from the hip and shoulder, so the torso comes first, and placeSkeleton
// comes last because it moves every joint.
Skeleton solve(const Pose& pose) {
  Skeleton k;
  k.hip = {pose.hipX, kHipY};
  P up{std::sin(rad(pose.lean)), std::cos(rad(pose.lean))};
  k.neck = k.hip + up * kTorso;
  k.shoulder = k.hip + up * (kTorso - 0.025);
  double headAngle = rad(pose.lean + pose.headTilt);
  k.up = {std::sin(headAngle), std::cos(headAngle)};
  // A quarter turn clockwise from up: an upright head has up (0, 1) and forward (1, 0).
  k.forward = {std::cos(headAngle), -std::sin(headAngle)};
  k.head = k.neck + k.up * (kHeadR + 0.025);
  solveLimbs(pose, k);
  placeSkeleton(pose, k);
  return k;
}

// Maps figure units into the cell.
struct Frame {
  // Pixel position of the figure's origin, then pixels per figure unit.
  double ox, oy, s;
  double left, right, top;  // cell edges, to keep glows inside
  double X(P p) const { return ox + p.x * s; }
  double Y(P p) const { return oy - p.y * s; }
};

// Width and edge are in figure units. The path is not cleared first, so callers must not leave an
// unfinished one behind.
void segment(cairo_t* cr, const Frame& f, P a, P b, double width, Rgb colour, Rgb outline,
             double edge) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, f.X(a), f.Y(a));
  cairo_line_to(cr, f.X(b), f.Y(b));
  if (edge > 0) {
    setColor(cr, outline);
    cairo_set_line_width(cr, (width + 2 * edge) * f.s);
    // The wider outline goes down first and the path is kept for the coloured stroke on top,
    // leaving a rim of `edge` on each side: width 0.095 with edge 0.012 makes an outline stroke of
    // 0.119.
    cairo_stroke_preserve(cr);
  }
  setColor(cr, colour);
  cairo_set_line_width(cr, width * f.s);
  cairo_stroke(cr);
}

void dot(cairo_t* cr, const Frame& f, P c, double r, Rgb colour, Rgb outline, double edge) {
  // Without a fresh path, the arc would be joined by a line to any current point.
  cairo_new_path(cr);
  cairo_arc(cr, f.X(c), f.Y(c), r * f.s, 0, 2 * M_PI);
  if (edge > 0) {
    fillAndStroke(cr, colour, outline, edge * f.s);
  } else {
    setColor(cr, colour);
    cairo_fill(cr);
  }
}

// Point in the head's frame: u forward, v up, in head radii.
P headPoint(const Skeleton& k, double u, double v, double r) {
  return k.head + k.forward * (u * r) + k.up * (v * r);
}

// Only builds the path; the caller fills it. After cairo_new_path the first cairo_line_to acts as
// a move, so no separate starting point is needed.
void polygon(cairo_t* cr, const Frame& f, std::initializer_list<P> pts) {
  cairo_new_path(cr);
  for (P p : pts) cairo_line_to(cr, f.X(p), f.Y(p));
  cairo_close_path(cr);
}

void drawHair(cairo_t* cr, const Frame& f, const Skeleton& k, const FighterStyle& st, double r) {
  Rgb line = darker(st.hair, 0.6);
  // In pixels, for fillAndStroke, and growing with the head: the portrait's radius of 0.27 makes
  // it about 3.2 times as thick as at kHeadR. The segment call below leaves out f.s because
  // segment multiplies by it itself.
  double lw = 0.012 * f.s * r / kHeadR;
  switch (st.hair_style) {
    case Hair::Spiky:
      polygon(
          cr, f,
          {headPoint(k, 0.9, 0.3, r), headPoint(k, 0.7, 1.35, r), headPoint(k, 0.3, 0.95, r),
           headPoint(k, -0.1, 1.55, r), headPoint(k, -0.4, 0.95, r), headPoint(k, -1.0, 1.35, r),
           headPoint(k, -0.95, 0.45, r), headPoint(k, -1.45, 0.2, r), headPoint(k, -0.9, -0.2, r),
           headPoint(k, -0.2, 0.55, r)});
      fillAndStroke(cr, st.hair, line, lw);
      break;
    case Hair::Ponytail:
      segment(cr, f, headPoint(k, -0.8, 0.4, r), headPoint(k, -2.1, -0.9, r), 0.55 * r, st.hair,
              line, 0.012 * r / kHeadR);
      polygon(
          cr, f,
          {headPoint(k, 0.95, 0.25, r), headPoint(k, 0.6, 1.05, r), headPoint(k, -0.4, 1.15, r),
           headPoint(k, -1.05, 0.5, r), headPoint(k, -0.9, -0.4, r), headPoint(k, -0.2, 0.5, r)});
      fillAndStroke(cr, st.hair, line, lw);
      dot(cr, f, headPoint(k, -0.95, 0.35, r), 0.2 * r, st.trim, line, 0);
      break;
    case Hair::Hood:
      polygon(cr, f,
              {headPoint(k, 0.75, 0.75, r), headPoint(k, 0.1, 1.3, r), headPoint(k, -1.15, 0.85, r),
               headPoint(k, -1.3, -0.6, r), headPoint(k, -0.5, -1.15, r),
               headPoint(k, 0.2, -0.6, r), headPoint(k, -0.2, 0.4, r)});
      fillAndStroke(cr, st.hair, line, lw);
      break;
    case Hair::Crystal:
      polygon(cr, f,
              {headPoint(k, 0.9, 0.35, r), headPoint(k, 0.9, 1.5, r), headPoint(k, 0.35, 0.9, r),
               headPoint(k, 0.0, 1.85, r), headPoint(k, -0.35, 0.9, r), headPoint(k, -0.9, 1.6, r),
               headPoint(k, -0.85, 0.5, r), headPoint(k, -1.6, 0.7, r), headPoint(k, -0.9, -0.1, r),
               headPoint(k, -0.2, 0.5, r)});
      fillAndStroke(cr, st.hair, line, lw);
      break;
  }
}

void drawFace(cairo_t* cr, const Frame& f, const Skeleton& k, const FighterStyle& st, double r,
              bool eyesClosed) {
  Rgb ink = st.hair_style == Hair::Hood ? Rgb{1, 1, 1} : hex(0x1a1010);
  P eye = headPoint(k, 0.5, 0.12, r);
  if (eyesClosed) {
    // A closed eye is a short stroke along the head's forward direction, so it tilts with the
    // head; the brow is left out.
    segment(cr, f, eye + k.forward * (-0.15 * r), eye + k.forward * (0.15 * r), 0.07 * r, ink, ink,
            0);
  } else {
    dot(cr, f, eye, 0.13 * r, ink, ink, 0);
    segment(cr, f, headPoint(k, 0.3, 0.42, r), headPoint(k, 0.75, 0.3, r), 0.08 * r, ink, ink, 0);
  }
  segment(cr, f, headPoint(k, 0.55, -0.45, r), headPoint(k, 0.8, -0.42, r), 0.06 * r,
          darker(st.skin, 0.5), ink, 0);
}

void drawHeadband(cairo_t* cr, const Frame& f, const Skeleton& k, const FighterStyle& st,
                  double r) {
  // A hooded fighter gets no band; trim still colours the belt.
  if (st.hair_style == Hair::Hood) return;
  Rgb line = darker(st.trim, 0.5);
  segment(cr, f, headPoint(k, 0.97, 0.38, r), headPoint(k, -0.97, 0.38, r), 0.22 * r, st.trim, line,
          0.01);
  segment(cr, f, headPoint(k, -0.95, 0.38, r), headPoint(k, -1.7, 0.0, r), 0.14 * r, st.trim, line,
          0);
}

void drawFighterHead(cairo_t* cr, const Frame& f, const Skeleton& k, const FighterStyle& st,
                     double r, bool eyesClosed) {
  Rgb outline = hex(0x1a1010);
  // The ponytail goes under the head so that the skin covers its root; other styles are painted
  // over the head. The fringe is then drawn again on top, since the head has just covered it.
  if (st.hair_style == Hair::Ponytail) drawHair(cr, f, k, st, r);
  dot(cr, f, k.head, r, st.skin, outline, 0.012 * r / kHeadR);
  if (st.hair_style != Hair::Ponytail) drawHair(cr, f, k, st, r);
  if (st.hair_style == Hair::Ponytail) {
    polygon(cr, f,
            {headPoint(k, 0.95, 0.25, r), headPoint(k, 0.6, 1.05, r), headPoint(k, -0.4, 1.15, r),
             headPoint(k, -1.05, 0.5, r), headPoint(k, -0.2, 0.5, r)});
    fillAndStroke(cr, st.hair, darker(st.hair, 0.6), 0.012 * f.s * r / kHeadR);
  }
  drawHeadband(cr, f, k, st, r);
  drawFace(cr, f, k, st, r, eyesClosed);
}

void drawLeg(cairo_t* cr, const Frame& f, P hip, P knee, P foot, Rgb suit, Rgb skin, Rgb line) {
  segment(cr, f, hip, knee, 0.095, suit, line, 0.012);
  segment(cr, f, knee, foot, 0.08, suit, line, 0.012);
  // The toe points along +x whatever the angle of the leg or the turn of the body.
  P toe = foot + P{0.065, 0};
  segment(cr, f, foot, toe, 0.05, skin, line, 0.01);
}

void drawArm(cairo_t* cr, const Frame& f, P shoulder, P elbow, P hand, Rgb suit, Rgb skin,
             Rgb line) {
  segment(cr, f, shoulder, elbow, 0.075, suit, line, 0.012);
  segment(cr, f, elbow, hand, 0.06, skin, line, 0.012);
  dot(cr, f, hand, 0.045, skin, line, 0.012);
}

void drawTorso(cairo_t* cr, const Frame& f, const Skeleton& k, const FighterStyle& st, Rgb line) {
  segment(cr, f, k.hip, k.shoulder, 0.165, st.suit, line, 0.012);
  P axis = k.shoulder - k.hip;
  // Always 0.255, the hip-to-shoulder distance, because leaning and turning keep lengths; the
  // division below therefore never meets zero.
  double len = std::hypot(axis.x, axis.y);
  // Unit vector across the torso, which keeps the belt square to the body when it leans or lies
  // down.
  P side{-axis.y / len, axis.x / len};
  P beltC = k.hip + axis * 0.12;
  segment(cr, f, beltC + side * 0.075, beltC - side * 0.075, 0.035, st.trim, line, 0.006);
  segment(cr, f, beltC, beltC + P{-0.05, -0.08}, 0.025, st.trim, line, 0.006);
  P chest = k.hip + axis * 0.75;
  segment(cr, f, k.neck, chest, 0.04, st.skin, line, 0);
}

void drawEnergy(cairo_t* cr, const Frame& f, const Skeleton& k, const FighterStyle& st,
                double energy) {
  if (energy <= 0) return;
  P c = (k.handF + k.handB) * 0.5 + k.forward * 0.03;
  double x = f.X(c), y = f.Y(c);
  // Distance from the ball's centre to the nearest cell edge; f.oy serves as the bottom edge, as
  // drawFigure sets it there. The glow shrinks to fit, and a centre on or beyond an edge draws
  // nothing.
  double room = std::min({x - f.left, f.right - x, y - f.top, f.oy - y});
  // Full energy gives a radius of 0.224 figure units, half energy 0.152, before the limit.
  double r = std::min((0.05 + 0.09 * energy) * f.s * 1.6, room);
  if (r <= 0) return;
  glow(cr, x, y, r, st.energy, 0.85);
  glow(cr, x, y, r * 0.45, lighter(st.energy, 0.8), 1.0);
}

void drawSolidFigure(cairo_t* cr, const Frame& f, const Skeleton& k, const FighterStyle& st,
                     const Pose& pose) {
  Rgb line = hex(0x1a1010);
  Rgb backSuit = darker(st.suit, 0.25), backSkin = darker(st.skin, 0.2);
  // Painted from back to front: the darkened far limbs, then torso, near leg, head and near arm,
  // with the energy ball over them all. Changing the order changes what hides what.
  drawArm(cr, f, k.shoulder, k.elbowB, k.handB, backSuit, backSkin, line);
  drawLeg(cr, f, k.hip, k.kneeB, k.footB, backSuit, backSkin, line);
  drawTorso(cr, f, k, st, line);
  drawLeg(cr, f, k.hip, k.kneeF, k.footF, st.suit, st.skin, line);
  drawFighterHead(cr, f, k, st, kHeadR, pose.eyesClosed);
  drawArm(cr, f, k.shoulder, k.elbowF, k.handF, st.suit, st.skin, line);
  drawEnergy(cr, f, k, st, pose.energy);
}

void drawStickFigure(cairo_t* cr, const Frame& f, const Skeleton& k, const FighterStyle& st,
                     const Pose& pose) {
  Rgb ink = st.suit, back = lighter(st.suit, 0.3);
  double w = 0.045;
  // Far limbs come first in a lighter tint, so the near ones cross over them.
  segment(cr, f, k.shoulder, k.elbowB, w, back, back, 0);
  segment(cr, f, k.elbowB, k.handB, w, back, back, 0);
  segment(cr, f, k.hip, k.kneeB, w, back, back, 0);
  segment(cr, f, k.kneeB, k.footB, w, back, back, 0);
  segment(cr, f, k.hip, k.neck, w * 1.2, ink, ink, 0);
  segment(cr, f, k.hip, k.kneeF, w, ink, ink, 0);
  segment(cr, f, k.kneeF, k.footF, w, ink, ink, 0);
  segment(cr, f, k.shoulder, k.elbowF, w, ink, ink, 0);
  segment(cr, f, k.elbowF, k.handF, w, ink, ink, 0);
  dot(cr, f, k.head, kHeadR, ink, ink, 0);
  if (st.bandana) {
    // The mask reaches from half a head radius below the centre up to the centre, just where the
    // lower rim of the eye begins.
    segment(cr, f, headPoint(k, 1.0, -0.25, kHeadR), headPoint(k, -1.0, -0.25, kHeadR),
            0.5 * kHeadR, st.hat, st.hat, 0);
    segment(cr, f, headPoint(k, -0.9, -0.2, kHeadR), headPoint(k, -1.8, -0.7, kHeadR),
            0.25 * kHeadR, st.hat, st.hat, 0);
  } else {
    polygon(cr, f,
            {headPoint(k, -1.0, 0.3, kHeadR), headPoint(k, -0.8, 1.25, kHeadR),
             headPoint(k, 0.8, 1.25, kHeadR), headPoint(k, 1.0, 0.3, kHeadR),
             headPoint(k, 1.7, 0.25, kHeadR), headPoint(k, 1.0, 0.6, kHeadR)});
    setColor(cr, st.hat);
    cairo_fill(cr);
    P badge = k.shoulder + (k.hip - k.shoulder) * 0.25 + k.forward * 0.03;
    dot(cr, f, badge, 0.03, hex(0xf2c230), ink, 0);
  }
  // Drawn after the headgear so that neither cap nor mask can cover it.
  dot(cr, f, headPoint(k, 0.5, 0.2, kHeadR), 0.2 * kHeadR, {1, 1, 1}, ink, 0);
  if (pose.energy > 0) drawEnergy(cr, f, k, st, pose.energy);
}

// Shifts the figure sideways when a pose (a lean, a fall) would leave the cell;
// ordinary poses keep the hips at the same spot in every frame.
void fitInside(const Skeleton& k, Frame& f) {
  // The head gets more room behind than in front, for hair and headgear that trail backwards.
  double lo = k.head.x - kHeadR * 1.8, hi = k.head.x + kHeadR * 1.3;
  for (P p : {k.hip, k.shoulder, k.elbowF, k.handF, k.elbowB, k.handB, k.kneeF, k.footF, k.kneeB,
              k.footB}) {
    lo = std::min(lo, p.x - 0.06);
    hi = std::max(hi, p.x + 0.06);
  }
  double margin = 1.0;
  double left = f.ox + lo * f.s, right = f.ox + hi * f.s;
  if (left < f.left + margin) f.ox += f.left + margin - left;
  // The left-hand fix may have moved the figure, so the right edge is measured again. If the
  // figure is too wide for both margins, the right one wins.
  right = f.ox + hi * f.s;
  if (right > f.right - margin) f.ox -= right - (f.right - margin);
}

}  // namespace

void drawFigure(cairo_t* cr, double x, double y, double w, double h, const FighterStyle& style,
                const Pose& pose) {
  Skeleton k = solve(pose);
  // The origin sits on the cell's bottom edge, 45 % across, and one figure unit is 0.9 of the cell
  // height: in a cell 100 high, a foot at 0.02 is drawn 1.8 above the bottom.
  Frame f{x + 0.45 * w, y + h, h * 0.9, x, x + w, y};
  fitInside(k, f);
  // Save and restore keep the clip to this cell, so the next figure on the same context is not cut
  // by it.
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  if (style.stick) {
    drawStickFigure(cr, f, k, style, pose);
  } else {
    drawSolidFigure(cr, f, k, style, pose);
  }
  cairo_restore(cr);
}

void drawPortrait(cairo_t* cr, double x, double y, double size, const FighterStyle& style,
                  bool lookLeft) {
  cairo_save(cr);
  if (lookLeft) {
    // Mirrors about the picture's own middle: with x 10 and size 100, a point at 30 lands at 90,
    // so the portrait stays in its square.
    cairo_translate(cr, 2 * x + size, 0);
    cairo_scale(cr, -1, 1);
  }
  // One head radius is 0.27 of the picture; shoulders fill the bottom.
  Frame f{x + size * 0.5, y + size * 0.52, size, x, x + size, y};
  Skeleton k;
  k.head = {0, 0};
  k.forward = {1, 0};
  k.up = {0, 1};
  double r = 0.27;
  Rgb line = hex(0x1a1010);
  // Shoulders, then neck, then head, each overlapping the one before. The lower edge at -0.5 falls
  // at 1.02 of the size, so the bottom outline lies just outside the picture.
  polygon(
      cr, f,
      {P{-0.48, -0.5}, P{-0.4, -0.27}, P{-0.1, -0.2}, P{0.15, -0.2}, P{0.42, -0.27}, P{0.5, -0.5}});
  fillAndStroke(cr, style.suit, line, 0.012 * size);
  polygon(cr, f, {P{-0.05, -0.2}, P{0.12, -0.2}, P{0.04, -0.42}});
  fillAndStroke(cr, style.skin, line, 0.008 * size);
  drawFighterHead(cr, f, k, style, r, false);
  cairo_restore(cr);
}

}  // namespace assetgen
