// bubbles.cpp: the speech pictures over player 1's head (an order given to
// the partners, "Move ahead" at a level crossing) are children of player 1,
// drawn with the fight under the display layer. When player 1 stands high
// they would reach under the faces and bars along the top (a phone read
// "Come her", "Help m") or past the screen's sides. After every step each one
// is moved from its place above the head just enough to lie whole inside the
// screen and below the display's top row. Only the picture moves.
// Depends on the fight layer, the display layer's bars and the director.
#include <algorithm>

#include "engine/core/director.h"
#include "engine/ui/ui_util.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/hud/hud_layout.h"

namespace zorvane {
namespace {

// Just above the head, as the bubble is first placed.
eng::Vec2 aboveTheHead(const eng::Node& fighter, const eng::Node& bubble) {
  const eng::Size c = fighter.getContentSize();
  return {c.width / 2, c.height + bubble.getBoundingBox().size.height / 2};
}

// How far the box must move to lie inside `room` (the room's own low and
// left edges win when the box is larger than it).
eng::Vec2 shiftInto(const eng::Rect& box, const eng::Rect& room) {
  eng::Vec2 d{0, 0};
  if (box.maxX() > room.maxX()) d.x = room.maxX() - box.maxX();
  if (box.minX() + d.x < room.minX()) d.x = room.minX() - box.minX();
  if (box.maxY() > room.maxY()) d.y = room.maxY() - box.maxY();
  if (box.minY() + d.y < room.minY()) d.y = room.minY() - box.minY();
  return d;
}

void keepInView(eng::Node& fighter, eng::Node& bubble, const eng::Rect& room) {
  bubble.setPosition(aboveTheHead(fighter, bubble));
  const eng::Vec2 d = shiftInto(eng::windowBoxOf(bubble), room);
  if (d.x == 0 && d.y == 0) return;
  const eng::Vec2 at = fighter.convertToWorldSpace(bubble.getPosition());
  bubble.setPosition(fighter.convertToNodeSpace({at.x + d.x, at.y + d.y}));
}

}  // namespace

void hud::keepBubblesInView() {
  EndlessFightScene* layer = currentFightLayer;
  EndlessGameHud* display = _hudEndless;
  if (!layer || !display || !display->fighterPowerBar) return;
  eng::Node* player1 = layer->getChildByTag(node::kPlayer1);
  if (!player1) return;
  const Screen s = screen();
  // Below player 1's power meter, the lowest line of the faces and bars on top.
  const float top = eng::windowBoxOf(*display->fighterPowerBar).minY();
  const eng::Rect room{{s.ox, s.oy}, {s.W, std::max(0.0f, top - s.oy)}};
  // Levels crossed in quick succession can leave more than one "Move ahead".
  for (const auto& child : player1->getChildren())
    if (child->getTag() == ui::kCommandPicture || child->getTag() == ui::kMoveAheadPicture)
      keepInView(*player1, *child, room);
}

}  // namespace zorvane
