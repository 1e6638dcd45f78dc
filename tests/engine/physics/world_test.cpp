// world_test.cpp: bodies following their nodes, joining and leaving the world,
// enabling and disabling, and changes made from inside the contact callback.
#include <cstdio>

#include "engine/core/actions.h"
#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace eng::test {
namespace {

PhysicsBody* bodyOf(const Ref<Node>& n) {
  return static_cast<PhysicsBody*>(n->getPhysicsBody());
}

TEST_F(PhysicsTest, NewWorldKeepsStandardOutputClean) {
  testing::internal::CaptureStdout();
  { PhysicsWorld quiet; }
  std::printf("after\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "after\n");
}

TEST_F(PhysicsTest, ChildBodiesFollowTheirParentsWorldTransform) {
  auto fighter = Node::create();
  fighter->setPosition({200, 100});
  scene->addChild(fighter.get());
  auto box = place(Kind::StrikeBox, {30, 10}, fighter.get());
  fighter->runAction(MoveBy::create(0.5, {100, 0}));
  steps(31);
  EXPECT_NEAR(bodyOf(box)->getPosition().x, 330, 0.01);
  EXPECT_NEAR(bodyOf(box)->getPosition().y, 110, 0.01);
  fighter->setRotation(90);  // clockwise: the box swings below the fighter
  steps(1);
  EXPECT_NEAR(bodyOf(box)->getPosition().x, 310, 0.01);
  EXPECT_NEAR(bodyOf(box)->getPosition().y, 70, 0.01);
  EXPECT_FLOAT_EQ(box->getPosition().x, 30);  // a body that nothing pushed leaves its node alone
}

TEST_F(PhysicsTest, PushedBodyMovesItsNodeInTheParentsFrame) {
  auto layer = Node::create();
  layer->setPosition({500, 0});
  layer->setScale(2);
  scene->addChild(layer.get());
  auto runner = place(Kind::Runner, {0, 50}, layer.get());  // window (500, 100)
  auto fighter = place(Kind::Fighter, {525, 100});
  steps(20);
  const Vec2 world = layer->convertToWorldSpace(runner->getPosition());
  EXPECT_NEAR(world.x, bodyOf(runner)->getPosition().x, 0.01);
  EXPECT_LT(world.x, 490);  // pushed left, away from the fighter
  EXPECT_NEAR(world.y, 100, 1);
}

TEST_F(PhysicsTest, BodiesJoinAndLeaveWithTheirNodes) {
  auto n = place(Kind::Fighter, {100, 100});
  EXPECT_EQ(world->getBodyCount(), 1u);
  EXPECT_EQ(bodyOf(n)->getWorld(), world);
  n->removeFromParent();
  EXPECT_EQ(world->getBodyCount(), 0u);
  EXPECT_EQ(bodyOf(n)->getNode(), nullptr);
  scene->addChild(n.get());
  place(Kind::Fighter, {110, 100});
  steps(1);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(PhysicsTest, HiddenNodesStillReport) {
  auto fighter = place(Kind::Fighter, {100, 100});
  auto box = place(Kind::StrikeBox, {110, 100});
  box->setVisible(false);
  steps(1);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(PhysicsTest, DisabledBodyIsSilentAndEnablingReportsAfresh) {
  auto villain = place(Kind::Villain, {100, 100});
  auto box = place(Kind::StrikeBox, {110, 100});
  bodyOf(box)->setEnabled(false);
  steps(5);
  EXPECT_TRUE(reports.empty());
  bodyOf(box)->setEnabled(true);
  steps(1);
  EXPECT_EQ(reports.size(), 1u);
  bodyOf(box)->setEnabled(false);  // a strike window ends ...
  steps(1);
  bodyOf(box)->setEnabled(true);  // ... and the next opens over the same enemy
  steps(1);
  EXPECT_EQ(reports.size(), 2u);
}

// Two runners share a group and never meet; a group changed while both are
// in the world (also from inside a contact callback) pairs them at once.
TEST_F(PhysicsTest, GroupChangedInTheWorldTakesEffectOnTheNextStep) {
  auto a = place(Kind::Runner, {100, 100});
  auto b = place(Kind::Runner, {110, 100});
  steps(3);
  EXPECT_TRUE(reports.empty());
  bodyOf(b)->setGroup(0);
  steps(1);
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{103, 103}}));
  bodyOf(b)->setGroup(-1);  // back in the group: no new report, and no more pushes
  steps(1);                 // (the push already under way ends here)
  const Vec2 before = b->getPosition();
  steps(3);
  EXPECT_EQ(reports.size(), 1u);

  auto fighter = place(Kind::Fighter, {300, 100});
  auto c = place(Kind::Runner, {310, 100});
  auto d = place(Kind::Runner, {305, 100});
  onContact = [&](PhysicsContact&) {
    bodyOf(d)->setGroup(0);
    return true;
  };
  steps(1);
  onContact = nullptr;
  steps(1);
  int runnerPairs = 0;
  for (const auto& r : reports) runnerPairs += r == std::pair<int, int>{103, 103};
  EXPECT_EQ(runnerPairs, 2) << "the runner that left the group meets the other one";
  EXPECT_NEAR(b->getPosition().x, before.x, 1e-3f);
}

TEST_F(PhysicsTest, ListenersRunOnlyWhileTheirOwnerRuns) {
  auto owner = Node::create();
  int calls = 0;
  const int id =
      world->addContactListener(owner.get(), [&](PhysicsContact&) { return ++calls > 0; });
  place(Kind::Fighter, {100, 100});
  auto touch = [&] {  // a fresh power over the fighter, for one step
    auto power = place(Kind::Power, {110, 100});
    steps(1);
    power->removeFromParent();
  };
  touch();
  EXPECT_EQ(calls, 0);
  scene->addChild(owner.get());
  touch();
  EXPECT_EQ(calls, 1);
  world->removeContactListener(id);
  touch();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reports.size(), 3u);  // the scene's own listener saw all three
}

TEST_F(PhysicsTest, ListenersNeverKeepTheirOwnerAlive) {
  auto owner = Node::create();
  scene->addChild(owner.get());
  int calls = 0;
  for (int i = 0; i < 2; ++i)
    world->addContactListener(owner.get(), [&](PhysicsContact&) { return ++calls > 0; });
  WeakRef<Node> watch(owner.get());
  owner->removeFromParent();
  owner = nullptr;
  EXPECT_TRUE(watch.expired()) << "the owner outlived the scene it left";
  place(Kind::Fighter, {100, 100});
  place(Kind::Power, {110, 100});
  steps(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(reports.size(), 1u);  // the scene's own listener still hears
}

TEST_F(PhysicsTest, ListenerRefusalStopsThePush) {
  onContact = [](PhysicsContact&) { return false; };
  auto a = place(Kind::Fighter, {100, 100});
  auto b = place(Kind::Fighter, {120, 100});
  steps(10);
  EXPECT_FLOAT_EQ(a->getPosition().distance(b->getPosition()), 20);
}

// What contact handlers do to the bodies of the pair they are given.
struct CallbackCase {
  const char* what;
  std::function<void(PhysicsContact&)> act;
  size_t reports;  // of a power that touches two fighters in the same step
};

TEST_F(PhysicsTest, ChangesInsideTheCallbackAreSafe) {
  const CallbackCase cases[] = {
      {"disable the power", [](PhysicsContact& c) { c.getBodyB().setEnabled(false); }, 1},
      {"remove the power's node", [](PhysicsContact& c) { c.getNodeB()->removeFromParent(); }, 1},
      {"remove both nodes",
       [](PhysicsContact& c) {
         c.getNodeA()->removeFromParent();
         c.getNodeB()->removeFromParent();
       },
       1},
      {"retag the power", [](PhysicsContact& c) { c.getBodyB().setTag(202); }, 2},
      {"make the fighter static and dynamic again",
       [](PhysicsContact& c) {
         c.getBodyA().setDynamic(false);
         c.getBodyA().setDynamic(true);
         c.getBodyA().setMass(3);
       },
       2},
  };
  for (const CallbackCase& c : cases) {
    SCOPED_TRACE(c.what);
    reports.clear();
    onContact = [&](PhysicsContact& contact) {
      c.act(contact);
      return true;
    };
    place(Kind::Fighter, {100, 100});
    place(Kind::Fighter, {100, 145});  // the fighters do not touch each other
    place(Kind::Power, {100, 122});    // only the scene holds the power's node
    steps(1);
    EXPECT_EQ(reports.size(), c.reports);
    onContact = nullptr;
    steps(2);
    scene->removeAllChildren();
    EXPECT_EQ(world->getBodyCount(), 0u);
  }
}

TEST_F(PhysicsTest, BadSizesAndMassesAreRefusedWithAWarning) {
  int warnings = 0;
  const int id = addWarningObserver([&](std::string_view) { ++warnings; });
  EXPECT_EQ(PhysicsBody::createCircle(0), nullptr);
  EXPECT_EQ(PhysicsBody::createBox({-1, 4}), nullptr);
  auto body = PhysicsBody::createCircle(10);
  const float mass = body->getMass();
  body->setMass(-5);
  body->setMass(std::nanf(""));
  EXPECT_FLOAT_EQ(body->getMass(), mass);
  EXPECT_EQ(warnings, 4);
  removeWarningObserver(id);
}

}  // namespace
}  // namespace eng::test
