// ui_util.cpp: widget pictures and hit tests.
#include "engine/ui/ui_util.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/media/sprite.h"

namespace eng {

Ref<Node> makeWidgetPicture(std::string_view path) {
  if (path.empty()) return nullptr;
  Ref<Sprite> sprite = Sprite::create(path);
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition(0, 0);
  return sprite;
}

bool isShownOnScreen(const Node& node) {
  if (!node.isRunning()) return false;
  for (const Node* n = &node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

bool hitsContent(const Node& node, Vec2 windowPoint) {
  const Vec2 local = node.convertToNodeSpace(windowPoint);
  return Rect{{0, 0}, node.getContentSize()}.contains(local);
}

namespace {
float minimumTouch = 0;
}  // namespace

void setMinimumTouchFraction(float fraction) {
  minimumTouch = std::max(fraction, 0.0f);
}

float minimumTouchSide() {
  return minimumTouch * Director::get().getVisibleSize().height;
}

Rect windowBoxOf(const Node& node) {
  const Size c = node.getContentSize();
  const Vec2 corners[] = {node.convertToWorldSpace({0, 0}), node.convertToWorldSpace({c.width, 0}),
                          node.convertToWorldSpace({0, c.height}),
                          node.convertToWorldSpace({c.width, c.height})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

Rect touchBoxOf(const Node& node) {
  Rect box = windowBoxOf(node);
  const float side = minimumTouchSide();
  if (box.size.width < side) {
    box.origin.x -= (side - box.size.width) / 2;
    box.size.width = side;
  }
  if (box.size.height < side) {
    box.origin.y -= (side - box.size.height) / 2;
    box.size.height = side;
  }
  return box;
}

}  // namespace eng
