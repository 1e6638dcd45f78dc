// ui_look.h: the look every screen's controls share: the game's own message
// box and the least size a button takes touches in.
#pragma once

#include "engine/ui/modal_box.h"

namespace zorvane {

// The look of the game's own message box: its font and sizes.
eng::ModalBoxStyle messageBoxStyle();
// Every button takes touches in a box at least 0.105 of the screen's height
// across: 113 px, 7.3 mm, on a 2340 x 1080 phone (15.6 px per mm), the least
// a thumb hits surely.
void useThumbSizedTargets();

}  // namespace zorvane
