// scene.h: the root of a node tree that the director runs. A scene may own a
// world (physics) that the director steps after timers; the world knows the
// bodies that join it through NodeAttachment.
#pragma once

#include <memory>

#include "engine/core/node.h"

namespace eng {

// A simulation stepped once per fixed step, after actions and timers.
class SceneWorld {
 public:
  virtual ~SceneWorld() = default;
  virtual void step(double dt) = 0;
};

class Scene : public Node {
 public:
  Scene();
  ~Scene() override;
  static Ref<Scene> create() { return makeRef<Scene>(); }

  SceneWorld* getWorld() const { return world_.get(); }
  void setWorld(std::unique_ptr<SceneWorld> world);
  // A hint for renderers with a 3-D projection; 2-D back ends ignore it.
  void setProjection3D(bool on) { projection3D_ = on; }
  bool isProjection3D() const { return projection3D_; }

 private:
  std::unique_ptr<SceneWorld> world_;
  bool projection3D_ = false;
};

}  // namespace eng
