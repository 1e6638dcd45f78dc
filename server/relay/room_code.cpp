/*
 * Draws codes and brings typed ones to the same capitals, so that the two compare equal as text;
 * whether a code is already taken is not checked here.
 */
#include "room_code.h"

#include <cctype>

namespace zorvane::relay {

std::string makeRoomCode(std::mt19937_64& random) {
  std::uniform_int_distribution<std::size_t> pick(0, kCodeAlphabet.size() - 1);
  std::string code(kCodeLength, ' ');
  for (char& c : code) c = kCodeAlphabet[pick(random)];
  return code;
}

std::string normaliseRoomCode(std::string_view typed) {
  if (typed.size() != kCodeLength) return {};
  std::string code(typed);
  for (char& c : code) {
    // The inner cast matters: toupper is undefined for a negative char.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (kCodeAlphabet.find(c) == std::string_view::npos) return {};
  }
  return code;
}

}  // namespace zorvane::relay
