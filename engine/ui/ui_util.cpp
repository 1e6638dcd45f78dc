// ui_util.cpp: widget pictures and hit tests.
#include "engine/ui/ui_util.h"

#include "engine/media/sprite.h"

namespace eng {

// Builds the pictures widgets show and answers whether a node is visible and under a point, which
// widgets check before accepting a touch.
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
  // In the node's own space the content rectangle starts at (0, 0), whatever its anchor.
  const Vec2 local = node.convertToNodeSpace(windowPoint);
  return Rect{{0, 0}, node.getContentSize()}.contains(local);
}

}  // namespace eng
