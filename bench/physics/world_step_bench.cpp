// world_step_bench.cpp: one physics step of 100 pushing circles crossed by 60
// report-only boxes (collision mask 0), through our world and, side by side,
// the same bodies on a bare Chipmunk space (the same library for both).
// BM_GroupCrowd/N: N overlapping boxes of one negative group that drift to
// and fro over two pushing circles; its time per box should stay flat as N
// grows, because the broad phase keeps no pairs inside one group.
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace {

constexpr int kCircles = 100;
constexpr int kBoxes = 60;
constexpr double kDt = 1.0 / 60.0;

// Circles on a 10 x 10 grid, 30 apart, radius 12: neighbours do not touch.
eng::Vec2 circleAt(int i) {
  return {100.0f + 30.0f * static_cast<float>(i % 10), 100.0f + 30.0f * static_cast<float>(i / 10)};
}

// Boxes sweep left and right across the grid, each on its own row and phase.
eng::Vec2 boxAt(int i, long frame) {
  const double phase = static_cast<double>(frame) * kDt * 1.5 + i * 0.37;
  return {static_cast<float>(235 + 180 * std::sin(phase)), 90.0f + 5.0f * static_cast<float>(i)};
}

void BM_WorldStep(benchmark::State& state) {
  eng::Director& director = eng::Director::get();
  director.reset();
  auto scene = eng::Scene::create();
  eng::PhysicsWorld* world = eng::addPhysicsWorld(scene.get());
  director.runWithScene(scene.get());
  auto layer = eng::Node::create();
  scene->addChild(layer.get());
  for (int i = 0; i < kCircles; ++i) {
    auto n = eng::Node::create();
    n->setPosition(circleAt(i));
    auto body = eng::PhysicsBody::createCircle(12);
    body->setGravityEnable(false);
    body->setRotationEnable(false);
    n->setPhysicsBody(body.get());
    layer->addChild(n.get());
  }
  std::vector<eng::Node*> boxes;
  for (int i = 0; i < kBoxes; ++i) {
    auto n = eng::Node::create();
    n->setPosition(boxAt(i, 0));
    auto body = eng::PhysicsBody::createBox({16, 16});
    body->setGravityEnable(false);
    body->setCollisionBitmask(0);
    n->setPhysicsBody(body.get());
    layer->addChild(n.get());
    boxes.push_back(n.get());
  }
  long contacts = 0;
  world->addContactListener(layer.get(), [&](eng::PhysicsContact&) { return ++contacts > 0; });
  long frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kBoxes; ++i) boxes[i]->setPosition(boxAt(i, frame));
    world->step(kDt);
  }
  state.counters["contacts/step"] = static_cast<double>(contacts) / static_cast<double>(frame);
  director.reset();
}
BENCHMARK(BM_WorldStep);

void BM_GroupCrowd(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  eng::Director& director = eng::Director::get();
  director.reset();
  auto scene = eng::Scene::create();
  eng::addPhysicsWorld(scene.get())->setGravity({0, 0});
  director.runWithScene(scene.get());
  auto layer = eng::Node::create();
  scene->addChild(layer.get());
  for (int i = 0; i < 2; ++i) {
    auto n = eng::Node::create();
    n->setPosition({200.0f + 200.0f * static_cast<float>(i), 100});
    auto body = eng::PhysicsBody::createCircle(30);
    body->setDynamic(false);
    n->setPhysicsBody(body.get());
    layer->addChild(n.get());
  }
  std::vector<eng::Node*> crowd;
  for (int i = 0; i < count; ++i) {
    auto n = eng::Node::create();
    n->setPosition({300.0f + static_cast<float>(i % 40), 100.0f + static_cast<float>(i % 7)});
    auto body = eng::PhysicsBody::createBox({40, 80});
    body->setGroup(-1);
    body->setRotationEnable(false);
    n->setPhysicsBody(body.get());
    layer->addChild(n.get());
    crowd.push_back(n.get());
  }
  long frame = 0;
  for (auto _ : state) {
    ++frame;
    const float sway = 150.0f * static_cast<float>(std::sin(static_cast<double>(frame) * kDt));
    for (int i = 0; i < count; ++i)
      crowd[i]->setPosition(
          {300.0f + static_cast<float>(i % 40) + sway, crowd[i]->getPosition().y});
    director.step();
  }
  state.counters["per_box"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  director.reset();
}
BENCHMARK(BM_GroupCrowd)->Arg(40)->Arg(300)->Unit(benchmark::kMicrosecond);

// The debug banner of a new space stays out of the report.
cpSpace* quietSpaceNew() {
  fflush(stdout);
  const int out = dup(STDOUT_FILENO);
  const int sink = open("/dev/null", O_WRONLY);
  dup2(sink, STDOUT_FILENO);
  cpSpace* space = cpSpaceNew();
  fflush(stdout);
  dup2(out, STDOUT_FILENO);
  close(out);
  close(sink);
  return space;
}

cpBool countBegin(cpArbiter*, cpSpace*, cpDataPointer data) {
  ++*static_cast<long*>(data);
  return cpFalse;  // report-only pairs: no physical response, as in our world
}

void BM_BareChipmunkStep(benchmark::State& state) {
  cpSpace* space = quietSpaceNew();
  cpSpaceSetDamping(space, 1e-4);
  long contacts = 0;
  cpCollisionHandler* handler = cpSpaceAddWildcardHandler(space, 1);
  handler->beginFunc = countBegin;
  handler->userData = &contacts;
  std::vector<cpBody*> bodies;
  std::vector<cpShape*> shapes;
  for (int i = 0; i < kCircles; ++i) {
    const double mass = 0.1 * M_PI * 12 * 12;
    cpBody* b = cpSpaceAddBody(space, cpBodyNew(mass, INFINITY));
    const eng::Vec2 p = circleAt(i);
    cpBodySetPosition(b, cpv(p.x, p.y));
    shapes.push_back(cpSpaceAddShape(space, cpCircleShapeNew(b, 12, cpvzero)));
    bodies.push_back(b);
  }
  std::vector<cpBody*> boxes;
  for (int i = 0; i < kBoxes; ++i) {
    cpBody* b = cpSpaceAddBody(space, cpBodyNew(0.1 * 16 * 16, INFINITY));
    cpShape* s = cpSpaceAddShape(space, cpBoxShapeNew(b, 16, 16, 0));
    cpShapeSetCollisionType(s, 1);
    const eng::Vec2 p = boxAt(i, 0);
    cpBodySetPosition(b, cpv(p.x, p.y));
    shapes.push_back(s);
    boxes.push_back(b);
  }
  long frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kBoxes; ++i) {
      const eng::Vec2 p = boxAt(i, frame);
      cpBodySetPosition(boxes[i], cpv(p.x, p.y));
      cpBodySetVelocity(boxes[i], cpvzero);
    }
    cpSpaceStep(space, kDt);
  }
  state.counters["contacts/step"] = static_cast<double>(contacts) / static_cast<double>(frame);
  for (cpShape* s : shapes) {
    cpSpaceRemoveShape(space, s);
    cpShapeFree(s);
  }
  for (cpBody* b : bodies) {
    cpSpaceRemoveBody(space, b);
    cpBodyFree(b);
  }
  for (cpBody* b : boxes) {
    cpSpaceRemoveBody(space, b);
    cpBodyFree(b);
  }
  cpSpaceFree(space);
}
BENCHMARK(BM_BareChipmunkStep);

}  // namespace

BENCHMARK_MAIN();
