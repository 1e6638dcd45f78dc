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

// Buttons and menu items smaller than this fraction of the visible height
// take touches in a square box of that side around their centre, so a small
// picture is still a target a thumb can hit; what is drawn does not change.
// 0 (the default) leaves every target its own size.
void setMinimumTouchFraction(float fraction);
float minimumTouchSide();  // in window pixels, for the visible size now

// The node's content rectangle in window coordinates (the box around it
// when it is turned).
Rect windowBoxOf(const Node& node);
// Where the node takes touches: its window box, grown about its centre to
// the minimum touch side where it is smaller.
Rect touchBoxOf(const Node& node);

}  // namespace eng
