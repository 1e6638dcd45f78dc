// particle_effects.cpp: every particle definition of the pack, grouped by
// purpose: fighter auras (behind and in front, in each fighter's colour),
// power start-ups that gather light into the hands, thrown powers that leave
// a trail behind the moving emitter, kick trails, and the one-off bursts
// (blood, rings, clashes, explosions, healing, menu sparkles).
#include <string>

#include "tools/assetgen/emitter.h"
#include "tools/assetgen/poses.h"

namespace assetgen {
namespace {

// Flames rising around the body, drawn behind the fighter.
Emitter backAura(const std::string& texture, Rgb c) {
  // The settings become a rate in definitionXml: 70 particles over a 0.7 s life gives 100 new
  // flames a second. Raising the life alone therefore thins the stream instead of adding flames.
  Emitter e;
  e.texture = texture;
  e.maxParticles = 70;
  e.life = 0.7;
  e.lifeVar = 0.25;
  e.angle = 90;
  e.angleVar = 8;
  e.speed = 110;
  e.speedVar = 30;
  e.sourceVarX = 38;
  e.sourceVarY = 55;
  e.startSize = 44;
  e.startSizeVar = 12;
  e.endSize = 14;
  e.start = rgba(c, 0.85);
  e.startVar = {0.08, 0.08, 0.08, 0.1};
  // Alpha runs down to 0 while the hue moves towards white, so a flame dissolves instead of
  // popping out when its life ends.
  e.finish = rgba(lighter(c, 0.5), 0);
  return e;
}

// Small sparks drifting up in front of the fighter.
Emitter frontAura(const std::string& texture, Rgb c) {
  // Everything not set below comes from backAura: life, upward angle, vertical spread and colour
  // variance. Changes there reach both layers. The colour is lightened before the call, so the
  // finish colour is lightened twice.
  Emitter e = backAura(texture, lighter(c, 0.3));
  e.maxParticles = 30;
  e.speed = 70;
  e.sourceVarX = 30;
  e.startSize = 16;
  e.startSizeVar = 6;
  e.endSize = 4;
  e.spinEnd = 180;
  e.spinEndVar = 90;
  return e;
}

// Light pulled in from all round into the point of the emitter.
Emitter gather(const std::string& texture, Rgb c) {
  Emitter e;
  e.texture = texture;
  e.maxParticles = 80;
  e.life = 0.6;
  e.lifeVar = 0.1;
  // A variance of 180 to either side covers the full circle, so the base angle has no effect here.
  e.angleVar = 180;
  e.speed = 10;
  e.speedVar = 5;
  // Negative radial acceleration pulls towards the emitter and outweighs the small random start
  // speed. From rest a spark covers about 0.5 * 240 * 0.6 * 0.6 = 43 units in its life, out of a
  // spread of up to 60 per axis. The tangential part bends that path into a curl.
  e.radialAccel = -240;
  e.tangentialAccel = 60;
  e.sourceVarX = 60;
  e.sourceVarY = 60;
  e.startSize = 22;
  e.endSize = 6;
  e.start = rgba(c, 0.9);
  e.finish = rgba(lighter(c, 0.7), 0.1);
  return e;
}

// A glowing ball: a dense core that the moving emitter smears into a comet.
Emitter ball(const std::string& texture, Rgb c, double size) {
  Emitter e;
  e.texture = texture;
  e.maxParticles = 120;
  e.life = 0.35;
  e.lifeVar = 0.1;
  e.angleVar = 180;
  e.speed = 25;
  e.speedVar = 10;
  // Spread and sizes are shares of the one size argument, so a ball scales as a whole: size 46
  // spawns within 6.9 units of the centre and shrinks from about 46 to 13.8.
  e.sourceVarX = size * 0.15;
  e.sourceVarY = size * 0.15;
  e.startSize = size;
  e.startSizeVar = size * 0.2;
  e.endSize = size * 0.3;
  e.start = rgba(lighter(c, 0.2), 1);
  e.finish = rgba(c, 0);
  return e;
}

// A thrown power: the ball plus sparks streaming back against the flight.
Emitter thrown(const std::string& texture, Rgb c, double size, bool right) {
  Emitter e = ball(texture, c, size);
  // The angle is the direction of the sparks, not of the flight: a power flying right sheds them
  // at 180 degrees, to the left. The narrow variance replaces the full circle set by ball.
  e.angle = right ? 180 : 0;
  e.angleVar = 14;
  e.speed = 160;
  e.speedVar = 40;
  e.life = 0.45;
  return e;
}

// A short streak behind the kicking foot.
Emitter kickTrail(Rgb c, bool right) {
  // With 40 particles and a 0.3 s life the rate is about 133 a second, so the 0.3 s duration emits
  // roughly 40 sparks and then stops. The life and speed variances still come from ball and
  // thrown.
  Emitter e = thrown("sparkStar.png", c, 18, right);
  e.maxParticles = 40;
  e.duration = 0.3;
  e.speed = 90;
  e.life = 0.3;
  return e;
}

// Everything at once from one point: sparks, blood, rings.
Emitter burst(const std::string& texture, Rgba c, int count, double speed, double size) {
  Emitter e;
  e.texture = texture;
  e.maxParticles = count;
  e.duration = 0.1;
  e.life = 0.6;
  e.lifeVar = 0.2;
  e.angleVar = 180;
  e.speed = speed;
  e.speedVar = speed * 0.3;
  e.sourceVarX = 2;
  e.sourceVarY = 2;
  e.startSize = size;
  e.startSizeVar = size * 0.3;
  e.endSize = size * 0.2;
  e.start = c;
  // By default the colour stays the same and only the alpha fades; callers that want the sparks to
  // cool or darken replace finish afterwards.
  e.finish = {c.r, c.g, c.b, 0};
  return e;
}

// Twinkles around a menu button.
Emitter twinkle(const std::string& texture, Rgb c) {
  Emitter e;
  e.texture = texture;
  e.maxParticles = 24;
  e.life = 1.0;
  e.lifeVar = 0.4;
  e.angleVar = 180;
  e.speed = 30;
  e.speedVar = 15;
  e.sourceVarX = 30;
  e.sourceVarY = 12;
  e.startSize = 18;
  e.startSizeVar = 8;
  e.endSize = 2;
  e.spinEnd = 360;
  e.spinEndVar = 180;
  e.start = rgba(c, 1);
  // The alpha variance stays 0, so each twinkle is born fully opaque and only its hue wavers.
  e.startVar = {0.1, 0.1, 0.1, 0};
  e.finish = rgba(lighter(c, 0.5), 0);
  return e;
}

// An unknown id does not fail: styleOf falls back to the first character of the roster, so a
// misspelt id silently yields ryu's colour.
Rgb energyOf(const char* id) {
  return styleOf(id).energy;
}

void addAuras(Catalog& c) {
  // The front texture has its own field because definition and picture names can differ:
  // KrioAuraFront.plist uses KrioNewAura.png. The texture names must match those registered by
  // addTextures in particles.cpp.
  struct Aura {
    const char *back, *front, *frontTexture, *fighter;
  };
  const Aura auras[] = {{"FireJonAura", "FireJonFrontAura", "FireJonFrontAura", "ryu"},
                        {"DonAura", "DonFrontAura", "DonFrontAura", "ryuevil"},
                        {"TiaAura", "TiaFrontAura", "TiaFrontAura", "girl"},
                        {"WhiteAura", "WhiteFrontAura", "WhiteFrontAura", "darkjon"},
                        {"KrioAura", "KrioAuraFront", "KrioNewAura", "krio"}};
  for (const Aura& a : auras) {
    Rgb col = energyOf(a.fighter);
    std::string dir = "powerParticles/";
    addEmitter(c, dir + a.back + ".plist", backAura(std::string(a.back) + ".png", col));
    addEmitter(c, dir + a.front + ".plist", frontAura(std::string(a.frontTexture) + ".png", col));
  }
}

void addPowerStarts(Catalog& c) {
  // Definitions name their texture by bare file name. The textures used here are registered in
  // this same folder, so moving a definition means providing its texture there too.
  const std::string d = "powerParticles/";
  addEmitter(c, d + "ryuStartPowerMain.plist", gather("lightning.png", energyOf("ryu")));
  addEmitter(c, d + "ryuEvilStartPowerMain.plist", gather("glowOrb.png", energyOf("ryuevil")));
  addEmitter(c, d + "tiaStartPowerMain.plist", gather("healSparkle.png", energyOf("girl")));
  Emitter dark = gather("glowOrb.png", hex(0x8060c0));
  dark.finish = {0.1, 0.05, 0.15, 0.2};
  // Additive blending can only brighten what lies behind, so a near-black finish would vanish;
  // normal blending lets it darken the scene.
  dark.additive = false;
  addEmitter(c, d + "darkJonStartPowerMain.plist", dark);
  // Krio's power swirls frost round the body before the ice flies.
  Emitter swirl = gather("iceShard.png", energyOf("krio"));
  // Radius mode moves particles on a shrinking circle, from maxRadius in to minRadius, instead of
  // by speed and acceleration. At 240 degrees a second a 0.6 s life sweeps about 144 degrees.
  swirl.radiusMode = true;
  swirl.maxRadius = 70;
  swirl.minRadius = 5;
  swirl.rotatePerSecond = 240;
  addEmitter(c, d + "magicKrioPower1.plist", swirl);
  // Reusing swirl is fine because addEmitter has already copied it; the first definition keeps its
  // own radius, turn and texture. The negative rate makes this wider swirl turn the other way.
  swirl.maxRadius = 110;
  swirl.rotatePerSecond = -180;
  swirl.texture = "glowOrb.png";
  addEmitter(c, d + "magicKrioPower2.plist", swirl);
}

void addPowers(Catalog& c) {
  const std::string d = "powerParticles/";
  addEmitter(c, d + "ryuPowerMain.plist", ball("glowOrb.png", energyOf("ryu"), 46));
  addEmitter(c, d + "tiaPowerMain.plist", ball("healSparkle.png", energyOf("girl"), 34));
  Emitter dark = ball("glowOrb.png", hex(0x6040a0), 50);
  dark.finish = {0.05, 0.0, 0.1, 0};
  addEmitter(c, d + "darkJonPowerMain.plist", dark);
  Emitter ice = ball("iceShard.png", energyOf("krio"), 28);
  ice.spinEnd = 360;
  ice.spinEndVar = 180;
  addEmitter(c, d + "krioPowerIce.plist", ice);
  Emitter fire = ball("flame.png", hex(0xff7a20), 26);
  fire.angle = 90;
  fire.angleVar = 25;
  fire.speed = 60;
  addEmitter(c, d + "krioPowerFire.plist", fire);
  Emitter heal = twinkle("healSparkle.png", hex(0x70ff90));
  heal.maxParticles = 60;
  heal.angle = 90;
  heal.angleVar = 15;
  heal.speed = 70;
  heal.sourceVarX = 40;
  heal.sourceVarY = 50;
  addEmitter(c, d + "magicHeal1.plist", heal);

  const std::string n = "newPowerParticles/";
  struct Throw {
    const char* base;
    Rgb colour;
    double size;
  };
  const Throw throws[] = {{"bluePower", energyOf("ryu"), 40},
                          {"redPower", energyOf("ryuevil"), 40},
                          {"redPowerBig", hex(0xff3010), 64},
                          {"blackPower", hex(0x301848), 48}};
  for (const Throw& t : throws) {
    for (bool right : {true, false}) {
      Emitter e = thrown("glowDot.png", t.colour, t.size, right);
      // The cast makes this a comparison of text; two const char pointers would compare addresses.
      // The dark colour needs normal blending to show at all.
      if (std::string(t.base) == "blackPower") e.additive = false;
      addEmitter(c, n + t.base + (right ? "Right" : "Left") + ".plist", e);
    }
  }
  for (bool right : {true, false}) {
    const char* side = right ? "Right" : "Left";
    addEmitter(c, n + "krioKick" + side + ".plist", kickTrail(energyOf("krio"), right));
    addEmitter(c, n + "redKick" + side + ".plist", kickTrail(energyOf("ryuevil"), right));
  }
  Emitter cannonTrail = ball("flameTongue.png", hex(0xff8a30), 26);
  cannonTrail.angle = 90;
  cannonTrail.angleVar = 30;
  cannonTrail.speed = 50;
  cannonTrail.life = 0.5;
  addEmitter(c, n + "cannonBall.plist", cannonTrail);
}

void addBursts(Catalog& c) {
  const std::string d = "Particles/";
  Emitter blood = burst("bloodDrop.png", {0.75, 0.04, 0.04, 1}, 24, 140, 14);
  // Gravity wins late: a drop shot straight up at 140 rises 84 units in 0.6 s but falls back about
  // 76, ending just above its start.
  blood.gravityY = -420;
  blood.additive = false;
  blood.spinEnd = 180;
  blood.spinEndVar = 180;
  addEmitter(c, d + "bloodExplode.plist", blood);
  Emitter ringBurst = burst("sparkStar.png", {1, 0.85, 0.5, 1}, 60, 260, 20);
  ringBurst.speedVar = 10;  // equal speeds keep the sparks on one growing ring
  ringBurst.life = 0.45;
  ringBurst.lifeVar = 0;
  addEmitter(c, d + "ExplodingRing.plist", ringBurst);
  Emitter clash = burst("sparkStar.png", {1, 1, 1, 1}, 80, 200, 30);
  clash.finish = {0.6, 0.8, 1, 0};
  addEmitter(c, d + "powerCollision.plist", clash);
  Emitter boom = burst("smokePuff.png", {1, 0.6, 0.2, 1}, 50, 120, 60);
  boom.finish = {0.25, 0.22, 0.2, 0};
  boom.life = 0.9;
  // Replaces the shrinking end size from burst (60 * 0.2 = 12), so the smoke swells from about 60
  // to 90 as it fades.
  boom.endSize = 90;
  boom.additive = false;
  addEmitter(c, d + "particle_texture_explosion.plist", boom);
  addEmitter(c, d + "fightParticle.plist", twinkle("fightParticle.png", hex(0xffd040)));
  addEmitter(c, d + "helpParticle.plist", twinkle("helpParticle.png", hex(0x80c8ff)));
  addEmitter(c, d + "OutlawParticle.plist", twinkle("helpParticle.png", hex(0xff6040)));
}

}  // namespace

// The order of these calls does not show in the result, as the catalog keeps its entries sorted by
// path.
void addParticleEffects(Catalog& catalog) {
  addAuras(catalog);
  addPowerStarts(catalog);
  addPowers(catalog);
  addBursts(catalog);
}

}  // namespace assetgen
