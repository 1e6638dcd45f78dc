// world_dump.h: one JSON document describing the running world, for the
// scenario runner's --dump: clock, screen geometry, the running scene, every
// game-state global, the fight layer and its children, the display layer and
// the seven player-slot records. Reads only; safe at any point between steps.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace zorvane {

nlohmann::ordered_json dumpWorld();

// The parts, for tests and for other tools.
nlohmann::ordered_json dumpGlobals();
nlohmann::ordered_json dumpDataSets();

}  // namespace zorvane
