// hud_layout.h: what the display layer's builders share: the visible screen
// measures every size and position is a fraction of, a node's on-screen box,
// and player 1's face picture by fighter identifier.
#pragma once

#include <string_view>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/media/sprite.h"

namespace zorvane::hud {

// The visible size (W x H) and origin (ox, oy) of the screen.
struct Screen {
  float W, H, ox, oy;
};

inline Screen screen() {
  const eng::Size v = eng::Director::get().getVisibleSize();
  const eng::Vec2 o = eng::Director::get().getVisibleOrigin();
  return {v.width, v.height, o.x, o.y};
}

inline eng::Size boxOf(const eng::Node& n) {
  return n.getBoundingBox().size;
}

// The face picture of a fighter, mirrored where its picture looks the other
// way; an identifier off the roster gets the first fighter's face and a warning.
eng::Ref<eng::Sprite> makeFace(std::string_view fighterId);

}  // namespace zorvane::hud
