// fight_carryover.cpp: one table of the game-wide variables with a text form
// for each kind (flag, integer, real, name, team list).
#include "game/state/fight_carryover.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/core/number_text.h"
#include "game/state/game_state.h"

namespace zorvane {
namespace {

using Slot = std::variant<bool*, int*, float*, NameBuffer*, TeamList*>;

// The slot points at the live variable, so visiting an entry reads or writes the global itself,
// even though the table is const.
struct Entry {
  const char* name;
  Slot slot;
};

// The type of &name selects the variant's alternative. A variable of a new type does not compile
// here until Slot lists its pointer type, and Writer and Reader then need an overload for it.
#define ZORVANE_GLOBAL(name) \
  Entry {                    \
#name, &name             \
  }
// captureGlobals() returns the values in this order. The two layer pointers have no entry, since
// an address kept as text would mean nothing in another run.
const std::array kGlobals = {
    ZORVANE_GLOBAL(gameMode),
    ZORVANE_GLOBAL(chosenCharacter),
    ZORVANE_GLOBAL(chosenDifficulty),
    ZORVANE_GLOBAL(player1Choosen),
    ZORVANE_GLOBAL(choosen),
    ZORVANE_GLOBAL(player2),
    ZORVANE_GLOBAL(gameMODE),
    ZORVANE_GLOBAL(playersForwardStgChoose),
    ZORVANE_GLOBAL(computerNameStgChoose),
    ZORVANE_GLOBAL(difficultyValStgChoose),
    ZORVANE_GLOBAL(gameMOde),
    ZORVANE_GLOBAL(playersForward),
    ZORVANE_GLOBAL(fighterNameAgainst),
    ZORVANE_GLOBAL(computerNameAgainst),
    ZORVANE_GLOBAL(stageNumberSet),
    ZORVANE_GLOBAL(difficultyValAgainst),
    ZORVANE_GLOBAL(fighterNameEndless),
    ZORVANE_GLOBAL(computerNameEndless),
    ZORVANE_GLOBAL(arrList),
    ZORVANE_GLOBAL(difficultyLevelEndless),
    ZORVANE_GLOBAL(stageNumberEndless),
    ZORVANE_GLOBAL(totalPlayersPlaying),
    ZORVANE_GLOBAL(gamePauseEndless),
    ZORVANE_GLOBAL(gameOverCheckEndless),
    ZORVANE_GLOBAL(fighterIdleEndless),
    ZORVANE_GLOBAL(walkingEndless),
    ZORVANE_GLOBAL(fighterJumpingEndless),
    ZORVANE_GLOBAL(upEndless),
    ZORVANE_GLOBAL(downEndless),
    ZORVANE_GLOBAL(leftEndless),
    ZORVANE_GLOBAL(rightEndless),
    ZORVANE_GLOBAL(levelValue),
    ZORVANE_GLOBAL(copCountEndless),
    ZORVANE_GLOBAL(copDeadCountEndless),
    ZORVANE_GLOBAL(deductCopCountEndless),
    ZORVANE_GLOBAL(gameStarted),
    ZORVANE_GLOBAL(playerValue),
    ZORVANE_GLOBAL(player2Tag),
    ZORVANE_GLOBAL(originFighterYEndless),
    ZORVANE_GLOBAL(originalCameraYValue),
    ZORVANE_GLOBAL(computerCurrentOpponent),
    ZORVANE_GLOBAL(comeHere),
    ZORVANE_GLOBAL(followMe),
    ZORVANE_GLOBAL(helpMe),
    ZORVANE_GLOBAL(stormAttack),
    ZORVANE_GLOBAL(usePower),
    ZORVANE_GLOBAL(messageCounter),
    ZORVANE_GLOBAL(showMessagePanel),
    ZORVANE_GLOBAL(progressValue),
};
#undef ZORVANE_GLOBAL

// Floats through the engine's decimal text, the same on every C++ library.
template <class T>
std::string numberText(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    return eng::formatDecimal(value);
  } else {
    // The longest int, "-2147483648", takes 11 characters, so the buffer cannot run out for the
    // integers of this table.
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "0";
  }
}

template <class T>
bool readNumber(std::string_view text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    return eng::parseDecimal(text, out);
  } else {
    // The number must fill the whole text: "-12" is accepted, while "", "+5", " 7", "12x" and
    // values outside the range of int are refused.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
  }
}

std::string teamText(const TeamList& team) {
  std::string text;
  for (size_t i = 0; i < team.size(); ++i) {
    // The dash keeps every entry in its position: a list of ryu and girl becomes
    // "ryu,girl,-,-,-,-,-".
    if (i) text += ',';
    text += team[i] ? team[i] : "-";
  }
  return text;
}

// Entries are roster identifiers, which live for the whole run.
bool readTeam(std::string_view text, TeamList& team) {
  // Entries are gathered in a local list and copied only after all seven have passed, so a bad
  // text leaves the variable as it was.
  TeamList read{};
  size_t pos = 0;
  for (size_t i = 0; i < read.size(); ++i) {
    size_t comma = text.find(',', pos);
    // A comma may be missing only after the seventh entry, and must be missing there. "ryu,girl"
    // fails at i = 1, where no comma follows although entries remain; an eighth entry fails at i =
    // 6, where a comma is still found.
    if ((comma == std::string_view::npos) != (i + 1 == read.size())) return false;
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view id = text.substr(pos, comma - pos);
    pos = comma + 1;
    if (id == "-") continue;
    const FighterInfo* fighter = findFighter(id);
    if (!fighter) return false;
    // Stores the roster's pointer, because `id` points into text that dies with the caller's
    // values. An entry that pointed at the `player2` buffer comes back as the roster identifier
    // with the same letters.
    read[i] = fighter->id;
  }
  team = read;
  return true;
}

struct Writer {
  std::string operator()(bool* v) const { return *v ? "1" : "0"; }
  std::string operator()(int* v) const { return numberText(*v); }
  std::string operator()(float* v) const { return numberText(*v); }
  std::string operator()(NameBuffer* v) const { return *v; }
  std::string operator()(TeamList* v) const { return teamText(*v); }
};

// One overload for each alternative of Slot; std::visit picks it by the pointer's type, and false
// means the text was refused.
struct Reader {
  std::string_view text;
  bool operator()(bool* v) const {
    if (text != "0" && text != "1") return false;
    *v = text == "1";
    return true;
  }
  bool operator()(int* v) const { return readNumber(text, *v); }
  bool operator()(float* v) const {
    // Read into a local first, so that text which does not parse, an infinity or a NaN never
    // reaches the variable.
    float read = 0;
    if (!readNumber(text, read) || !std::isfinite(read)) return false;
    *v = read;
    return true;
  }
  bool operator()(NameBuffer* v) const {
    // Refuses a long name instead of letting copyName() cut it: 99 characters fit, 100 do not.
    if (text.size() >= kNameCapacity) return false;
    // A string_view need not end in a terminator, which copyName() relies on, so the text goes
    // through a std::string.
    copyName(*v, std::string(text).c_str());
    return true;
  }
  bool operator()(TeamList* v) const { return readTeam(text, *v); }
};

}  // namespace

GlobalValues captureGlobals() {
  GlobalValues values;
  values.reserve(kGlobals.size());
  for (const Entry& e : kGlobals) values.emplace_back(e.name, std::visit(Writer{}, e.slot));
  return values;
}

// Variables not named in `values` keep what they hold, and an empty list succeeds without changing
// anything. If a name occurs twice, the later value stands.
bool restoreGlobals(const GlobalValues& values, std::string& error) {
  for (const auto& [name, text] : values) {
    const Entry* entry = nullptr;
    for (const Entry& e : kGlobals)
      if (name == e.name) entry = &e;
    if (!entry) {
      error = "unknown game variable '" + name + "'";
      return false;
    }
    if (!std::visit(Reader{text}, entry->slot)) {
      error = "bad value '" + text + "' for the game variable '" + name + "'";
      return false;
    }
  }
  return true;
}

}  // namespace zorvane
