// cursor_keeper.h: when the mouse cursor shows over the window. Out of play
// (menus, panels, a paused fight) it always shows. In play (a running fight)
// a window hides it once the mouse has not moved for kIdleSeconds and shows
// it again when the mouse moves; fullscreen hides it for as long as the play
// lasts. Times are real seconds, as the player waits them.
#pragma once

namespace eng {

class CursorKeeper {
 public:
  static constexpr double kIdleSeconds = 2.0;

  void mouseMoved() { idle_ = 0; }
  // Lets `seconds` of real time pass; true when the cursor should show.
  bool update(double seconds, bool inPlay, bool fullscreen);

 private:
  double idle_ = 0;  // real seconds since the mouse last moved
};

}  // namespace eng
