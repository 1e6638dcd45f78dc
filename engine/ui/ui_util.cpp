// ui_util.cpp: widget pictures and hit tests.
#include "engine/ui/ui_util.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/media/sprite.h"

namespace eng {

// Builds widget faces and works out where a node shows and takes touches. The touch box is the
// window box widened to a side computed from one shared fraction on each call.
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
  // Testing in the node's own space follows its rotation, unlike the upright box of windowBoxOf.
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
  return node.getNodeToWorldTransform().applyToRect({{0, 0}, node.getContentSize()});
}

Rect touchBoxOf(const Node& node) {
  Rect box = windowBoxOf(node);
  const float side = minimumTouchSide();
  if (box.size.width < side) {
    // Shift the origin before the width is overwritten: x 100, width 40 and side 60 give x 90,
    // width 60, centre still 120.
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
