// screen.h: the measures every screen places its nodes by. Sizes and
// positions are fractions of the visible screen (W x H from the visible
// origin ox, oy), of a node's on-screen box, or of its content size.
#pragma once

#include "engine/core/director.h"
#include "engine/core/node.h"

namespace zorvane {

struct Screen {
  float W, H, ox, oy;
};

inline Screen screen() {
  const eng::Size v = eng::Director::get().getVisibleSize();
  const eng::Vec2 o = eng::Director::get().getVisibleOrigin();
  return {v.width, v.height, o.x, o.y};
}

inline eng::Size visibleSize() {
  return eng::Director::get().getVisibleSize();
}

inline eng::Vec2 visibleOrigin() {
  return eng::Director::get().getVisibleOrigin();
}

// A node's bounding box in its parent's frame: its size on screen.
inline eng::Size boxOf(const eng::Node& node) {
  return node.getBoundingBox().size;
}

}  // namespace zorvane
