/*
 * Decides cursor visibility from accumulated mouse-idle time.
 */
#include "engine/platform/cursor_keeper.h"

namespace eng {

bool CursorKeeper::update(double seconds, bool inPlay, bool fullscreen) {
  if (seconds > 0) idle_ += seconds;
  // Idle time gathered out of play still counts once play starts.
  if (!inPlay) return true;
  return !fullscreen && idle_ < kIdleSeconds;
}

}  // namespace eng
