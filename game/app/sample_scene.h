// sample_scene.h: a small engine demonstration that stands in for the game's
// first scene until the menus exist: a few nodes moved by actions and timers,
// printing what happens through the debug log.
#pragma once

#include "engine/core/scene.h"

namespace zorvane {

eng::Ref<eng::Scene> makeSampleScene();

}  // namespace zorvane
