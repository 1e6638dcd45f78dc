// fight_carryover.h: the game-wide variables as named text values, so that a
// replay can put back what the scenes before a fight left in them (hand-off
// copies, partner orders, counters a fight does not reset) before it builds
// the fight again. The names are those of the world dump's globals.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zorvane {

using GlobalValues = std::vector<std::pair<std::string, std::string>>;

// Every variable of the table, by name, as text without spaces ("" for an
// empty name; team lists as seven comma-separated entries, "-" for none).
GlobalValues captureGlobals();

// Sets the named variables; false with a message naming the first unknown
// name or bad value (the variables before it are already set).
bool restoreGlobals(const GlobalValues& values, std::string& error);

}  // namespace zorvane
