// figure.h: a posable cartoon figure. A pose is a handful of joint angles on
// a fixed skeleton (figure height 1, hips at 0.48); the same routine draws the
// five martial artists (solid limbs in a coloured suit) and the two
// stick-figure runners (thin lines), always facing right.
#pragma once

#include <cairo.h>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// Angles in degrees. A limb's first angle is measured from straight down,
// positive swinging forward (towards +x); the second bends the lower part
// relative to the upper: elbows fold forward-up, knees fold backward.
struct Limb {
  double upper = 0;
  double bend = 0;
};

struct Pose {
  double hipX = 0;  // hip shift forward (+) or back (-)
  double lift = 0;  // height of the lowest point above the ground (jumps)
  double lean = 0;  // torso tilt from upright, positive forward
  double turn = 0;  // whole-figure rotation about the hips (lying down)
  double headTilt = 0;
  Limb armFront, armBack, legFront, legBack;
  double energy = 0;        // 0..1: glowing energy ball between the hands
  bool eyesClosed = false;  // hurt or knocked out
};

enum class Hair { Spiky, Ponytail, Hood, Crystal };

struct FighterStyle {
  Rgb suit;  // gi colour (torso, sleeves, trousers)
  Rgb trim;  // belt and headband
  Rgb skin;
  Rgb hair;
  Rgb energy;  // power glow
  Hair hair_style = Hair::Spiky;
  bool stick = false;    // draw as a stick figure (runners)
  Rgb hat;               // runners: cap or bandana colour
  bool bandana = false;  // runners: bandit mask instead of a cop's cap
};

// Draws the figure into the cell (x, y, w, h): feet on the cell's bottom
// margin, figure height 92 % of the cell, hips at 45 % of the cell width.
void drawFigure(cairo_t* cr, double x, double y, double w, double h, const FighterStyle& style,
                const Pose& pose);

// A head-and-shoulders portrait filling (x, y, size, size), looking right
// unless lookLeft.
void drawPortrait(cairo_t* cr, double x, double y, double size, const FighterStyle& style,
                  bool lookLeft);

}  // namespace assetgen
