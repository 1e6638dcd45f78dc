// room_code.h: the short codes players read out to each other to meet in a
// room: six capital letters from an alphabet without look-alikes (no I/L
// beside 1, O/Q beside 0, S beside 5, Z beside 2, B beside 8, U beside V).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace zorvane::relay {

inline constexpr std::string_view kCodeAlphabet = "ACDEFGHJKMNPRTWXY";
inline constexpr std::size_t kCodeLength = 6;

// A fresh code drawn from `random`.
std::string makeRoomCode(std::mt19937_64& random);

// The code as typed, in capitals, or empty when it cannot be a room code
// (wrong length or a letter outside the alphabet). Lower case is accepted.
std::string normaliseRoomCode(std::string_view typed);

}  // namespace zorvane::relay
