// Particle systems: reading definitions (files, embedded pictures, broken
// files), position types, finishing, determinism and drawing.
#include <gtest/gtest.h>
#include <zlib.h>
#include <cmath>

#include "engine/media/codec.h"
#include "engine/media/particle_system.h"
#include "engine/media/software_renderer.h"
#include "media_fixture.h"

namespace eng::test {
namespace {

using ParticleTest = MediaTest;

// Values go in as raw XML, so each entry brings its own tag, such as an integer, real or string
// element. Nothing is escaped, and the entries keep the order they were given in.
std::string particlePlist(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string body = "<dict>";
  for (const auto& [k, v] : entries) body += "<key>" + k + "</key>" + v;
  return plist(body + "</dict>");
}

// std::to_string writes six decimals, so 0.25 becomes 0.250000 and anything finer than that is
// lost.
std::string real(double v) {
  return "<real>" + std::to_string(v) + "</real>";
}

// Packs three bytes into 24 bits and writes them as four 6-bit letters, padding a short last group
// with '='. The single byte 0x4D gives n = 0x4D0000, whose top two groups are 19 and 16, so the
// result is "TQ==".
std::string base64(const std::string& bytes) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t rest = bytes.size() - i;
    // The cast to uint8_t comes first because char may be signed: a byte such as 0x8B would
    // otherwise be sign-extended and set bits outside its own place in n.
    uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
    if (rest > 1) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (rest > 2) n |= uint8_t(bytes[i + 2]);
    out += a[(n >> 18) & 63];
    out += a[(n >> 12) & 63];
    out += rest > 1 ? a[(n >> 6) & 63] : '=';
    out += rest > 2 ? a[n & 63] : '=';
  }
  return out;
}

// Compresses in memory with one deflate call. The 31 is the largest window, 15 bits, plus 16 to
// ask for a gzip header and trailer instead of zlib ones.
std::string gzip(const std::string& bytes) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);  // 31: gzip wrapper
  // deflateBound needs the initialised stream to know its settings. A buffer of at least that size
  // lets a single Z_FINISH call write everything, so no output loop is needed.
  std::string out(deflateBound(&zs, bytes.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = uInt(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  // Cuts the worst-case buffer down to the bytes written; otherwise zeros would follow the gzip
  // trailer.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST_F(ParticleTest, ReadsTheDesignerKeys) {
  // The plist names the picture as plain spark.png, while the last check looks for fx/spark.png:
  // the name is resolved against the plist's own folder, so the picture has to lie beside it.
  writeSolid("fx/spark.png", 8, 8, 0xFFFFFFFF);
  writeFile("fx/aura.plist", particlePlist({{"maxParticles", "<integer>50</integer>"},
                                            {"duration", real(-1)},
                                            {"particleLifespan", real(2)},
                                            {"particleLifespanVariance", real(0.5)},
                                            {"angle", real(45)},
                                            {"speed", real(30)},
                                            {"gravityx", real(1)},
                                            {"gravityy", real(-9)},
                                            {"sourcePositionVariancex", real(7)},
                                            {"startParticleSize", real(20)},
                                            {"finishParticleSize", real(-1)},
                                            {"startColorRed", real(0.25)},
                                            {"startColorAlpha", real(2)},
                                            {"finishColorVarianceBlue", real(0.5)},
                                            {"blendFuncSource", "<integer>770</integer>"},
                                            {"blendFuncDestination", "<integer>1</integer>"},
                                            {"emitterType", real(0)},
                                            {"textureFileName", "<string>spark.png</string>"}}));
  ParticleDefinition d;
  Ref<Texture> t;
  std::string error;
  ASSERT_TRUE(ParticleSystem::loadDefinition("fx/aura.plist", d, t, error)) << error;
  EXPECT_EQ(d.totalParticles, 50);
  // The file has no key for the rate itself; 50 particles over a lifespan of 2 seconds give 25 a
  // second.
  EXPECT_FLOAT_EQ(d.emissionRate, 25) << "maxParticles / particleLifespan";
  EXPECT_FLOAT_EQ(d.lifeVar, 0.5f);
  EXPECT_FLOAT_EQ(d.angle, 45);
  EXPECT_EQ(d.gravity, (Vec2{1, -9}));
  EXPECT_EQ(d.sourceVar, (Vec2{7, 0}));
  // A negative finish size passes through loading unchanged, unlike the start alpha of 2, which is
  // cut to 1.
  EXPECT_FLOAT_EQ(d.endSize, -1);
  EXPECT_FLOAT_EQ(d.startColor.r, 0.25f);
  EXPECT_FLOAT_EQ(d.startColor.a, 1) << "colours are clamped to 0-1";
  EXPECT_FLOAT_EQ(d.endColorVar.b, 0.5f);
  EXPECT_EQ(d.blend, BlendMode::Additive);
  EXPECT_EQ(d.mode, EmitterMode::Gravity);
  // Compares pointers, not pixels: the definition must hand out the very texture that the cache
  // keeps under that key.
  EXPECT_EQ(t.get(), TextureCache::get().getTextureForKey("fx/spark.png"));
}

// The same picture is embedded twice, once gzipped and once as plain PNG bytes, and both must
// load. Its unequal sides, 5 by 3, would show up a swapped width and height.
TEST_F(ParticleTest, ReadsRadiusModeAndEmbeddedPictures) {
  writeSolid("pic.png", 5, 3, 0xFF00FFFF);
  std::string png;
  std::string error;
  ASSERT_TRUE(readAssetFile("pic.png", png, error));
  for (const std::string& data : {base64(gzip(png)), base64(png)}) {
    writeFile("ring.plist", particlePlist({{"emitterType", "<integer>1</integer>"},
                                           {"maxRadius", real(80)},
                                           {"minRadius", real(10)},
                                           {"rotatePerSecond", real(90)},
                                           {"textureImageData", "<string>" + data + "</string>"}}));
    ParticleDefinition d;
    Ref<Texture> t;
    ASSERT_TRUE(ParticleSystem::loadDefinition("ring.plist", d, t, error)) << error;
    EXPECT_EQ(d.mode, EmitterMode::Radius);
    EXPECT_FLOAT_EQ(d.startRadius, 80);
    EXPECT_FLOAT_EQ(d.endRadius, 10);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixelsWide(), 5);
    EXPECT_EQ(t->getPixelsHigh(), 3);
    // Leaves no texture of the gzip round in the cache when the plain round begins.
    TextureCache::get().removeAllTextures();
  }
}

// The cases fail at different stages: no file, XML cut short, a word where a number belongs, an
// infinite number, an array at the top instead of a dictionary, text that is not base64, and valid
// base64 whose bytes start like gzip but go on as rubbish.
TEST_F(ParticleTest, BrokenFilesGiveTheDefaultDefinitionWithOneWarning) {
  struct Case {
    const char* path;
    std::string text;  // empty: no file
  } cases[] = {
      {"none.plist", ""},
      {"xml.plist", "<plist><dict><key>maxParticles</key>"},
      {"word.plist", particlePlist({{"maxParticles", "<string>many</string>"}})},
      {"inf.plist", particlePlist({{"speed", "<real>inf</real>"}})},
      {"array.plist", plist("<array><integer>1</integer></array>")},
      {"data.plist", particlePlist({{"textureImageData", "<string>@@@not base64</string>"}})},
      {"gzip.plist", particlePlist({{"textureImageData",
                                     "<string>" + base64("\x1f\x8b\x08junk") + "</string>"}})},
  };
  for (const auto& c : cases) {
    if (!c.text.empty()) writeFile(c.path, c.text);
    Ref<ParticleSystem> a = ParticleSystem::create(c.path);
    Ref<ParticleSystem> b = ParticleSystem::create(c.path);
    // Compared with a fresh ParticleDefinition instead of a literal, so the test still holds when
    // the default count changes.
    EXPECT_EQ(a->getTotalParticles(), ParticleDefinition{}.totalParticles) << c.path;
    EXPECT_NE(a->getTexture(), nullptr);
    // Counted after both creations, so a second attempt at the same broken file must stay silent.
    // The count goes by path, so no case's path may be contained in another's.
    EXPECT_EQ(warningsMentioning(c.path), 1) << c.path;
  }
}

TEST_F(ParticleTest, ReadFilesAreKeptUntilTheyChange) {
  writeFile("kept.plist", particlePlist({{"maxParticles", "<integer>7</integer>"}}));
  EXPECT_EQ(ParticleSystem::create("kept.plist")->getTotalParticles(), 7);
  EXPECT_EQ(ParticleSystem::create("kept.plist")->getTotalParticles(), 7);
  writeFile("kept.plist", particlePlist({{"maxParticles", "<integer>120</integer>"}}));
  // 59 steps of 1/60 s stop just short of a full second, so the old count of 7 is still served;
  // the single step further on completes the second and brings in the 120.
  steps(59);
  EXPECT_EQ(ParticleSystem::create("kept.plist")->getTotalParticles(), 7)
      << "looked at once a second";
  steps(1);
  EXPECT_EQ(ParticleSystem::create("kept.plist")->getTotalParticles(), 120) << "read again";
  Ref<ParticleSystem> a = ParticleSystem::create("kept.plist");
  a->setTotalParticles(3);  // a change to one system stays its own
  EXPECT_EQ(ParticleSystem::create("kept.plist")->getTotalParticles(), 120);
}

// A preloaded file is read once, ahead; a change after it is still seen and a
// broken one still gives the default with one warning.
TEST_F(ParticleTest, PreloadReadsAheadAndFollowsChanges) {
  writeFile("ahead.plist", particlePlist({{"maxParticles", "<integer>9</integer>"}}));
  ParticleSystem::preload("ahead.plist");
  EXPECT_EQ(ParticleSystem::create("ahead.plist")->getTotalParticles(), 9);
  writeFile("ahead.plist", particlePlist({{"maxParticles", "<integer>11</integer>"}}));
  // A full second of steps, since a changed file is noticed only at the once-a-second look.
  steps(60);
  EXPECT_EQ(ParticleSystem::create("ahead.plist")->getTotalParticles(), 11);
  writeFile("broken-ahead.plist", "<plist>");
  ParticleSystem::preload("broken-ahead.plist");
  EXPECT_EQ(ParticleSystem::create("broken-ahead.plist")->getTotalParticles(),
            ParticleDefinition{}.totalParticles);
  // Preloading and creating both meet the broken file, yet together they may warn only once.
  EXPECT_EQ(warningsMentioning("broken-ahead.plist"), 1);
}

// Particles of each mode follow their closed-form paths, also across a change
// of step length (radius mode keeps a per-step turn that must follow it).
TEST_F(ParticleTest, ParticlesFollowTheirPathsAtAnyStepLength) {
  // Both modes share one definition that holds the radius and the gravity settings; the mode
  // decides which of them count.
  for (const EmitterMode mode : {EmitterMode::Radius, EmitterMode::Gravity}) {
    SCOPED_TRACE(mode == EmitterMode::Radius ? "radius" : "gravity");
    ParticleDefinition d;
    d.totalParticles = 1;
    d.life = 100;
    // 1000 a second is over 16 in the first step, so the one allowed particle surely leaves at
    // once and its age equals the time passed.
    d.emissionRate = 1000;
    d.mode = mode;
    d.angle = 30;
    // Equal start and end radius keep the distance at 50, so only the turn moves the particle.
    d.startRadius = 50, d.endRadius = 50, d.rotatePerSecond = 90;  // a quarter turn a second
    d.speed = 10, d.gravity = {0, -4};
    Ref<ParticleSystem> p = ParticleSystem::create(d);
    p->update(1.0f / 60);  // emitted and moved on by the first step
    for (int i = 0; i < 30; ++i) p->update(1.0f / 60);
    // 40 steps of 1/80 s are half a second, as are the 30 of 1/60 s before them. A per-step turn
    // left over from the longer steps would carry the particle too far here.
    for (int i = 0; i < 40; ++i) p->update(1.0f / 80);
    const float t = 1.0f / 60 + 0.5f + 0.5f;
    Vec2 expected;
    if (mode == EmitterMode::Radius) {
      // With t about 1.017 the angle is 30 + 91.5 = 121.5 degrees, which puts the particle near
      // (-26.1, 42.6).
      const float a = degToRad(30 + 90 * t);
      expected = {50 * std::cos(a), 50 * std::sin(a)};
    } else {
      // Semi-implicit steps of a constant pull: close to the exact parabola.
      const float a = degToRad(30);
      // Half of the pull of -4 gives the -2 t². Stepping adds an error of roughly 4 · t / 60 / 2,
      // about 0.03, which the tolerance of 0.1 allows for.
      expected = {10 * std::cos(a) * t, 10 * std::sin(a) * t - 2 * t * t};
    }
    const Vec2 at = p->getParticleWorldPosition(0);
    EXPECT_NEAR(at.x, expected.x, 0.1f);
    EXPECT_NEAR(at.y, expected.y, 0.1f);
  }
}

TEST_F(ParticleTest, ParticlesFlyInTheirEmissionDirection) {
  // Angles around the circle, below zero, past a whole turn and far past it.
  for (const float angle :
       {0.0f, 30.0f, 90.0f, 135.5f, 180.0f, 270.0f, 359.9f, -45.0f, -720.5f, 725.0f, 1e9f}) {
    SCOPED_TRACE(angle);
    ParticleDefinition d;
    d.totalParticles = 1;
    d.life = 100;
    d.emissionRate = 1000;
    d.angle = angle;
    d.speed = 100;
    Ref<ParticleSystem> p = ParticleSystem::create(d);
    // The first update both emits the particle and moves it, so 60 updates make a full second and
    // a distance of 100.
    for (int i = 0; i < 60; ++i) p->update(1.0f / 60);  // one second of flight
    // At 1e9 degrees the radians are about 1.7e7, where neighbouring floats lie 2 apart. The
    // expected direction is therefore that of the rounded value, and the system's own conversion
    // has to agree with it.
    const float a = degToRad(angle);
    const Vec2 at = p->getParticleWorldPosition(0);
    EXPECT_NEAR(at.x, 100 * std::cos(a), 0.01f);
    EXPECT_NEAR(at.y, 100 * std::sin(a), 0.01f);
  }
}

TEST_F(ParticleTest, AParticleKeepsItsOwnFlightWhenAnotherDies) {
  // Two particles leave together: one upward, pulled in, living half a
  // second; one rightward, pushed out, living a second and a half. Each
  // draws its life, its angle and its pull, in that order.
  ParticleDefinition d;
  d.totalParticles = 2;
  // 120 a second times 1/60 s is two particles in the first step, which already outlasts the
  // duration of 0.01 s.
  d.emissionRate = 120;
  d.duration = 0.01f;  // both in the first step, then no more
  d.life = 1, d.lifeVar = 0.5f;
  d.angle = 90, d.angleVar = 90;
  d.speed = 20;
  d.radialAccelVar = 50;
  // A fraction of 0 gives base minus variance and 1 gives base plus variance. The first three make
  // life 0.5, angle 90 and pull -50; the last three make life 1.5, angle 0 and pull +50. Changing
  // the order of the draws would mix these up.
  random().scriptFractions({0, 0.5, 0, 1, 0, 1});
  Ref<ParticleSystem> p = ParticleSystem::create(d);
  p->update(1.0f / 60);
  ASSERT_EQ(p->getParticleCount(), 2);
  for (int i = 1; i < 60; ++i) p->update(1.0f / 60);
  // The survivor was emitted second but is now read at index 0, so all its values must have stayed
  // together when the first one died.
  ASSERT_EQ(p->getParticleCount(), 1);
  // Steps of a constant outward push of 50 from a speed of 20, one second on.
  const Vec2 at = p->getParticleWorldPosition(0);
  // Speed gives 20 and the push ½ · 50 · 1² = 25. Stepping adds about 0.4, hence the tolerance of
  // 1.
  EXPECT_NEAR(at.x, 20 + 25, 1);
  EXPECT_NEAR(at.y, 0, 0.01f);
}

TEST_F(ParticleTest, HugeCountsAreCapped) {
  writeFile("many.plist", particlePlist({{"maxParticles", "<integer>99999999</integer>"}}));
  EXPECT_EQ(ParticleSystem::create("many.plist")->getTotalParticles(), kMaxParticles);
  Ref<ParticleSystem> p = ParticleSystem::createExplosion();
  // The lower end is clamped too: a negative count becomes 0.
  p->setTotalParticles(-5);
  EXPECT_EQ(p->getTotalParticles(), 0);
}

// Still particles, one emitted per step, living long enough to watch.
Ref<ParticleSystem> stillEmitter(ParticlePositionType type) {
  ParticleDefinition d;
  d.totalParticles = 5;
  d.life = 10;
  // At 60 steps a second this is one particle a step, so the cap of five is not reached before the
  // fifth step.
  d.emissionRate = 60;
  Ref<ParticleSystem> p = ParticleSystem::create(d);
  p->setPositionType(type);
  return p;
}

// Parent at (100, 0) and emitter at (10, 20) start the particles at (110, 20). Moving the emitter
// by 100 carries only Grouped ones along, to x = 210; raising the parent by 50 carries Relative
// and Grouped ones, to y = 70; Free ones stay put.
TEST_F(ParticleTest, PositionTypesDecideWhatLiveParticlesFollow) {
  struct Case {
    ParticlePositionType type;
    Vec2 afterEmitterMoves, afterParentMoves;
  } cases[] = {
      {ParticlePositionType::Free, {110, 20}, {110, 20}},
      {ParticlePositionType::Relative, {110, 20}, {110, 70}},
      {ParticlePositionType::Grouped, {210, 20}, {210, 70}},
  };
  for (const auto& c : cases) {
    Ref<Node> parent = Node::create();
    parent->setPosition(100, 0);
    scene->addChild(parent.get());
    Ref<ParticleSystem> p = stillEmitter(c.type);
    p->setPosition(10, 20);
    parent->addChild(p.get());
    steps(4);
    ASSERT_GT(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParticleWorldPosition(0), (Vec2{110, 20}));
    p->setPosition(110, 20);
    EXPECT_EQ(p->getParticleWorldPosition(0), c.afterEmitterMoves) << int(c.type);
    parent->setPosition(100, 50);
    EXPECT_EQ(p->getParticleWorldPosition(0), c.afterParentMoves) << int(c.type);
    // Takes this case's system out of the scene, so that the next case steps only its own.
    parent->removeFromParent();
  }
}

TEST_F(ParticleTest, AutoRemoveWaitsForTheLastParticle) {
  ParticleDefinition d;
  d.totalParticles = 10;
  d.duration = 0.1f;
  d.life = 0.2f;
  d.emissionRate = 60;
  Ref<ParticleSystem> p = ParticleSystem::create(d);
  p->setAutoRemoveOnFinish(true);
  scene->addChild(p.get());
  steps(8);  // 0.133 s: emission over, particles alive
  EXPECT_FALSE(p->isActive());
  EXPECT_GT(p->getParticleCount(), 0);
  EXPECT_EQ(p->getParent(), scene.get());
  // 24 steps in all are 0.4 s, past the 0.1 s of emission plus the 0.2 s that the last particle
  // lives.
  steps(16);
  EXPECT_EQ(p->getParticleCount(), 0);
  EXPECT_EQ(p->getParent(), nullptr);
  // The test's own reference keeps the system alive after it has removed itself, which is what
  // makes these last checks possible.
  EXPECT_EQ(p->referenceCount(), 1) << "only this test still holds it";
}

TEST_F(ParticleTest, StopAndResetAndReAddKeepUpdating) {
  Ref<ParticleSystem> p = stillEmitter(ParticlePositionType::Grouped);
  scene->addChild(p.get());
  // Three steps stay below the cap of five, so a count that then stands still shows the stop and
  // not a full system. The life of 10 s rules out deaths in between.
  steps(3);
  p->stopSystem();
  const int alive = p->getParticleCount();
  steps(3);
  EXPECT_EQ(p->getParticleCount(), alive) << "stopped: no new particles";
  p->resetSystem();
  EXPECT_EQ(p->getParticleCount(), 0);
  p->removeFromParent();  // cleans up its timer
  scene->addChild(p.get());
  steps(3);
  EXPECT_GT(p->getParticleCount(), 0) << "a re-added system updates again";
}

TEST_F(ParticleTest, SameSeedSameParticles) {
  auto run = [&] {
    // Seeded before the system is created, so that any draw made during creation repeats as well.
    random().setSeed(42);
    Ref<ParticleSystem> p = ParticleSystem::createFire();
    scene->addChild(p.get());
    steps(30);
    std::vector<float> xs;
    for (int i = 0; i < p->getParticleCount(); ++i) xs.push_back(p->getParticleWorldPosition(i).x);
    // A system left in the scene would go on drawing from the shared generator during the second
    // run and change its numbers.
    p->removeFromParent();
    return xs;
  };
  std::vector<float> first = run();
  // Two empty runs would compare equal and prove nothing.
  EXPECT_FALSE(first.empty());
  // Exact float equality is intended: the same seed and the same steps must repeat every bit.
  EXPECT_EQ(first, run());
}

TEST_F(ParticleTest, DrawsItsParticles) {
  SoftwareRenderer screen(100, 80);
  ParticleDefinition d;
  d.totalParticles = 1;
  d.life = 10;
  d.startSize = 20;
  // Keeps the colour constant over the particle's life, as the pixel check below compares exactly.
  d.endColor = d.startColor;
  d.emissionRate = 60;
  Ref<ParticleSystem> p = ParticleSystem::create(d, Texture::create(1, 1, {0, 255, 0, 255}));
  p->setPosition(50, 40);
  scene->addChild(p.get());
  steps(2);
  screen.beginFrame({0, 0, 0, 255});
  scene->visit(screen, DrawState{});
  screen.endFrame();
  EXPECT_EQ(screen.pixelAt(50, 40), (Color4B{0, 255, 0, 255}));
  // The particle of size 20 reaches 10 from its centre at (50, 40); this pixel lies 15 away and
  // must still show the background.
  EXPECT_EQ(screen.pixelAt(50, 55), (Color4B{0, 0, 0, 255}));
}

}  // namespace
}  // namespace eng::test
