// ui_util.h: small helpers shared by the widgets: pictures made from asset
// paths, and whether a node can be seen (and so touched) at all.
#pragma once

#include <string_view>

#include "engine/core/node.h"

namespace eng {

// A sprite of the picture at `path`, anchored at its bottom-left corner at
// (0, 0), ready to be a widget's face; null for an empty path.
Ref<Node> makeWidgetPicture(std::string_view path);

// True when the node is in the running scene and it and every ancestor are
// visible: hidden panels and their buttons take no touches.
bool isShownOnScreen(const Node& node);

// True when the window point falls inside the node's content rectangle.
bool hitsContent(const Node& node, Vec2 windowPoint);

}  // namespace eng
