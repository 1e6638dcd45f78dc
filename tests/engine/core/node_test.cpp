/*
 * Exercises the node tree: the order and lookup of children, bounding boxes, conversion between
 * local and world coordinates, opacity, weak references and the running state. Each test builds a
 * small tree, changes it through the public setters and reads the result back from a parent or a
 * descendant. The bounding box cases share one body fed from a table, while the weak reference
 * test runs without a fixture since it needs no scene.
 */
#include "engine/core/node.h"

#include <gtest/gtest.h>

#include "core_fixture.h"

namespace eng::test {
namespace {

using NodeTest = CoreTest;

// Reads the children in their stored order, so a list of tags shows how the parent has sorted
// them.
std::vector<int> tagsOf(const Node& parent) {
  std::vector<int> tags;
  for (const auto& c : parent.getChildren()) tags.push_back(c->getTag());
  return tags;
}

TEST_F(NodeTest, ChildrenSortByZWithTiesInOrderOfArrival) {
  auto parent = addNode();
  const int zs[] = {5, 0, 5, -1, 0};
  // Each tag is the index of insertion, so a tie shows who came first: z -1 holds tag 3, z 0 holds
  // 1 then 4, z 5 holds 0 then 2. The Ref from create() ends with the statement, which leaves the
  // parent to keep the child alive.
  for (int i = 0; i < 5; ++i) parent->addChild(Node::create().get(), zs[i], i);
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{3, 1, 4, 0, 2}));

  // A new z order puts the node after the others of that z.
  parent->getChildByTag(1)->setLocalZOrder(5);
  EXPECT_EQ(tagsOf(*parent), (std::vector<int>{3, 4, 0, 2, 1}));
}

TEST_F(NodeTest, FindAndRemoveChildren) {
  auto parent = addNode();
  // This reference keeps the node alive after its removal, so its parent and running state can
  // still be read.
  auto a = Node::create();
  a->setName("ryu");
  parent->addChild(a.get(), 0, 101);
  parent->addChild(Node::create().get(), 0, 102);
  EXPECT_EQ(parent->getChildByTag(101), a.get());
  EXPECT_EQ(parent->getChildByName("ryu"), a.get());
  EXPECT_EQ(parent->getChildByTag(999), nullptr);

  parent->removeChildByTag(101);
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_FALSE(a->isRunning());
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  // Adding a child that already has a parent is refused.
  auto other = addNode();
  other->addChild(parent->getChildByTag(102));
  EXPECT_EQ(other->getChildrenCount(), 0u);
}

struct BoxCase {
  const char* name;
  Vec2 anchor;
  Vec2 scale;
  float rotation;
  bool flip;
  Rect expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << c.name;
}

class BoundingBoxTest : public CoreTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBoxTest, IsTheTransformedContentBoxInTheParentFrame) {
  const BoxCase& c = GetParam();
  auto n = Node::create();
  n->setContentSize({40, 20});
  n->setPosition(100, 50);
  n->setAnchorPoint(c.anchor);
  n->setScaleX(c.scale.x);
  n->setScaleY(c.scale.y);
  n->setRotation(c.rotation);
  n->setFlippedX(c.flip);
  // The anchor point of the 40 by 20 box lies at (100, 50) and stays there under scale and
  // rotation. Scaled by (2, 0.5) about the centre, the box is 80 by 10 and starts at (100 - 40, 50
  // - 5) = (60, 45). Turned clockwise about its lower left corner, the width points down, so y
  // runs from 10 to 50.
  const Rect box = n->getBoundingBox();
  EXPECT_NEAR(box.minX(), c.expected.minX(), 1e-3) << c.name;
  EXPECT_NEAR(box.minY(), c.expected.minY(), 1e-3) << c.name;
  EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.name;
  EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBoxTest,
    ::testing::Values(
        BoxCase{"bottom-left anchor", {0, 0}, {1, 1}, 0, false, {{100, 50}, {40, 20}}},
        BoxCase{"centre anchor", {0.5f, 0.5f}, {1, 1}, 0, false, {{80, 40}, {40, 20}}},
        BoxCase{"scaled", {0.5f, 0.5f}, {2, 0.5f}, 0, false, {{60, 45}, {80, 10}}},
        BoxCase{"negative scale", {0, 0}, {-1, 1}, 0, false, {{60, 50}, {40, 20}}},
        BoxCase{"flip keeps box", {0.5f, 0.5f}, {1, 1}, 0, true, {{80, 40}, {40, 20}}},
        BoxCase{"quarter turn", {0.5f, 0.5f}, {1, 1}, 90, false, {{90, 30}, {20, 40}}},
        BoxCase{"turn about corner", {0, 0}, {1, 1}, 90, false, {{100, 10}, {20, 40}}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores here, so "bottom-left anchor"
      // becomes "bottom_left_anchor". The names must still differ after this replacement.
      std::string s = info.param.name;
      for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST_F(NodeTest, ChildPositionsAreInTheParentsContentFrame) {
  auto parent = addNode({200, 100});
  parent->setContentSize({100, 50});
  parent->setAnchorPoint({0.5f, 0.5f});
  auto child = Node::create();
  child->setPosition(70, 25);  // 70 % of the width, half the height
  parent->addChild(child.get());
  // The parent's centre is at (200, 100), so the lower left corner of its 100 by 50 box is at
  // (150, 75), and the child's position counts from there.
  const Vec2 world = child->convertToWorldSpace({0, 0});
  EXPECT_FLOAT_EQ(world.x, 150 + 70);
  EXPECT_FLOAT_EQ(world.y, 75 + 25);
  const Vec2 back = child->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);

  // A positive rotation turns clockwise: a point right of the anchor goes below it.
  parent->setRotation(90);
  // This point is 50 to the right of the anchor, so the turn puts it 50 below (200, 100).
  const Vec2 turned = parent->convertToWorldSpace({100, 25});  // right-middle of the box
  EXPECT_NEAR(turned.x, 200, 1e-3);
  EXPECT_NEAR(turned.y, 50, 1e-3);
  // Flipping the parent's picture does not move its children.
  parent->setRotation(0);
  parent->setFlippedX(true);
  // The child is 20 to the right of the parent's anchor; a mirrored frame would put it at 180.
  EXPECT_FLOAT_EQ(child->convertToWorldSpace({0, 0}).x, 220);
}

TEST_F(NodeTest, DisplayedOpacityIsTheProductOfAncestors) {
  auto a = addNode();
  auto b = Node::create();
  auto c = Node::create();
  a->addChild(b.get());
  b->addChild(c.get());
  a->setOpacity(128);
  b->setOpacity(255);
  c->setOpacity(128);
  // 128 / 255 * 128 / 255 * 255 is about 64.25, which gives 64, while the node's own opacity stays
  // as set.
  EXPECT_EQ(c->getDisplayedOpacity(), 64);
  EXPECT_EQ(c->getOpacity(), 128);
}

TEST(WeakRefs, TurnNullAsTheObjectStartsToDie) {
  // Reports what a weak reference to it shows while its destructor runs.
  struct Probe : Node {
    const WeakRef<Node>* watch = nullptr;
    bool* seenInDestructor = nullptr;
    // A derived destructor runs before that of Node, so clearing weak references in the base
    // destructor would be too late for this check.
    ~Probe() override { *seenInDestructor = watch->get() != nullptr; }
  };
  // Starts as true so that the test also fails if the destructor never runs.
  bool seenInDestructor = true;
  auto probe = makeRef<Probe>();
  WeakRef<Node> weak(probe.get());
  const WeakRef<Node> copy = weak;
  probe->watch = &copy;
  probe->seenInDestructor = &seenInDestructor;
  EXPECT_EQ(weak.lock().get(), probe.get());
  probe = nullptr;
  EXPECT_FALSE(seenInDestructor);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(copy.expired());
  EXPECT_EQ(weak.lock().get(), nullptr);
}

TEST_F(NodeTest, RunningStateFollowsTheSceneTree) {
  auto loose = Node::create();
  auto child = Node::create();
  loose->addChild(child.get());
  EXPECT_FALSE(child->isRunning());
  // Only the parent is attached, so the running state has to pass down to the child.
  scene->addChild(loose.get());
  EXPECT_TRUE(child->isRunning());
  EXPECT_EQ(child->getScene(), scene.get());
  loose->removeFromParent();
  EXPECT_FALSE(child->isRunning());
  EXPECT_EQ(child->getScene(), nullptr);
}

}  // namespace
}  // namespace eng::test
