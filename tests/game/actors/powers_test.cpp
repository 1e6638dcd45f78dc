// Powers on a live headless fight: player 1's power and the meter it spends,
// the wind-up's aura and start particles, the straight projectiles of every
// fighter, "krio"'s seven ice balls, the record-driven fighters' power with
// the opponent's second throw, and the power button's threshold.
// Every particle file the powers name is written into a small asset folder
// with its own particle count, so a test can tell which file an emitter came from.
#include <chipmunk/chipmunk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/media/asset_path.h"
#include "engine/media/particle_system.h"
#include "engine/media/progress_bar.h"
#include "engine/media/texture_cache.h"
#include "game/hud/endless_game_hud.h"
#include "tests/game/fight/still_fight_fixture.h"
#include "tests/scratch_folder.h"

namespace zorvane::testing {
namespace {

// Every particle file of the powers; file i holds 11 + i particles.
constexpr std::array<const char*, 24> kFiles = {
    "powerParticles/FireJonAura.plist",
    "powerParticles/DonAura.plist",
    "powerParticles/WhiteAura.plist",
    "powerParticles/KrioAura.plist",
    "powerParticles/TiaAura.plist",
    "powerParticles/ryuStartPowerMain.plist",
    "powerParticles/ryuEvilStartPowerMain.plist",
    "powerParticles/darkJonStartPowerMain.plist",
    "powerParticles/magicKrioPower2.plist",
    "powerParticles/magicKrioPower1.plist",
    "powerParticles/tiaStartPowerMain.plist",
    "powerParticles/ryuPowerMain.plist",
    "newPowerParticles/bluePowerRight.plist",
    "newPowerParticles/bluePowerLeft.plist",
    "newPowerParticles/redPowerBigRight.plist",
    "newPowerParticles/redPowerBigLeft.plist",
    "newPowerParticles/redPowerRight.plist",
    "newPowerParticles/redPowerLeft.plist",
    "powerParticles/darkJonPowerMain.plist",
    "newPowerParticles/blackPowerRight.plist",
    "newPowerParticles/blackPowerLeft.plist",
    "powerParticles/tiaPowerMain.plist",
    "powerParticles/krioPowerIce.plist",
    "powerParticles/krioPowerFire.plist",
};
// Starting at 11 keeps a count of zero, or a small one, from being taken for the first file in the
// list.
constexpr int kFirstCount = 11;

// Turns the particle count back into an index: 32 particles give 32 - 11 = 21, "tiaPowerMain". A
// null emitter or a count outside the list gives "?", which fails the comparison with a readable
// text. This works only while the code under test leaves an emitter's total count as loaded.
std::string fileOf(const eng::ParticleSystem* p) {
  const int i = p ? p->getTotalParticles() - kFirstCount : -1;
  return i >= 0 && i < static_cast<int>(kFiles.size()) ? kFiles[static_cast<size_t>(i)] : "?";
}

int effectCount(const char* path) {
  return eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, path);
}

// Reads the radius through Chipmunk from the body's first shape, which has to be a circle. No body
// or no shape gives 0, so the caller's comparison fails without a crash.
float radiusOf(const eng::PhysicsBody* body) {
  return body && !body->getShapes().empty()
             ? static_cast<float>(cpCircleShapeGetRadius(body->getShapes()[0]->handle()))
             : 0;
}

// The helpers tell emitters apart by parent and z order: on a fighter -1 is the aura and 0 the
// start particles, while on the fight layer 4 is a thrown projectile. Moving any of these to
// another z order in the game would make the tests see nothing.
class Powers : public StillFightFixture {
 protected:
  // The base fixture has to run first, since it builds the layer and player 1. The sounds are
  // cleared last, so that those made while the fight starts do not count in a test.
  void SetUp() override {
    StillFightFixture::SetUp();
    writeParticleFiles();
    // The aura player 1 was built with would be taken for a wind-up aura.
    for (eng::ParticleSystem* p : particlesOf(p1)) p->removeFromParent();
    // Out of the way of the projectiles the record fighters throw along y = 300.
    p1->setPosition(200, 680);
    eng::SoundEngine::get().clearCalls();
  }

  // All files get a lifespan of 1 s, so an emitter's own rate, count divided by lifespan, equals
  // its particle count. The start particle test relies on that where a fighter keeps the file's
  // rate.
  static void writeParticleFiles() {
    const std::string root = zorvane::testing::scratchFolder() + "power-particles";
    for (size_t i = 0; i < kFiles.size(); ++i) {
      const std::filesystem::path path = root + "/" + kFiles[i];
      std::filesystem::create_directories(path.parent_path());
      // The unnamed stream closes at the end of the statement, so each file is complete before an
      // emitter can load it.
      std::ofstream(path) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                          << "<key>maxParticles</key><integer>" << kFirstCount + int(i)
                          << "</integer><key>particleLifespan</key><real>1</real>"
                          << "<key>duration</key><real>-1</real></dict></plist>";
    }
    // The asset root moves only after every file exists; from then on particle paths lead to this
    // folder.
    eng::setAssetRoot(root);
  }

  // Looks at direct children only, so the fire carried by an ice ball is not counted as a
  // projectile of its own.
  static std::vector<eng::ParticleSystem*> particlesOf(const eng::Node* parent, int z) {
    std::vector<eng::ParticleSystem*> found;
    for (const auto& c : parent->getChildren())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get()); p && c->getLocalZOrder() == z)
        found.push_back(p);
    return found;
  }
  static std::vector<eng::ParticleSystem*> particlesOf(const eng::Node* parent) {
    std::vector<eng::ParticleSystem*> found;
    // -1 finds auras and 0 finds start particles; emitters at other z orders are left out.
    for (int z : {-1, 0}) {
      auto more = particlesOf(parent, z);
      found.insert(found.end(), more.begin(), more.end());
    }
    return found;
  }
  // Projectiles on the fight layer thrown by the fighter with `tag`.
  std::vector<eng::ParticleSystem*> thrownBy(int tag) const {
    // A projectile carries its thrower's tag as text in its name, which separates the shots of
    // fighters on the same layer. The order is that of the layer's children, and the pointers are
    // valid only until a shot is removed.
    std::vector<eng::ParticleSystem*> found;
    for (eng::ParticleSystem* p : particlesOf(layer, 4))
      if (p->getName() == std::to_string(tag)) found.push_back(p);
    return found;
  }

  // A power bar on the fight layer, so its progress action runs.
  eng::ProgressBar* addBar() {
    auto bar = eng::ProgressBar::create(eng::Sprite::create("images/bar.png").get());
    layer->addChild(bar.get());
    return bar.get();
  }

  // The meter's number and the bar's percentage are stored separately, so both are set to start
  // from a consistent state.
  void setMeter(float value) {
    _hudEndless->fighterPower = value;
    _hudEndless->fighterPowerBar->setPercentage(value);
  }
};

// --- player 1 ----------------------------------------------------------------------------

TEST_F(Powers, PlayerOneThrowSpendsOrFillsTheMeter) {
  // A meter of 100 gives the big power and drops to 0. Anything lower gives the quick power and
  // adds 10, capped at 100, so 95 ends at 100 and not at 105. The sound depends on the level
  // reached, and neither 10 nor 100 has one.
  struct Case {
    float meter, after;
    const char* sound;  // the meter's sound, or null
    int bodyTag;
  } cases[] = {
      {100, 0, nullptr, body::kPlayerBigPower},
      {10, 20, "sounds/repo1.mp3", body::kPlayerPower},
      {45, 55, "sounds/repo2.mp3", body::kPlayerPower},
      {60, 70, "sounds/repo3.mp3", body::kPlayerPower},
      {70, 80, "sounds/repo4.mp3", body::kPlayerPower},
      {95, 100, nullptr, body::kPlayerPower},
      {0, 10, nullptr, body::kPlayerPower},
  };
  // All four are checked in each case, so a wrong sound fails even when the right one plays too.
  const char* repos[] = {"sounds/repo1.mp3", "sounds/repo2.mp3", "sounds/repo3.mp3",
                         "sounds/repo4.mp3"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter);
    setMeter(c.meter);
    eng::SoundEngine::get().clearCalls();
    layer->makeFighterPowerThrow(p1);
    EXPECT_FLOAT_EQ(_hudEndless->fighterPower, c.after);
    for (const char* repo : repos)
      EXPECT_EQ(effectCount(repo), c.sound && std::string(c.sound) == repo ? 1 : 0) << repo;
    const auto shots = thrownBy(node::kPlayer1);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(bodyOf(shots[0])->getTag(), c.bodyTag);
    // The bar is moved by an action, so it needs one clock step before its percentage can be read.
    steps(1);
    EXPECT_FLOAT_EQ(_hudEndless->fighterPowerBar->getPercentage(), c.after) << "bar moved at once";
    // Removed here so that the next case finds exactly one projectile.
    shots[0]->removeFromParent();
  }
}

// No special state links the two throws: the first lifts the meter from 95 to 100, and the second
// reads 100 and spends it.
TEST_F(Powers, AQuickThrowThatFillsTheMeterMakesTheNextOneFull) {
  setMeter(95);
  layer->makeFighterPowerThrow(p1);
  ASSERT_FLOAT_EQ(_hudEndless->fighterPower, 100);
  layer->makeFighterPowerThrow(p1);
  const auto shots = thrownBy(node::kPlayer1);
  ASSERT_EQ(shots.size(), 2u);
  std::vector<int> tags = {bodyOf(shots[0])->getTag(), bodyOf(shots[1])->getTag()};
  // Sorted because the test asks which two kinds were thrown, not how the layer orders them.
  std::sort(tags.begin(), tags.end());
  EXPECT_EQ(tags, (std::vector<int>{body::kPlayerPower, body::kPlayerBigPower}));
  EXPECT_FLOAT_EQ(_hudEndless->fighterPower, 0);
}

// The two names are made to differ on purpose. The quick throw takes its emitter from the fight's
// global name, while the full throw and the sounds of both take theirs from the node. A change
// that uses one name for everything breaks a case here.
TEST_F(Powers, PlayerOnesQuickEmitterFollowsTheFightsFighterNotTheNode) {
  copyName(fighterNameEndless, "girl");  // player 1's node still says "ryu"
  struct Case {
    float meter;
    const char* file;
  } cases[] = {{50, "powerParticles/tiaPowerMain.plist"},
               {100, "powerParticles/ryuPowerMain.plist"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter);
    setMeter(c.meter);
    eng::SoundEngine::get().clearCalls();
    layer->makeFighterPowerThrow(p1);
    const auto shots = thrownBy(node::kPlayer1);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(fileOf(shots[0]), c.file);
    EXPECT_EQ(effectCount("sounds/soundelectric.mp3"), 1) << "sounds follow the node's name";
    EXPECT_EQ(effectCount("sounds/girlPower.mp3"), 0);
    shots[0]->removeFromParent();
  }
}

// For a 1 s animation the projectile appears at step 48 and the idle flag returns at step 70. The
// third case separates the two inputs: with a meter of 100 and a value of 1 the throw is full, but
// the start particles have the small scale of 0.3.
TEST_F(Powers, PlayerOnesPowerThrowsAtFourFifthsAndIdlesAfterASixthMore) {
  // The meter picks the animation and the throw; the value passed picks the
  // start particles (a revived fighter's power passes 1 whatever the meter).
  struct Case {
    float meter, value;
    const char* word;
    int bodyTag;
    float burstScale;  // x box height / 100
  } cases[] = {
      {100, 100, "power", body::kPlayerBigPower, 0.4f},
      {50, 50, "powerQuick", body::kPlayerPower, 0.3f},
      {100, 1, "power", body::kPlayerBigPower, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.value));
    standAt(p1, {640, 300});
    // Start particles left from the case before would break the count of one below.
    for (eng::ParticleSystem* p : particlesOf(p1)) p->removeFromParent();
    setMeter(c.meter);
    const double d = durationOf(p1, c.word);
    ASSERT_GT(d, 0);
    layer->makeFighterPower(p1, c.value);
    EXPECT_FALSE(fighterIdleEndless);
    const auto bursts = particlesOf(p1, 0);
    ASSERT_EQ(bursts.size(), 1u) << "start particles";
    EXPECT_FLOAT_EQ(bursts[0]->getScaleX(), c.burstScale * boxOf(p1).height / 100);
    // Stopping one step early and then taking a single step pins the throw to its exact frame.
    steps(frameOf(0.8 * d) - 1);
    EXPECT_TRUE(thrownBy(node::kPlayer1).empty());
    steps(1);
    const auto shots = thrownBy(node::kPlayer1);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(bodyOf(shots[0])->getTag(), c.bodyTag);
    steps(frameOf(withPause(d)) - frameOf(0.8 * d) - 1);
    EXPECT_FALSE(fighterIdleEndless);
    steps(1);
    EXPECT_TRUE(fighterIdleEndless);
    steps(1);
    EXPECT_EQ(showing(p1), "idle");
    shots[0]->removeFromParent();
  }
}

// The refusal must leave no trace: no projectile, particles or sound, no change to the meter and
// no extra action. The 60 steps give a wrongly started power the time to show its delayed throw.
TEST_F(Powers, PlayerOnesPowerIsRefusedWhileNotIdle) {
  setMeter(100);
  fighterIdleEndless = false;
  const size_t running = p1->getNumberOfRunningActions();
  layer->makeFighterPower(p1, 100);
  steps(60);
  EXPECT_TRUE(thrownBy(node::kPlayer1).empty());
  EXPECT_TRUE(particlesOf(p1).empty());
  EXPECT_EQ(effectCount("sounds/powereffect.mp3"), 0);
  EXPECT_FLOAT_EQ(_hudEndless->fighterPower, 100);
  EXPECT_EQ(p1->getNumberOfRunningActions(), running);
}

// The threshold includes 20 itself, while 19.9 does nothing. A start at 20 is a quick power, so
// its throw adds 10 and leaves 30; the button spends nothing.
TEST_F(Powers, PowerButtonStartsThePowerFromTwenty) {
  struct Case {
    float meter;
    bool starts;
  } cases[] = {{19.9f, false}, {20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter);
    standAt(p1, {640, 300});
    setMeter(c.meter);
    _hudEndless->powerCall(nullptr);
    EXPECT_EQ(fighterIdleEndless, !c.starts);
    // One second has to cover the throw, because the meter changes when the projectile leaves and
    // not when the button is pressed.
    steps(60);
    EXPECT_EQ(thrownBy(node::kPlayer1).size(), c.starts ? 1u : 0u);
    if (c.starts) {
      EXPECT_FLOAT_EQ(_hudEndless->fighterPower, 30);
    }
    for (eng::ParticleSystem* p : thrownBy(node::kPlayer1)) p->removeFromParent();
  }
}

// --- the wind-up ----------------------------------------------------------------------------

TEST_F(Powers, StartParticlesByFighterKindAndFacing) {
  // Only a value of 100 gives the full version; 99.9 already gets the quick one. A full power
  // mostly starts at the fighter's back, so x is 0 facing right and 1 facing left, while quick
  // ones sit in the middle. "krio" stays in the middle for both, and "ryuevil" uses 0.4.
  struct Case {
    const char* name;
    float value;
    bool left;
    const char* file;
    float scale;   // x box height / 100
    eng::Vec2 at;  // shares of the content size
    float rate;    // 0: the file's own
  } cases[] = {
      {"ryu", 100, false, "powerParticles/ryuStartPowerMain.plist", 0.4f, {0, 0.5f}, 20},
      {"ryu", 100, true, "powerParticles/ryuStartPowerMain.plist", 0.4f, {1, 0.5f}, 20},
      {"ryu", 99.9f, true, "powerParticles/ryuStartPowerMain.plist", 0.3f, {0.5f, 0.5f}, 10},
      {"ryuevil", 100, false, "powerParticles/ryuEvilStartPowerMain.plist", 0.5f, {0.4f, 0.5f}, 15},
      {"ryuevil", 20, false, "powerParticles/ryuEvilStartPowerMain.plist", 0.3f, {0.5f, 0.5f}, 10},
      {"darkjon", 100, true, "powerParticles/darkJonStartPowerMain.plist", 1.0f, {1, 0.5f}, 0},
      {"darkjon", 1, false, "powerParticles/darkJonStartPowerMain.plist", 0.6f, {0.5f, 0.5f}, 10},
      {"krio", 100, true, "powerParticles/magicKrioPower2.plist", 1.6f, {0.5f, 0.5f}, 0},
      {"krio", 50, false, "powerParticles/magicKrioPower1.plist", 1.2f, {0.5f, 0.5f}, 0},
      {"girl", 100, false, "powerParticles/tiaStartPowerMain.plist", 0.8f, {0, 0.5f}, 15},
      {"girl", 50, true, "powerParticles/tiaStartPowerMain.plist", 0.6f, {0.5f, 0.5f}, 10},
  };
  const double duration = 0.5;
  // The aura is granted by comparing names, so a name no fighter has keeps it out of every case.
  copyName(fighterNameEndless, "nobody");  // only player 1's fighter gets the aura
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value) + (c.left ? " left" : ""));
    eng::Node* f = addRecordFighter(c.name, node::partnerTag(0), {900, 300});
    f->setFlippedX(c.left);
    eng::SoundEngine::get().clearCalls();
    layer->makeFighterPowerStart(f, duration, c.value);
    EXPECT_EQ(effectCount("sounds/powereffect.mp3"), 1);
    ASSERT_EQ(particlesOf(f, -1).size(), 0u) << "no aura: not player 1's fighter";
    const auto bursts = particlesOf(f, 0);
    ASSERT_EQ(bursts.size(), 1u);
    const eng::ParticleSystem* b = bursts[0];
    EXPECT_EQ(fileOf(b), c.file);
    // The scale follows the on-screen box height, whereas the position below is given in the
    // fighter's own content units.
    EXPECT_FLOAT_EQ(b->getScaleX(), c.scale * boxOf(f).height / 100);
    EXPECT_NEAR(b->getPositionX(), c.at.x * contentOf(f).width, 1e-3);
    EXPECT_NEAR(b->getPositionY(), c.at.y * contentOf(f).height, 1e-3);
    EXPECT_FLOAT_EQ(b->getEmissionRate(),
                    c.rate > 0 ? c.rate : static_cast<float>(b->getTotalParticles()));
    EXPECT_EQ(b->getPositionType(), eng::ParticlePositionType::Grouped);
    // The particles last for the wind-up and a fade of 0.3 s: 0.5 + 0.3 = 0.8 s, or 48 steps. They
    // must still be there at step 47.
    steps(frameOf(duration + 0.3) - 1);
    EXPECT_EQ(particlesOf(f, 0).size(), 1u);
    steps(1);
    EXPECT_TRUE(particlesOf(f, 0).empty()) << "faded and removed";
    f->removeFromParent();
  }
}

// The node here is a partner by its tag, yet it gets the aura because its name equals the fight's
// fighter name. The aura is scaled by the content height, unlike the start particles, which use
// the box height.
TEST_F(Powers, PlayerOnesFighterGetsTheAuraAndItsSounds) {
  struct Case {
    const char* name;
    const char* file;
    const char* texture;
    float scale;  // x content height / 100
    const char* sound;
  } cases[] = {
      {"ryu", "powerParticles/FireJonAura.plist", "powerParticles/FireJonAura.png", 0.6f,
       "sounds/aura1.mp3"},
      {"ryuevil", "powerParticles/DonAura.plist", "powerParticles/DonAura.png", 0.6f,
       "sounds/aura2.mp3"},
      {"darkjon", "powerParticles/WhiteAura.plist", "powerParticles/WhiteAura.png", 0.8f,
       "sounds/aura3.mp3"},
      {"krio", "powerParticles/KrioAura.plist", "powerParticles/KrioAura.png", 0.8f,
       "sounds/aura3.mp3"},
      {"girl", "powerParticles/TiaAura.plist", "powerParticles/TiaAura.png", 0.8f,
       "sounds/aura1.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    copyName(fighterNameEndless, c.name);
    eng::Node* f = addRecordFighter(c.name, node::partnerTag(0), {900, 300});
    eng::SoundEngine::get().clearCalls();
    layer->makeFighterPowerStart(f, 0.2f, 100);
    const auto auras = particlesOf(f, -1);
    ASSERT_EQ(auras.size(), 1u);
    const eng::ParticleSystem* a = auras[0];
    EXPECT_EQ(fileOf(a), c.file);
    EXPECT_EQ(a->getTexture(), eng::TextureCache::get().getTextureForKey(c.texture));
    EXPECT_FLOAT_EQ(a->getScaleX(), c.scale * contentOf(f).height / 100);
    EXPECT_NEAR(a->getPositionX(), 0.5f * contentOf(f).width, 1e-3);
    EXPECT_NEAR(a->getPositionY(), 0.5f * contentOf(f).height, 1e-3);
    EXPECT_FLOAT_EQ(a->getEmissionRate(), 6);
    EXPECT_EQ(a->getPositionType(), eng::ParticlePositionType::Relative);
    // Both aura sounds are counted only after the clock has taken a step, unlike the wind-up's own
    // sound, which plays within the call.
    steps(1);
    EXPECT_EQ(effectCount("sounds/auraStart1.mp3"), 1);
    EXPECT_EQ(effectCount(c.sound), 1);
    // One step is already spent, so this stops at step 71; the next one is step 72, or 1.2 s, when
    // the aura goes.
    steps(frameOf(1.2) - 2);
    EXPECT_EQ(particlesOf(f, -1).size(), 1u);
    steps(1);
    EXPECT_TRUE(particlesOf(f, -1).empty()) << "removed after 1.2 s";
    f->removeFromParent();
  }
}

// --- straight projectiles ------------------------------------------------------------------

TEST_F(Powers, ThrownProjectilesByFighterSideAndPower) {
  // The thrower's tag decides the side: a partner's shots carry player 1's body tags and the
  // opponent's carry the enemy ones. The power decides the rest: 100 gives the large body and
  // empties the record, anything lower gives the small body and adds 10, so 95 ends at 100.
  const int partner = node::partnerTag(0);
  struct Case {
    const char* name;
    int thrower;
    float power;
    bool left;
    const char* file;
    float scale;  // x box height / 100
    int bodyTag;
    float radiusShare;  // x box width
    float powerAfter;
    std::vector<const char*> sounds;
  } cases[] = {
      {"ryu",
       partner,
       100,
       false,
       "powerParticles/ryuPowerMain.plist",
       0.8f,
       body::kPlayerBigPower,
       0.5f,
       0,
       {"sounds/soundelectric.mp3", "sounds/monsterthrow1.mp3"}},
      {"ryu",
       partner,
       50,
       true,
       "newPowerParticles/bluePowerLeft.plist",
       0.6f,
       body::kPlayerPower,
       0.25f,
       60,
       {"sounds/repo3.mp3", "sounds/soundelectric.mp3", "sounds/monsterthrow1.mp3"}},
      {"ryuevil",
       node::kVillain,
       100,
       true,
       "newPowerParticles/redPowerBigLeft.plist",
       0.7f,
       body::kEnemyBigPower,
       0.5f,
       0,
       {"sounds/zap.mp3", "sounds/monsterthrow2.mp3"}},
      {"ryuevil",
       node::kVillain,
       100,
       false,
       "newPowerParticles/redPowerBigRight.plist",
       0.7f,
       body::kEnemyBigPower,
       0.5f,
       0,
       {"sounds/zap.mp3", "sounds/monsterthrow2.mp3"}},
      {"ryuevil",
       node::kVillain,
       30,
       false,
       "newPowerParticles/redPowerRight.plist",
       0.6f,
       body::kEnemyPower,
       0.25f,
       40,
       {"sounds/repo2.mp3", "sounds/zap.mp3", "sounds/monsterthrow2.mp3"}},
      {"darkjon",
       partner,
       100,
       true,
       "powerParticles/darkJonPowerMain.plist",
       1.0f,
       body::kPlayerBigPower,
       0.5f,
       0,
       {"sounds/monsterpower.mp3", "sounds/monsterthrow2.mp3"}},
      {"darkjon",
       node::kVillain,
       85,
       false,
       "newPowerParticles/blackPowerRight.plist",
       0.9f,
       body::kEnemyPower,
       0.25f,
       95,
       {"sounds/repo4.mp3", "sounds/monsterpower.mp3", "sounds/monsterthrow2.mp3"}},
      {"girl",
       partner,
       95,
       false,
       "powerParticles/tiaPowerMain.plist",
       0.3f,
       body::kPlayerPower,
       0.25f,
       100,
       {"sounds/zap.mp3", "sounds/girlPower.mp3"}},
      {"girl",
       node::kVillain,
       100,
       true,
       "powerParticles/tiaPowerMain.plist",
       0.7f,
       body::kEnemyBigPower,
       0.5f,
       0,
       {"sounds/zap.mp3", "sounds/girlPower.mp3"}},
  };
  const eng::Vec2 at{900, 300};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.thrower) + " " +
                 std::to_string(c.power) + (c.left ? " left" : ""));
    eng::Node* f = addRecordFighter(c.name, c.thrower, at);
    f->setFlippedX(c.left);
    DataSet* r = recordFor(c.thrower);
    r->power = c.power;
    // The throw moves the bar of the record it is given, so each case hangs its own bar on the
    // layer and removes it at the end.
    r->powerBar = addBar();
    eng::SoundEngine::get().clearCalls();
    layer->makePlayerPowerThrow(f, r);

    EXPECT_FLOAT_EQ(r->power, c.powerAfter);
    size_t played = 0;
    for (const char* s : c.sounds) played += static_cast<size_t>(effectCount(s));
    EXPECT_EQ(played, c.sounds.size());
    // The calls in total equal the calls found in the list, so no sound from outside the list was
    // played.
    EXPECT_EQ(eng::SoundEngine::get().getCalls().size(), c.sounds.size()) << "no other sound";
    const auto shots = thrownBy(c.thrower);
    ASSERT_EQ(shots.size(), 1u);
    eng::ParticleSystem* p = shots[0];
    EXPECT_EQ(fileOf(p), c.file);
    EXPECT_FLOAT_EQ(p->getScaleX(), c.scale * boxOf(f).height / 100);
    EXPECT_EQ(p->getPositionType(), eng::ParticlePositionType::Grouped);
    const eng::Size b = boxOf(f);
    const float side = c.left ? -1.0f : 1.0f;
    // The projectile starts a fifth of the box width in front of the fighter and a tenth of its
    // height above the position, on the side it faces.
    EXPECT_NEAR(p->getPositionX(), at.x + side * 0.2f * b.width, 1e-3);
    EXPECT_NEAR(p->getPositionY(), at.y + 0.1f * b.height, 1e-3);

    const eng::PhysicsBody* body = bodyOf(p);
    ASSERT_NE(body, nullptr);
    // Only a full throw leaves the record at 0, so the remaining body checks can be derived from
    // that value.
    const bool full = c.powerAfter == 0;
    EXPECT_EQ(body->getTag(), c.bodyTag);
    EXPECT_NEAR(radiusOf(body), c.radiusShare * b.width, 1e-3);
    EXPECT_FALSE(body->isGravityEnabled());
    EXPECT_EQ(body->getCategoryBitmask(), kAllBits);
    EXPECT_EQ(body->getContactTestBitmask(), kAllBits);
    // A quick projectile collides with nothing and passes through, but its contact bits stay set,
    // so touches are still reported. A full one also collides and, with its mass of 500, can push.
    EXPECT_EQ(body->getCollisionBitmask(), full ? kAllBits : kNoBits);
    if (full) {
      EXPECT_FLOAT_EQ(body->getMass(), 500);
    }

    steps(1);
    EXPECT_FLOAT_EQ(static_cast<eng::ProgressBar*>(r->powerBar.get())->getPercentage(),
                    c.powerAfter);
    // With the step above this makes 60 of the flight's 120. The flight ends one screen width from
    // the fighter, not from the starting point: a box 100 wide would start it 20 ahead, end it at
    // 1280 and have it at 650 here.
    steps(59);
    EXPECT_NEAR(p->getPositionX(), at.x + side * (0.2f * b.width + (kW - 0.2f * b.width) / 2), 1)
        << "halfway to one screen width";
    steps(60);
    EXPECT_TRUE(thrownBy(c.thrower).empty()) << "removed after 2 s";
    f->removeFromParent();
    r->powerBar->removeFromParent();
  }
}

// --- the ice balls ------------------------------------------------------------------------------

TEST_F(Powers, IceBallsLeapOutAndCanHitOnlyAfterLanding) {
  // The throws are run at both ends of the random ranges. Full or quick decides the body tag, the
  // ball's scale and the fires; the mass depends on the thrower, 200 for player 1 and 20 for
  // fighters with a record.
  struct Case {
    const char* what;
    int thrower;  // 101: player 1
    float power;
    int script;  // every draw clamped to its low (0) or high (1000) end
    int bodyTag;
    float mass;
  } cases[] = {
      {"player 1 full, low draws", node::kPlayer1, 100, 0, body::kPlayerBigPower, 200},
      {"player 1 quick, high draws", node::kPlayer1, 50, 1000, body::kPlayerPower, 200},
      {"opponent full, high draws", node::kVillain, 100, 1000, body::kEnemyBigPower, 20},
      {"partner quick, low draws", node::partnerTag(0), 10, 0, body::kPlayerPower, 20},
  };
  // Per ball: direction, low and high r, low and high h (player 1's table).
  struct Arc {
    int dx, dy, rLo, rHi, hLo, hHi;
  };
  // The sideways distance is a percentage of the screen width, the downward one and the arc's
  // height are percentages of the screen height. Six balls fly to the sides and the sixth drops
  // straight down.
  const Arc player[7] = {{-1, 0, 15, 35, 15, 45}, {-1, 0, 35, 45, 15, 45}, {1, 0, 15, 35, 15, 45},
                         {1, 0, 35, 45, 15, 45},  {-1, 0, 25, 45, 15, 45}, {0, -1, 1, 10, 30, 55},
                         {1, 0, 35, 45, 15, 45}};
  // The sixth ball is the one place where the ranges depend on the thrower; fighters with a record
  // draw a longer drop and a lower arc.
  const Arc recordDrop = {0, -1, 15, 25, 15, 45};
  // Player 1's quick emitter follows this global name, so renaming the node alone would not be
  // enough to get ice balls.
  copyName(fighterNameEndless, "krio");
  const eng::Vec2 at{640, 300};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool p1Throws = c.thrower == node::kPlayer1;
    eng::Node* f = p1Throws ? p1 : addRecordFighter("krio", c.thrower, at);
    f->setName("krio");
    f->setPosition(at);
    // Player 1 has no record and spends the meter of the display, so the two throws go through
    // different functions with different setup.
    DataSet* r = p1Throws ? nullptr : recordFor(c.thrower);
    eng::SoundEngine::get().clearCalls();
    // Fourteen draws are scripted, two for each of the seven balls: its distance and the height of
    // its arc.
    eng::random().scriptInts({c.script, c.script, c.script, c.script, c.script, c.script, c.script,
                              c.script, c.script, c.script, c.script, c.script, c.script,
                              c.script});
    if (p1Throws) {
      setMeter(c.power);
      layer->makeFighterPowerThrow(f);
    } else {
      r->power = c.power;
      layer->makePlayerPowerThrow(f, r);
    }
    // Clears the script, so that later draws during the flight do not read from it.
    eng::random().clearScript();
    EXPECT_EQ(effectCount("sounds/explosion.mp3"), 1);
    // A full throw adds nothing to the meter and has only the explosion. The quick ones reach 60
    // and 20, levels that have a sound of their own.
    EXPECT_EQ(eng::SoundEngine::get().getCalls().size(), c.power >= 100 ? 1u : 2u)
        << "only the meter's sound besides";

    const bool full = c.power >= 100;
    const eng::Size b = boxOf(f);
    auto balls = thrownBy(c.thrower);
    ASSERT_EQ(balls.size(), 7u);
    int fires = 0, smallFires = 0;
    for (eng::ParticleSystem* ball : balls) {
      EXPECT_EQ(fileOf(ball), "powerParticles/krioPowerIce.plist");
      EXPECT_FLOAT_EQ(ball->getScaleX(), (full ? 1.0f : 0.8f) * b.height / 100);
      EXPECT_EQ(ball->getPositionType(), eng::ParticlePositionType::Grouped);
      const eng::PhysicsBody* body = bodyOf(ball);
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->getTag(), c.bodyTag);
      // The body exists from the start but stays switched off during the flight, so a ball passing
      // over a fighter cannot hit.
      EXPECT_FALSE(body->isEnabled()) << "in the air it hits nothing";
      EXPECT_EQ(body->getCollisionBitmask(), kNoBits);
      EXPECT_FLOAT_EQ(body->getMass(), c.mass);
      EXPECT_NEAR(radiusOf(body), 0.25f * b.width, 1e-3);
      // The fire is a child of its ball, found by tag, and two of the seven balls have none.
      if (auto* fire = dynamic_cast<eng::ParticleSystem*>(ball->getChildByTag(node::kBurning))) {
        ++fires;
        EXPECT_EQ(fileOf(fire), "powerParticles/krioPowerFire.plist");
        EXPECT_TRUE(fire->isBlendAdditive());
        EXPECT_EQ(fire->getPositionType(), eng::ParticlePositionType::Relative);
        if (std::abs(fire->getScaleX() - b.height / 100) < 1e-5f)
          ++smallFires;
        else
          EXPECT_FLOAT_EQ(fire->getScaleX(), 1.2f * b.height / 100);
      }
    }
    EXPECT_EQ(fires, 5);
    // A full throw has one fire at the plain scale and four at 1.2; in a quick throw all five are
    // plain.
    EXPECT_EQ(smallFires, full ? 1 : 5);

    const eng::Vec2 start{at.x, at.y + 0.1f * b.height};
    steps(30);  // the top of each arc
    // Balls are matched to the table by index, so this needs the layer to list them in the order
    // they were thrown.
    for (size_t i = 0; i < 7; ++i) {
      SCOPED_TRACE(i);
      const Arc& a = (i == 5 && !p1Throws) ? recordDrop : player[i];
      const float rr = static_cast<float>(c.script ? a.rHi : a.rLo);
      const float h = static_cast<float>(c.script ? a.hHi : a.hLo) * kH / 100;
      const eng::Vec2 offset{a.dx * kW * rr / 100, a.dy * kH * rr / 100};
      // Halfway through, a ball has covered half its offset and stands at its full height above
      // that line. For the first ball with high draws that is 35 % of 1280 = 448 to the left, so
      // 224 by now, and 45 % of 720 = 324 up.
      EXPECT_NEAR(balls[i]->getPositionX(), start.x + offset.x / 2, 0.5);
      EXPECT_NEAR(balls[i]->getPositionY(), start.y + offset.y / 2 + h, 0.5);
    }
    // The flight takes 60 steps in all; the body is switched on with the landing.
    steps(30);
    for (eng::ParticleSystem* ball : balls)
      EXPECT_TRUE(bodyOf(ball)->isEnabled()) << "switched on when it lands";
    // A landed ball stays for three more seconds and is checked one step before it goes.
    steps(3 * 60 - 1);
    EXPECT_EQ(thrownBy(c.thrower).size(), 7u) << "it can hit until it has faded";
    steps(1);
    EXPECT_TRUE(thrownBy(c.thrower).empty());
    if (!p1Throws) f->removeFromParent();
  }
}

// --- record-driven fighters -------------------------------------------------------------------

TEST_F(Powers, RecordPowerKeepsTheBrainAndThrowsOnceAtFourFifths) {
  // A wind-up must replace the idle loop but let the brain loop run on, because nothing in this
  // test would start the brain again during the power.
  const int tag = node::partnerTag(0);
  eng::Node* f = addRecordFighter("girl", tag, {900, 300});
  DataSet* r = recordFor(tag);
  // Adds an endless action that does nothing but carry a tag, so that its survival can be checked
  // without a real brain making decisions.
  auto loop = [&](int actionTag) {
    auto a = eng::RepeatForever::create(eng::DelayTime::create(0.1));
    a->setTag(actionTag);
    f->runAction(std::move(a));
  };
  loop(action::kIdleLoop);
  loop(action::kBrainLoop);
  layer->makePlayerPower(f, r);
  EXPECT_FALSE(r->ready);
  EXPECT_TRUE(r->powering);
  EXPECT_TRUE(r->powerStarted);
  std::vector<int> tags = f->getRunningActionTags();
  EXPECT_EQ(std::count(tags.begin(), tags.end(), action::kIdleLoop), 0);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), action::kBrainLoop), 1) << "the brain runs on";
  // Two actions share the current-move tag, so whatever interrupts a power has to stop both;
  // ending just one would leave the other running.
  EXPECT_EQ(std::count(tags.begin(), tags.end(), action::kCurrentMove), 2);

  const double d = durationOf(f, "power");
  steps(frameOf(0.8 * d) - 1);
  EXPECT_TRUE(thrownBy(tag).empty());
  steps(1);
  const auto shots = thrownBy(tag);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(bodyOf(shots[0])->getTag(), body::kPlayerBigPower);
  EXPECT_FLOAT_EQ(r->power, 0);
  // By the end of the pause the record is ready again and no longer powering, and the projectile
  // count is still one.
  steps(frameOf(withPause(d)) - frameOf(0.8 * d));
  EXPECT_TRUE(r->ready);
  EXPECT_FALSE(r->powering);
  EXPECT_EQ(thrownBy(tag).size(), 1u);
  EXPECT_EQ(effectCount("sounds/girlPower.mp3"), 1);
}

// The second throw waits a drawn number of whole seconds after the first. With 0 both leave on the
// same step, at 0.8 of the animation. With 1 or 2 the fighter is idle before the pause ends and
// the throw is dropped.
TEST_F(Powers, OpponentsSecondThrowOnlyWhenItsPauseEndsBeforeIdle) {
  struct Case {
    int pause;
    size_t throws;
  } cases[] = {{0, 2}, {1, 1}, {2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pause);
    eng::Node* f = addRecordFighter("ryuevil", node::kVillain, {900, 300});
    DataSet* r = recordFor(node::kVillain);
    r->power = 100;
    r->ready = true;
    eng::SoundEngine::get().clearCalls();
    eng::random().scriptInts({c.pause});
    layer->makePlayerPower(f, r);
    eng::random().clearScript();
    const double d = durationOf(f, "power");
    // The cases with one throw depend on this. For a 1 s animation the second throw would come at
    // 1.8 s and idle at about 1.17 s. An animation longer than about 2.7 s would let a pause of 1
    // s finish in time.
    ASSERT_GT(0.8 * d + 1, withPause(d)) << "a pause of 1 s outlasts the animation";
    steps(frameOf(0.8 * d));
    std::vector<int> tags;
    for (eng::ParticleSystem* p : thrownBy(node::kVillain)) tags.push_back(bodyOf(p)->getTag());
    std::sort(tags.begin(), tags.end());
    if (c.throws == 2)
      EXPECT_EQ(tags, (std::vector<int>{body::kEnemyPower, body::kEnemyBigPower}))
          << "full first, then quick from the emptied meter";
    else
      EXPECT_EQ(tags, (std::vector<int>{body::kEnemyBigPower}));
    // The value shows the order: the full throw takes 100 down to 0 and the quick one adds 10.
    // Without the second throw it stays at 0.
    EXPECT_FLOAT_EQ(r->power, c.throws == 2 ? 10 : 0);
    steps(frameOf(withPause(d)) - frameOf(0.8 * d));
    EXPECT_TRUE(r->ready);
    // Keep the brain that idle restarts from adding powers of its own.
    gameOverCheckEndless = true;
    // Three seconds outlast both longer pauses, so a throw that was merely late would be heard in
    // the sound count.
    steps(3 * 60);
    EXPECT_EQ(effectCount("sounds/monsterthrow2.mp3"), static_cast<int>(c.throws));
    // The flag is global and would make the next case's power refuse to start.
    gameOverCheckEndless = false;
    f->removeFromParent();
  }
}

// Each case breaks one condition and keeps the others, so every reason for refusal has to work
// alone. The record must come out unchanged.
TEST_F(Powers, RecordPowerIsRefusedWhenBusyOrOverOrWithoutARecord) {
  eng::Node* f = addRecordFighter("ryu", node::kVillain, {900, 300});
  DataSet* r = recordFor(node::kVillain);
  struct Case {
    const char* what;
    bool ready, gameOver;
    bool withRecord;
  } cases[] = {{"not ready", false, false, true},
               {"fight over", true, true, true},
               {"no record", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r->ready = c.ready;
    gameOverCheckEndless = c.gameOver;
    layer->makePlayerPower(f, c.withRecord ? r : nullptr);
    EXPECT_EQ(r->ready, c.ready);
    EXPECT_FALSE(r->powering);
    // The fighter was built with no actions of its own, so any running action would come from a
    // power that had started.
    EXPECT_EQ(f->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(effectCount("sounds/powereffect.mp3"), 0);
  }
  // Put back because the flag is a global that other code reads.
  gameOverCheckEndless = false;
}

}  // namespace
}  // namespace zorvane::testing
