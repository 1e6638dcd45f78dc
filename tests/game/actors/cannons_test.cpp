// Cannons: where one stands and what it is made of, its own firing interval,
// the ball it fires (body switched on only after 1.5 s), the flight time by
// distance to the aim point, the landing spread, and no firing once the game
// is over. The fight layer's timers are stopped (so the aim point stays where
// a test puts it) and the drums removed, so nothing else meets a ball.
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "game/combat/tags.h"
#include "tests/game/fight/still_fight_fixture.h"

namespace zorvane::testing {
namespace {

// Reads the first shape only and gives 0 for a null body or one without shapes. The shape must be
// a circle, because Chipmunk's radius getter asserts on any other kind.
float radiusOf(const eng::PhysicsBody* body) {
  return body && !body->getShapes().empty()
             ? float(cpCircleShapeGetRadius(body->getShapes()[0]->handle()))
             : 0;
}
// Width and height of a box body's first shape.
eng::Size boxSizeOf(const eng::PhysicsBody* body) {
  if (!body || body->getShapes().empty()) return {};
  // cpShapeCacheBB recomputes the box from the body's current transform, so the size is right even
  // before a physics step. The box is axis-aligned in world space and matches the shape's own
  // width and height only while the body is unrotated.
  const cpBB bb = cpShapeCacheBB(body->getShapes()[0]->handle());
  return {float(bb.r - bb.l), float(bb.t - bb.b)};
}

class CannonsTest : public StillFightFixture {
 protected:
  // The base set-up comes first because it provides the layer and player used here. The random
  // script is cleared last, so a test starts with no queued draws and queues its own just before
  // the call that consumes them.
  void SetUp() override {
    StillFightFixture::SetUp();
    while (layer->getChildByTag(node::kLooseProp)) layer->removeChildByTag(node::kLooseProp);
    p1->setPosition(-100000, 0);  // out of every ball's way
    eng::random().clearScript();
  }
  void TearDown() override {
    // Draws a test queued but never used would otherwise be handed to whatever asks the shared
    // generator next.
    eng::random().clearScript();
    StillFightFixture::TearDown();
  }

  // Takes the last child with the loose-prop tag as the new cannon, so it relies on SetUp having
  // removed the other loose props and on new children being listed last. Gives null if there is no
  // such child.
  eng::Node* drop() {
    layer->dropCannon();
    auto cannons = childrenTagged(layer, node::kLooseProp);
    return cannons.empty() ? nullptr : cannons.back();
  }
  // A cannon at `at` whose own firing is stopped.
  eng::Node* standing(eng::Vec2 at) {
    eng::Node* c = drop();
    if (!c) return nullptr;
    // With its actions stopped the cannon never fires by itself, so every ball in these tests
    // comes from a direct throwCannon call. Setting the position also overrides the random place
    // chosen by dropCannon.
    c->stopAllActions();
    c->setPosition(at);
    return c;
  }
  std::vector<eng::Node*> balls() const { return childrenTagged(layer, node::kCannonBall); }
  // Counts the blast sounds recorded since the last clearCalls, which stands for the number of
  // shots fired.
  static int blasts() {
    return eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, "sounds/blast.mp3");
  }
};

class CannonPlaceTest : public CannonsTest, public ::testing::WithParamInterface<int> {};

TEST_P(CannonPlaceTest, StandsAheadWithinTheLevelWithFuseAndStaticBody) {
  // Must be set before drop, since the allowed range moves with the level: level 1 gives kW/3 to 2
  // kW, level 3 gives 2 1/3 kW to 4 kW. The place is random, hence the twenty drops.
  levelValue = GetParam();
  const float l = static_cast<float>(levelValue);
  for (int i = 0; i < 20; ++i) {
    eng::Node* c = drop();
    ASSERT_NE(c, nullptr);
    EXPECT_GE(c->getPositionX(), kW * (l - 1) + kW / 3 - 0.01f);
    EXPECT_LE(c->getPositionX(), kW * (l + 1) + 0.01f);
    EXPECT_GE(c->getPositionY(), 0.125f * kH);
    EXPECT_LE(c->getPositionY(), 0.5f * kH);
    EXPECT_FLOAT_EQ(c->getScaleX(), 0.1f * kH / 100);
    EXPECT_EQ(c->getLocalZOrder(), 0) << "added at z 0; the positions timer sorts it";

    // The fuse is a child of the cannon, so its place and scale are measured against the unscaled
    // content size. The body further down is compared with the scaled bounding box instead.
    const eng::Size cs = c->getContentSize();
    auto* fuse = dynamic_cast<eng::ParticleSystem*>(c->getChildByTag(node::kPropFire));
    ASSERT_NE(fuse, nullptr);
    EXPECT_EQ(fuse->getLocalZOrder(), -1);
    EXPECT_FLOAT_EQ(fuse->getEmissionRate(), 10);
    EXPECT_EQ(fuse->getPositionType(), eng::ParticlePositionType::Grouped);
    EXPECT_FLOAT_EQ(fuse->getScaleX(), 0.5f * cs.height / 100);
    EXPECT_FLOAT_EQ(fuse->getPositionX(), 0.5f * cs.width);
    EXPECT_FLOAT_EQ(fuse->getPositionY(), 0.95f * cs.height);

    eng::PhysicsBody* body = bodyOf(c);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getTag(), body::kLooseProp);
    EXPECT_FALSE(body->isDynamic());
    EXPECT_FALSE(body->isRotationEnabled());
    EXPECT_FALSE(body->isGravityEnabled());
    EXPECT_FLOAT_EQ(body->getMass(), 5);
    EXPECT_EQ(body->getCollisionBitmask(), kAllBits);
    EXPECT_EQ(body->getCategoryBitmask(), kAllBits);
    EXPECT_EQ(body->getContactTestBitmask(), kAllBits);
    const eng::Size box = c->getBoundingBox().size;
    EXPECT_NEAR(boxSizeOf(body).width, 0.9f * box.width, 1e-3);
    EXPECT_NEAR(boxSizeOf(body).height, 0.5f * box.height, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, CannonPlaceTest, ::testing::Values(1, 3, 5));

TEST_F(CannonsTest, EachCannonKeepsTheIntervalDrawnWhenItWasPlaced) {
  for (int interval : {3, 10}) {
    eng::SoundEngine::get().clearCalls();
    // Only one interval is queued, and before the drop. A cannon that drew again for each shot
    // would take unscripted values for the second and third and drift off the checks.
    eng::random().scriptInts({interval});
    eng::random().scriptFractions({0.5, 0.5});
    eng::Node* c = drop();
    ASSERT_NE(c, nullptr);
    for (int shot = 1; shot <= 3; ++shot) {
      // Each shot is bracketed: for an interval of 3 the count is still 0 at 2.95 s and 1 at 3 s,
      // then still 1 at 5.95 s and 2 at 6 s.
      runSeconds(interval - 0.05);
      EXPECT_EQ(blasts(), shot - 1) << interval << " s, shot " << shot;
      runSeconds(0.05);
      EXPECT_EQ(blasts(), shot) << interval << " s, shot " << shot;
    }
    // Otherwise this cannon would go on firing and add to the count for the next interval.
    layer->removeChild(c);
  }
}

TEST_F(CannonsTest, TheFiringIntervalIsThreeToTenSeconds) {
  std::array<bool, 11> seen{};
  for (int i = 0; i < 40; ++i) {
    eng::SoundEngine::get().clearCalls();
    eng::Node* c = drop();
    ASSERT_NE(c, nullptr);
    int first = 0;
    // Steps in whole seconds, so first is the second in which the first blast was heard. It stays
    // 0 if ten seconds pass in silence, and the assertion below then stops the test before the
    // array is indexed.
    for (int s = 1; s <= 10 && first == 0; ++s) {
      runSeconds(1);
      if (blasts() > 0) first = s;
    }
    layer->removeChild(c);
    while (!balls().empty()) layer->removeChild(balls().back());
    ASSERT_GE(first, 3);
    seen[static_cast<size_t>(first)] = true;
  }
  for (int s = 3; s <= 10; ++s) EXPECT_TRUE(seen[static_cast<size_t>(s)]) << s;
}

TEST_F(CannonsTest, ABallLeavesTheMuzzleWithItsTrailAndASleepingBody) {
  eng::Node* c = standing({2000, 200});
  ASSERT_NE(c, nullptr);
  layer->aimX = 1900;
  layer->aimY = 150;
  // The scaled size is the base for the ball's start height, its scale, the trail's scale and the
  // body's radius. The position is checked before any time runs, while the ball is still at its
  // start.
  const eng::Size b = c->getBoundingBox().size;
  layer->throwCannon(c);
  EXPECT_EQ(blasts(), 1);
  ASSERT_EQ(balls().size(), 1u);
  eng::Node* ball = balls().front();
  EXPECT_NEAR(ball->getPositionX(), 2000, 1e-3);
  EXPECT_NEAR(ball->getPositionY(), 200 + 0.5f * b.height, 1e-3);
  EXPECT_FLOAT_EQ(ball->getScaleX(), 1.5f * b.height / 100);
  ASSERT_EQ(ball->getChildrenCount(), 1u);
  auto* trail = dynamic_cast<eng::ParticleSystem*>(ball->getChildren().front().get());
  ASSERT_NE(trail, nullptr);
  EXPECT_FLOAT_EQ(trail->getScaleX(), b.height / 100);
  EXPECT_EQ(trail->getPositionType(), eng::ParticlePositionType::Grouped);
  EXPECT_FLOAT_EQ(trail->getPositionX(), 0.5f * ball->getContentSize().width);

  eng::PhysicsBody* body = bodyOf(ball);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getTag(), body::kEnemyPower);
  EXPECT_FLOAT_EQ(body->getMass(), 200);
  EXPECT_FALSE(body->isGravityEnabled());
  EXPECT_EQ(body->getCollisionBitmask(), kNoBits);
  EXPECT_EQ(body->getContactTestBitmask(), kAllBits);
  EXPECT_FLOAT_EQ(radiusOf(body), 0.25f * b.width);
  // It cannot hurt anything for the first 1.5 s of its flight.
  runSeconds(1.5 - 1.0 / 60);
  // The two checks fall a sixtieth of a second before and after the 1.5 s mark.
  EXPECT_FALSE(body->isEnabled());
  runSeconds(2.0 / 60);
  EXPECT_TRUE(body->isEnabled());
}

TEST_F(CannonsTest, HalfTheTrailsStartRed) {
  eng::Node* c = standing({2000, 200});
  ASSERT_NE(c, nullptr);
  for (int draw = 0; draw <= 5; ++draw) {
    // Queued afresh before each throw, as the throw uses up the draw. Of the six values 0, 1 and 2
    // give pure red and 3, 4 and 5 do not, which makes the half.
    eng::random().scriptInts({draw});
    layer->throwCannon(c);
    auto* trail = dynamic_cast<eng::ParticleSystem*>(balls().back()->getChildren().front().get());
    ASSERT_NE(trail, nullptr);
    const eng::ColorF start = trail->getDefinition().startColor;
    const bool red = start.r == 1 && start.g == 0 && start.b == 0;
    EXPECT_EQ(red, draw < 3) << draw;
  }
}

// The seconds cover the flight alone, without the half second the ball stays after landing.
struct FlightCase {
  float distanceInWidths;  // from the cannon to the aim point
  double seconds;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// FlightCase.
void PrintTo(const FlightCase& c, std::ostream* os) {
  *os << c.distanceInWidths << " widths";
}

class CannonFlightTest : public CannonsTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(CannonFlightTest, FliesByItsDistanceAndLingersHalfASecond) {
  const FlightCase c = GetParam();
  eng::Node* cannon = standing({3000, 300});
  ASSERT_NE(cannon, nullptr);
  layer->aimX = 3000 - c.distanceInWidths * kW;
  layer->aimY = 100;
  eng::random().scriptFractions({0.75});  // lands at 1.05 of the aim's x
  layer->throwCannon(cannon);
  ASSERT_EQ(balls().size(), 1u);
  // The reference keeps the ball alive after the layer drops it, so its parent can still be read
  // at the end.
  eng::Ref<eng::Node> ball = balls().front();
  runSeconds(c.seconds - 0.05);
  // Height is the coordinate to watch because the landing spread changes x only; y ends exactly at
  // the aim's 100.
  EXPECT_GT(std::fabs(ball->getPositionY() - 100), 1.0f) << "still in the air";
  runSeconds(0.05);
  EXPECT_NEAR(ball->getPositionX(), 1.05f * layer->aimX, 0.5f);
  EXPECT_NEAR(ball->getPositionY(), 100, 0.5f);
  // Brackets the half second as well: the ball is still attached a sixtieth before it ends and
  // detached a sixtieth after.
  runSeconds(0.5 - 1.0 / 60);
  EXPECT_NE(ball->getParent(), nullptr);
  runSeconds(2.0 / 60);
  EXPECT_EQ(ball->getParent(), nullptr);
}

// 2 s up to 0.4 visible widths, then 0.4 widths a second: just beyond 0.4
// widths the flight drops to a little over 1 s and grows again with distance.
INSTANTIATE_TEST_SUITE_P(Distances, CannonFlightTest,
                         ::testing::Values(FlightCase{0.1f, 2.0}, FlightCase{0.4f, 2.0},
                                           FlightCase{0.46f, 1.15}, FlightCase{0.6f, 1.5},
                                           FlightCase{0.8f, 2.0}, FlightCase{1.2f, 3.0},
                                           FlightCase{2.0f, 5.0}));

TEST_F(CannonsTest, TheLandingSpreadIsTenPercentOfTheAimsX) {
  eng::Node* c = standing({3000, 300});
  ASSERT_NE(c, nullptr);
  layer->aimX = 2000;
  layer->aimY = 100;
  for (double f : {0.0, 0.5, 0.999}) {
    // The fraction f scales the aim's x by 0.9 + 0.2 f: 0 gives 0.9 and 1800, 0.5 gives 1 and
    // 2000, 0.999 gives 1.0998 and 2199.6.
    eng::random().scriptFractions({f});
    layer->throwCannon(c);
  }
  runSeconds(2.0);  // 1000 away: the shortest flight
  // The balls linger for half a second after landing, so all three are still on the layer here,
  // listed in the order they were thrown.
  const auto landed = balls();
  ASSERT_EQ(landed.size(), 3u);
  EXPECT_NEAR(landed[0]->getPositionX(), 1800, 0.5f);
  EXPECT_NEAR(landed[1]->getPositionX(), 2000, 0.5f);
  EXPECT_NEAR(landed[2]->getPositionX(), 2199.6f, 0.5f);
}

TEST_F(CannonsTest, NoBallOnceTheGameIsOverThoughTheCannonKeepsCounting) {
  eng::random().scriptInts({3});
  eng::Node* c = drop();
  ASSERT_NE(c, nullptr);
  gameOverCheckEndless = true;
  // Runs past the shot due at 3 s, which must pass without a blast or a ball.
  runSeconds(3.1);
  EXPECT_EQ(blasts(), 0);
  EXPECT_TRUE(balls().empty());
  gameOverCheckEndless = false;
  // The total is now 6.1 s, so only the shot due at 6 s falls in this stretch, and its ball is
  // still in flight for the last check.
  runSeconds(3.0);
  EXPECT_EQ(blasts(), 1);
  // A null cannon must add no ball, so the count stays at the one just fired.
  layer->throwCannon(nullptr);
  EXPECT_EQ(balls().size(), 1u);
}

}  // namespace
}  // namespace zorvane::testing
