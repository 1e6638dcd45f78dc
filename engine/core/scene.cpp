#include "engine/core/scene.h"

#include "engine/core/director.h"

namespace eng {

Scene::Scene() {
  setContentSize(Director::get().getVisibleSize());
}

Scene::~Scene() {
  // Children (and their bodies) leave before the world goes.
  removeAllChildren();
}

void Scene::setWorld(std::unique_ptr<SceneWorld> world) {
  world_ = std::move(world);
}

}  // namespace eng
