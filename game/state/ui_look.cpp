// ui_look.cpp: the message box's font and sizes, the touch targets' least size.
#include "game/state/ui_look.h"

#include "engine/ui/ui_util.h"

namespace zorvane {

eng::ModalBoxStyle messageBoxStyle() {
  return {"fonts/Marker Felt.TTF", 44, 30, 0.6f};
}

void useThumbSizedTargets() {
  eng::setMinimumTouchFraction(0.105f);
}

}  // namespace zorvane
