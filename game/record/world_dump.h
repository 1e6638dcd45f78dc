// world_dump.h: one JSON document describing the running world, for the
// scenario runner's --dump: clock, screen geometry, the running scene, every
// game-state global, the fight layer and its children, the display layer and
// the seven player-slot records. Reads only; safe at any point between steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zorvane {

nlohmann::ordered_json dumpWorld();

// The parts, for tests and for other tools.
nlohmann::ordered_json dumpGlobals();
nlohmann::ordered_json dumpDataSets();

// A 64-bit fingerprint of the whole world: FNV-1a over the compact text of
// dumpWorld(), hashed as it is written, without building the document. Two
// runs with the same build, seed and input end with the same hash; replays
// and determinism checks compare it.
uint64_t stateHash();
uint64_t fnv1a64(std::string_view bytes);
// The hash as 16 lower-case hex digits, as printed and stored.
std::string formatStateHash(uint64_t hash);

}  // namespace zorvane
