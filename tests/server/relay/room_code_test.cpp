/*
 * Checks both ends of a room code's life: generated codes keep to an alphabet without look-alikes
 * and rarely repeat, and typed ones are capitalised or refused with an empty string.
 */
#include "room_code.h"

#include <gtest/gtest.h>

#include <set>

namespace zorvane::relay {
namespace {

TEST(RoomCode, IsSixLettersWithoutLookAlikes) {
  std::mt19937_64 random(3);
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string code = makeRoomCode(random);
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_of("IL1O0QS5Z2B8UV"), std::string::npos) << code;
    EXPECT_EQ(normaliseRoomCode(code), code);
    seen.insert(code);
  }
  EXPECT_GT(seen.size(), 1990u) << "codes repeat too often to keep rooms apart";
}

TEST(RoomCode, TypedCodesAreCheckedAndCapitalised) {
  // A space or line end is refused, not trimmed. The last entry is six bytes long, so it fails on
  // its letters, not its length.
  const struct {
    const char* typed;
    const char* expected;
  } cases[] = {
      {"acdefg", "ACDEFG"},
      {"AcDeFg", "ACDEFG"},
      {"ACDEF", ""},
      {"ACDEFGH", ""},
      {"ACDEFI", ""},
      {"ACDEF1", ""},
      {"ACD EF", ""},
      {"", ""},
      {"ACDEF\n", ""},
      {"\xc3\x89"
       "CDEF",
       ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normaliseRoomCode(c.typed), c.expected) << '"' << c.typed << '"';
}

}  // namespace
}  // namespace zorvane::relay
