// particles.cpp: particle definitions (particle-designer property lists) and
// their textures. Textures are mostly white shapes with soft alpha, so each
// definition's start and finish colours give the hue; the per-fighter aura
// textures carry a pale tint of the fighter's own colour as well. Sizes and
// speeds are in emitter units: the game scales every emitter by a share of
// its fighter's height, which puts one unit near one screen pixel for a
// fighter standing about 170 px tall.
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "tools/assetgen/emitter.h"
#include "tools/assetgen/poses.h"

namespace assetgen {
namespace {

// Whole numbers and switches go out as real too, so 70 becomes <real>70</real>. The number of
// digits is set on the stream by definitionXml.
void key(std::ostringstream& o, const char* k, double v) {
  o << "  <key>" << k << "</key><real>" << v << "</real>\n";
}

// The prefix is joined to the channel name, so "startColor" yields startColorRed through
// startColorAlpha. Colours and their variances share this layout.
void colour(std::ostringstream& o, const std::string& prefix, const Rgba& c) {
  key(o, (prefix + "Red").c_str(), c.r);
  key(o, (prefix + "Green").c_str(), c.g);
  key(o, (prefix + "Blue").c_str(), c.b);
  key(o, (prefix + "Alpha").c_str(), c.a);
}

// ---- textures -------------------------------------------------------------

using Painter = void (*)(cairo_t*, double size, Rgb tint);

// The white core is painted second so that it covers the tint: on a 32 px picture the tint reaches
// 16 px from the centre and the core 6.4 px.
void softDot(cairo_t* cr, double s, Rgb tint) {
  glow(cr, s / 2, s / 2, s / 2, tint, 1.0);
  glow(cr, s / 2, s / 2, s / 5, {1, 1, 1}, 1.0);
}

void sparkle(cairo_t* cr, double s, Rgb tint) {
  glow(cr, s / 2, s / 2, s * 0.35, tint, 0.7);
  starPath(cr, s / 2, s / 2, s * 0.48, s * 0.1, 4);
  setColor(cr, lighter(tint, 0.6));
  cairo_fill(cr);
  glow(cr, s / 2, s / 2, s * 0.15, {1, 1, 1}, 1.0);
}

void fivePointStar(cairo_t* cr, double s, Rgb tint) {
  glow(cr, s / 2, s / 2, s / 2, tint, 0.5);
  starPath(cr, s / 2, s * 0.53, s * 0.42, s * 0.18, 5);
  setColor(cr, lighter(tint, 0.7));
  cairo_fill(cr);
}

void cross(cairo_t* cr, double s, Rgb tint) {
  glow(cr, s / 2, s / 2, s * 0.45, tint, 0.6);
  setColor(cr, lighter(tint, 0.8));
  // Both bars run from 0.12 to 0.88 of the side and are 0.2 thick, which centres the cross and
  // leaves about 4 px clear at each end of a 32 px picture.
  roundedRect(cr, s * 0.4, s * 0.12, s * 0.2, s * 0.76, s * 0.08);
  roundedRect(cr, s * 0.12, s * 0.4, s * 0.76, s * 0.2, s * 0.08);
  cairo_fill(cr);
}

// A flame tongue pointing up: a teardrop filled with a vertical fade.
void flame(cairo_t* cr, double s, Rgb tint) {
  // The fade is radial, with its white point below the middle so the flame looks hottest near its
  // base. The outer circle reaches up only to 0.1 of the height, so the tip at 0.04 lies beyond it
  // and takes the last, clear stop.
  cairo_pattern_t* p = cairo_pattern_create_radial(s / 2, s * 0.68, 0, s / 2, s * 0.6, s * 0.5);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.45, tint.r, tint.g, tint.b, 0.85);
  cairo_pattern_add_color_stop_rgba(p, 1, tint.r, tint.g, tint.b, 0);
  cairo_move_to(cr, s / 2, s * 0.04);
  cairo_curve_to(cr, s * 0.62, s * 0.35, s * 0.92, s * 0.5, s * 0.85, s * 0.75);
  cairo_curve_to(cr, s * 0.78, s * 0.98, s * 0.22, s * 0.98, s * 0.15, s * 0.75);
  cairo_curve_to(cr, s * 0.08, s * 0.5, s * 0.38, s * 0.35, s / 2, s * 0.04);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference from cairo_set_source; this releases the one from the
  // create call, without which each picture would leak a pattern.
  cairo_pattern_destroy(p);
}

void ring(cairo_t* cr, double s, Rgb tint) {
  // Stops are measured between the two radii, 0.2 and 0.5 of the side. The white band at 0.55
  // therefore sits at 0.2 + 0.55 * 0.3 = 0.365, about 23 px from the centre of a 64 px picture.
  // Inside the inner circle the first stop carries on, so the hole stays clear.
  cairo_pattern_t* p = cairo_pattern_create_radial(s / 2, s / 2, s * 0.2, s / 2, s / 2, s * 0.5);
  cairo_pattern_add_color_stop_rgba(p, 0, tint.r, tint.g, tint.b, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, tint.r, tint.g, tint.b, 0);
  cairo_arc(cr, s / 2, s / 2, s / 2, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A puff of overlapping soft circles, grey so the colours tint it.
void smoke(cairo_t* cr, double s, Rgb tint) {
  // Each row is centre x, centre y and radius as shares of the side. The radius is widened by 1.4
  // when drawn, so the first puff reaches 0.42 and still ends inside the picture; keep new rows
  // clear of the edges too.
  const double blobs[][3] = {
      {0.5, 0.5, 0.3}, {0.32, 0.58, 0.2}, {0.66, 0.6, 0.22}, {0.45, 0.34, 0.2}, {0.62, 0.38, 0.18}};
  for (const auto& b : blobs) glow(cr, s * b[0], s * b[1], s * b[2] * 1.4, tint, 0.55);
}

void drop(cairo_t* cr, double s, Rgb tint) {
  cairo_move_to(cr, s / 2, s * 0.08);
  cairo_curve_to(cr, s * 0.58, s * 0.35, s * 0.8, s * 0.5, s * 0.8, s * 0.66);
  // Cairo's y axis points down, so going from 0 to pi draws the lower half, from right to left.
  // Its ends at 0.8 and 0.2 meet the two side curves exactly.
  cairo_arc(cr, s / 2, s * 0.66, s * 0.3, 0, M_PI);
  cairo_curve_to(cr, s * 0.2, s * 0.5, s * 0.42, s * 0.35, s / 2, s * 0.08);
  setColor(cr, tint);
  cairo_fill(cr);
  glow(cr, s * 0.42, s * 0.62, s * 0.12, {1, 1, 1}, 0.8);
}

void shard(cairo_t* cr, double s, Rgb tint) {
  glow(cr, s / 2, s / 2, s / 2, tint, 0.45);
  cairo_move_to(cr, s / 2, s * 0.04);
  cairo_line_to(cr, s * 0.72, s * 0.5);
  cairo_line_to(cr, s / 2, s * 0.96);
  cairo_line_to(cr, s * 0.28, s * 0.5);
  cairo_close_path(cr);
  fillAndStroke(cr, lighter(tint, 0.7), {1, 1, 1}, s * 0.03, 0.9);
  // The centre ridge is drawn after the body, or the fill would hide it. It stops short of both
  // tips, and at 32 px it is about 1 px wide.
  cairo_move_to(cr, s / 2, s * 0.1);
  cairo_line_to(cr, s / 2, s * 0.9);
  setColor(cr, tint, 0.6);
  cairo_set_line_width(cr, s * 0.03);
  cairo_stroke(cr);
}

void bolt(cairo_t* cr, double s, Rgb tint) {
  const double pts[][2] = {{0.55, 0.02}, {0.3, 0.45},  {0.5, 0.47}, {0.35, 0.98},
                           {0.72, 0.4},  {0.52, 0.38}, {0.7, 0.02}};
  glow(cr, s / 2, s / 2, s / 2, tint, 0.5);
  // Starting from an empty path makes the first cairo_line_to act as a move, so the loop needs no
  // special case for its first point.
  cairo_new_path(cr);
  for (const auto& p : pts) cairo_line_to(cr, s * p[0], s * p[1]);
  cairo_close_path(cr);
  fillAndStroke(cr, {1, 1, 1}, lighter(tint, 0.3), s * 0.03);
}

void addTexture(Catalog& catalog, const std::string& path, int size, Painter paint, Rgb tint) {
  catalog.add("particle-texture", path, [=](Pack& pack, const std::string& p) {
    // Size, painter and tint are captured by value because the recipe runs long after this call
    // returns. Nothing is drawn until then, and a failed write is passed on as the recipe's
    // result.
    Canvas c(size, size);
    paint(c.cr(), size, tint);
    return pack.writePicture(p, c);
  });
}

void addTextures(Catalog& c) {
  const Rgb white{1, 1, 1};
  addTexture(c, "Particles/bloodDrop.png", 32, drop, white);
  addTexture(c, "Particles/fightParticle.png", 32, fivePointStar, hex(0xffe070));
  addTexture(c, "Particles/helpParticle.png", 32, sparkle, hex(0xb0e0ff));
  addTexture(c, "Particles/ringGlow.png", 64, ring, white);
  addTexture(c, "Particles/smokePuff.png", 64, smoke, hex(0xc8c8c8));
  // The same star is registered again under newPowerParticles/, because the bursts here and the
  // kick trails there each name it without a folder.
  addTexture(c, "Particles/sparkStar.png", 32, sparkle, white);
  addTexture(c, "newPowerParticles/flameTongue.png", 64, flame, hex(0xffd080));
  addTexture(c, "newPowerParticles/glowDot.png", 32, softDot, white);
  addTexture(c, "newPowerParticles/sparkStar.png", 32, sparkle, white);
  addTexture(c, "powerParticles/flame.png", 64, flame, hex(0xffc060));
  addTexture(c, "powerParticles/glowOrb.png", 64, softDot, white);
  addTexture(c, "powerParticles/healSparkle.png", 32, cross, hex(0xc0ffc0));
  addTexture(c, "powerParticles/iceShard.png", 32, shard, hex(0xa0f0ff));
  addTexture(c, "powerParticles/lightning.png", 64, bolt, hex(0xb0d0ff));
  struct AuraTex {
    const char *back, *front, *fighter;
  };
  // These names must stay in step with the table in addAuras, which refers to the pictures by file
  // name; a mismatch would leave an aura without its texture.
  const AuraTex auras[] = {{"FireJonAura", "FireJonFrontAura", "ryu"},
                           {"DonAura", "DonFrontAura", "ryuevil"},
                           {"TiaAura", "TiaFrontAura", "girl"},
                           {"WhiteAura", "WhiteFrontAura", "darkjon"},
                           {"KrioAura", "KrioNewAura", "krio"}};
  for (const AuraTex& a : auras) {
    // The energy colour is lightened because the definitions bring the same hue again; a
    // full-strength tint in both would make the aura heavier and darker.
    Rgb tint = lighter(styleOf(a.fighter).energy, 0.45);
    addTexture(c, std::string("powerParticles/") + a.back + ".png", 64, flame, tint);
    addTexture(c, std::string("powerParticles/") + a.front + ".png", 32, sparkle, tint);
  }
}

}  // namespace

std::string definitionXml(const Emitter& e) {
  std::ostringstream o;
  o.precision(6);
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    << "<plist version=\"1.0\">\n<dict>\n";
  key(o, "maxParticles", e.maxParticles);
  key(o, "duration", e.duration);
  // A full pool spread over one life keeps the particle count steady: 120 / 0.35 gives 342.857 a
  // second at six significant digits. A life of zero gives a rate of 0 instead of a division by
  // zero.
  key(o, "emissionRate", e.life > 0 ? e.maxParticles / e.life : 0);
  key(o, "particleLifespan", e.life);
  key(o, "particleLifespanVariance", e.lifeVar);
  key(o, "angle", e.angle);
  key(o, "angleVariance", e.angleVar);
  key(o, "speed", e.speed);
  key(o, "speedVariance", e.speedVar);
  key(o, "gravityx", e.gravityX);
  key(o, "gravityy", e.gravityY);
  key(o, "radialAcceleration", e.radialAccel);
  // The fixed zeros stand for properties that Emitter has no setting for; writing them leaves
  // nothing to a reader's own defaults.
  key(o, "radialAccelVariance", 0);
  key(o, "tangentialAcceleration", e.tangentialAccel);
  key(o, "tangentialAccelVariance", 0);
  key(o, "sourcePositionx", 0);
  key(o, "sourcePositiony", 0);
  key(o, "sourcePositionVariancex", e.sourceVarX);
  key(o, "sourcePositionVariancey", e.sourceVarY);
  key(o, "startParticleSize", e.startSize);
  key(o, "startParticleSizeVariance", e.startSizeVar);
  key(o, "finishParticleSize", e.endSize);
  key(o, "finishParticleSizeVariance", e.endSizeVar);
  key(o, "rotationStart", e.spinStart);
  key(o, "rotationStartVariance", e.spinStartVar);
  key(o, "rotationEnd", e.spinEnd);
  key(o, "rotationEndVariance", e.spinEndVar);
  colour(o, "startColor", e.start);
  colour(o, "startColorVariance", e.startVar);
  colour(o, "finishColor", e.finish);
  colour(o, "finishColorVariance", e.finishVar);
  // The additive pair adds colour times alpha to the scene, so overlaps grow brighter. The other
  // pair first scales the scene by one minus alpha, which lets smoke and dark powers cover it.
  key(o, "blendFuncSource", e.additive ? 770 : 1);       // source alpha / one
  key(o, "blendFuncDestination", e.additive ? 1 : 771);  // one / one minus source alpha
  // Type 1 selects the radius settings below and type 0 the speed and acceleration settings above;
  // both groups are written either way.
  key(o, "emitterType", e.radiusMode ? 1 : 0);
  key(o, "maxRadius", e.maxRadius);
  key(o, "maxRadiusVariance", 0);
  key(o, "minRadius", e.minRadius);
  key(o, "minRadiusVariance", 0);
  key(o, "rotatePerSecond", e.rotatePerSecond);
  key(o, "rotatePerSecondVariance", 0);
  // The name goes in as raw XML text, so it has to be free of characters such as & and <.
  o << "  <key>textureFileName</key><string>" << e.texture << "</string>\n</dict>\n</plist>\n";
  return o.str();
}

void addEmitter(Catalog& catalog, const std::string& path, const Emitter& e) {
  // The recipe owns a copy, so the caller may alter or drop its emitter afterwards, as
  // addPowerStarts does between its two swirls. Copies of the recipe share that one definition.
  auto def = std::make_shared<Emitter>(e);
  catalog.add("particle", path, [def](Pack& pack, const std::string& p) {
    return pack.writeText(p, definitionXml(*def));
  });
}

// Pictures are catalogued as "particle-texture" and definitions as "particle", so a new effect
// with a new picture needs an entry from each of these two calls.
void addParticles(Catalog& catalog) {
  addTextures(catalog);
  addParticleEffects(catalog);
}

}  // namespace assetgen
