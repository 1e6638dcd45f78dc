// meeting_screen.h: the screen two players see while their games meet in
// the relay's room: the room's code, large enough to read out across a
// room, a line saying how far the meeting got ("waiting for the other
// player") and a Back button (Escape, the pad's B) that gives it up. It
// shows the meeting's view (online_request.h), which the runner keeps up to
// date, and sets the view's `cancelled` when the player goes back.
// Depends on the engine's menus, labels and sprites and the meeting's view.
#pragma once

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/key_codes.h"

namespace zorvane {

namespace meeting {
inline constexpr int kCodeTag = 51, kStatusTag = 52, kHintTag = 53, kBackTag = 54;
inline constexpr const char* kHostHint = "On the other device: ONLINE, JOIN A ROOM, then this code";
inline constexpr const char* kGuestHint = "Joining the room of the other player";
}  // namespace meeting

class MeetingScreen : public eng::Layer {
 public:
  static eng::Ref<eng::Scene> scene();
  static eng::Ref<MeetingScreen> create();
  bool init();
  void back();
  // The labels again from the meeting's view.
  void refresh();

 private:
  void onKeyReleased(eng::KeyCode key);
  std::string shown_;  // the view as last drawn
};

}  // namespace zorvane
