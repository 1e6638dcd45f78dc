// rules_test.cpp: which pairs of fight bodies report and which push, with
// real bodies stepped in a real world.
#include "tests/engine/physics/physics_fixture.h"

namespace eng::test {
namespace {

struct PairCase {
  Kind a, b;
  bool reported;
  bool pushed;  // the two nodes end further apart than they started
};

const PairCase kPairs[] = {
    {Kind::Fighter, Kind::Fighter, true, true},
    {Kind::Fighter, Kind::Villain, true, true},
    {Kind::Fighter, Kind::Runner, true, true},
    {Kind::Villain, Kind::Runner, true, true},
    {Kind::Runner, Kind::Runner, false, false},        // same negative group: never meet
    {Kind::Runner, Kind::RunnerStrike, false, false},  // same group, and mask 0
    {Kind::Fighter, Kind::RunnerStrike, true, false},
    {Kind::Fighter, Kind::StrikeBox, true, false},
    {Kind::Villain, Kind::StrikeBox, true, false},
    {Kind::Runner, Kind::StrikeBox, true, false},
    {Kind::Fighter, Kind::StaticStrikeBox, true, false},
    {Kind::Fighter, Kind::Power, true, false},
    {Kind::Runner, Kind::Power, true, false},
    {Kind::Power, Kind::Power, true, false},
    {Kind::Power, Kind::BigPower, true, false},
    {Kind::Fighter, Kind::BigPower, true, true},
    {Kind::BigPower, Kind::BigPower, true, true},
    {Kind::Fighter, Kind::Prop, true, true},
    {Kind::StrikeBox, Kind::Prop, true, false},
    {Kind::Power, Kind::Prop, true, false},
    {Kind::Prop, Kind::Prop, true, false},  // neither can move
    {Kind::Fighter, Kind::Quiet, false, true},
    {Kind::Fighter, Kind::Ghost, false, false},
};

TEST_F(PhysicsTest, PairsReportAndPushByMasksAndGroups) {
  for (const PairCase& c : kPairs) {
    SCOPED_TRACE(std::string(kindName(c.a)) + " with " + kindName(c.b));
    reports.clear();
    auto a = place(c.a, {100, 100});
    auto b = place(c.b, {120, 100});
    steps(20);
    const int tagA =
        a->getPhysicsBody() ? static_cast<PhysicsBody*>(a->getPhysicsBody())->getTag() : 0;
    const int tagB = static_cast<PhysicsBody*>(b->getPhysicsBody())->getTag();
    if (c.reported) {
      ASSERT_EQ(reports.size(), 1u);  // once per contact start, not once per step
      EXPECT_EQ(reports[0], std::make_pair(tagA, tagB));
    } else {
      EXPECT_TRUE(reports.empty());
    }
    const float gap = a->getPosition().distance(b->getPosition());
    if (c.pushed)
      EXPECT_GT(gap, 30.0f);
    else
      EXPECT_FLOAT_EQ(gap, 20.0f);
    a->removeFromParent();
    b->removeFromParent();
    steps(1);
  }
}

TEST_F(PhysicsTest, FirstBodyIsTheOneThatJoinedEarlier) {
  for (bool villainFirst : {true, false}) {
    SCOPED_TRACE(villainFirst ? "villain joined first" : "strike box joined first");
    reports.clear();
    Ref<Node> villain, box;
    if (villainFirst) {
      villain = place(Kind::Villain, {300, 100});
      box = place(Kind::StrikeBox, {310, 100});
    } else {
      box = place(Kind::StrikeBox, {310, 100});
      villain = place(Kind::Villain, {300, 100});
    }
    steps(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], villainFirst ? std::make_pair(102, 301) : std::make_pair(301, 102));
    villain->removeFromParent();
    box->removeFromParent();
  }
}

TEST_F(PhysicsTest, PushesDieOutWithinHalfASecond) {
  auto fighter = place(Kind::Fighter, {100, 100});
  auto* body = static_cast<PhysicsBody*>(fighter->getPhysicsBody());
  body->setVelocity({300, 0});  // as a heavy blow would leave it
  steps(30);
  EXPECT_LT(body->getVelocity().length(), 3.01f);  // at most 1 % is left
  EXPECT_LT(fighter->getPositionX(), 100 + 40);    // a short slide, not a drift across the street
  const float settled = fighter->getPositionX();
  steps(60);
  EXPECT_LT(fighter->getPositionX() - settled, 0.5f);
}

TEST_F(PhysicsTest, OverlapsResolveAndStayResolved) {
  auto runner = place(Kind::Runner, {100, 100});
  auto fighter = place(Kind::Fighter, {125, 100});
  steps(60);
  EXPECT_NEAR(fighter->getPositionX() - runner->getPositionX(), 40, 0.5);  // touching, no overlap
  const Vec2 settled = runner->getPosition();
  steps(60);
  EXPECT_LT(runner->getPosition().distance(settled), 0.1f);
}

TEST_F(PhysicsTest, GravityActsOnlyWhereEnabled) {
  auto falling = place(PhysicsBody::createCircle(5), {100, 400});
  auto floating = place(makeBody(Kind::Fighter), {300, 400});
  world->setVelocityRetention(1);  // free fall, no air drag
  steps(60);
  // One second of g = 250 drops about 125 units.
  EXPECT_NEAR(falling->getPositionY(), 400 - 125, 5);
  EXPECT_FLOAT_EQ(floating->getPositionY(), 400);
}

}  // namespace
}  // namespace eng::test
