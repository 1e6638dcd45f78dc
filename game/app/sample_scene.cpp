/*
 * Builds one scene whose layer holds a single walker node, and gives it two independent sources of
 * debug output: an endless action sequence on the walker and a repeating timer on the layer. Every
 * distance is a fraction of the visible size.
 */
#include "game/app/sample_scene.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"

namespace zorvane {

eng::Ref<eng::Scene> makeSampleScene() {
  auto& director = eng::Director::get();
  const eng::Size size = director.getVisibleSize();
  auto scene = eng::Scene::create();
  auto layer = eng::Layer::create();
  scene->addChild(layer.get(), 1, 111);

  // A walker that steps right, hops and comes back, for ever.
  auto walker = eng::Node::create();
  walker->setContentSize({40, 80});
  walker->setAnchorPoint({0.5f, 0.5f});
  walker->setPosition(size.width * 0.25f, size.height * 0.3f);
  layer->addChild(walker.get(), 5, 101);
  // The two moves cancel out, so each round starts where the last began. At a visible width of
  // 1280 the walker goes from 320 to 640, hops there, prints x = 640 and returns, in 2.5 seconds.
  walker->runAction(eng::RepeatForever::create(eng::Sequence::create({
      eng::MoveBy::create(1.0, {size.width * 0.25f, 0}),
      eng::JumpBy::create(0.5, {0, 0}, size.height * 0.1f, 1),
      eng::CallFuncN::create([](eng::Node* n) {
        eng::debugLog("walker at (%.1f, %.1f)\n", n->getPositionX(), n->getPositionY());
      }),
      eng::MoveBy::create(1.0, {-size.width * 0.25f, 0}),
  })));

  // A timer that reports the clock every second.
  layer->schedule([](float) { eng::debugLog("tick %.2f s\n", eng::Director::get().getTime()); },
                  1.0f, "clock");
  return scene;
}

}  // namespace zorvane
