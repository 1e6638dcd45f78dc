/*
 * Turns the command line into RunOptions, and carries a start between two online games as one line
 * of text. parseRunOptions binds the flags, lets CLI11 parse them, then checks what the validators
 * do not cover and reports the first problem it finds; a negative result means play on, anything
 * else is the exit status. Seeds and screenshot times wait in local holders until those checks.
 * onlineSetup writes the shared text and applyOnlineSetup reads it back, holding the received team
 * to the same check as one typed by the player.
 */
#include "game/app/run_options.h"

#include <CLI/CLI.hpp>  // command-line parsing
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "game/state/game_state.h"

namespace zorvane {
namespace {

bool isFighter(const std::string& id) {
  return findFighter(id) != nullptr;
}

// Returns "" for a good team. parseRunOptions shows the message to the player, while
// applyOnlineSetup only tests whether there is one and gives its own reason.
std::string checkTeam(const std::vector<std::string>& team) {
  if (team.empty() || team.size() > 6) return "--team: give one to six fighters";
  for (const auto& id : team)
    if (!isFighter(id)) return "--team: unknown fighter '" + id + "'";
  return "";
}

// Longest run accepted, in simulated seconds: 2^53 steps of 1/60 s, so that
// every step's time (step count times the interval) is exact and the step
// count fits the shell's 64-bit step counter with room to spare.
constexpr double kMaxRunSeconds = 9007199254740992.0 / 60;

// Flags whose numbers are checked after parsing, as typed.
struct NumberTexts {
  // Held as text so that checkSeed sees the characters as typed, before any conversion to a
  // number.
  std::optional<std::string> seed;
  std::optional<std::string> monkey;
  // Paired by position with the --screenshot paths: the first time belongs to the first path.
  std::vector<double> at;
};

// A seed is a decimal number from 0 to 2^64 - 1: a sign, or anything larger,
// is refused rather than wrapped or clamped.
std::string checkSeed(const char* flag, const std::optional<std::string>& given,
                      std::optional<uint64_t>& seed) {
  // A flag that was not given is no error and leaves `seed` as it was.
  if (!given) return "";
  const std::string& text = *given;
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  // Empty text passes this test, having no wrong character, but from_chars then fails on it.
  const bool digits = text.find_first_not_of("0123456789") == std::string::npos;
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // 18446744073709551616, one above the largest value, is all digits and still stops here with an
  // out-of-range error. `seed` is written only past this point.
  if (!digits || ec != std::errc() || stop != end)
    return std::string(flag) + ": '" + text +
           "' is not a whole number from 0 to 18446744073709551615";
  seed = value;
  return "";
}

// %g keeps six significant digits: 0.5 stays 0.5, and kMaxRunSeconds prints as 1.5012e+14.
std::string formatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// Simulated times: finite, not negative, inside the step counter, and every
// --at inside the run it belongs to (which ends at --seconds, or after the
// default headless time when a headless run gives none).
std::string checkTimes(const RunOptions& o, const std::vector<double>& at) {
  // Both ends are included, so with --seconds 10 a picture at 10 is accepted and one at 10.5 is
  // refused. NaN and infinity fail isfinite.
  const auto inRange = [](double t, double last) {
    return std::isfinite(t) && t >= 0 && t <= last;
  };
  // Checked before the --at times, because a given --seconds becomes their upper limit.
  if (o.seconds && !inRange(*o.seconds, kMaxRunSeconds))
    return "--seconds: " + formatSeconds(*o.seconds) + " is not a simulated time from 0 to " +
           formatSeconds(kMaxRunSeconds) + " s";
  const double end = o.seconds ? *o.seconds : o.headless ? kDefaultHeadlessSeconds : kMaxRunSeconds;
  for (double t : at)
    if (!inRange(t, end))
      return "--at: " + formatSeconds(t) + " is not a simulated time inside the run (0 to " +
             formatSeconds(end) + " s)";
  return "";
}

// The parser keeps references to `o`, `shots` and `numbers`, so all three must live until the
// parse is over.
void addOptions(CLI::App& app, RunOptions& o, std::vector<std::string>& shots,
                NumberTexts& numbers) {
  app.add_flag("--headless", o.headless, "No window and no audio device; software drawing");
  auto* quiet = app.add_flag("--quiet", o.quiet, "No debug lines on standard output");
  app.add_flag("--verbose", o.verbose,
               "Debug lines on standard output in a windowed run too (headless runs print them)")
      ->excludes(quiet);
  app.add_option("--seed", numbers.seed, "Seed of the random helper, 0 to 2^64 - 1");
  app.add_option("--seconds", o.seconds, "Stop after this much simulated time");
  app.add_flag("--fight", o.fight, "Start straight in the fight scene");
  app.add_option("--team", o.team, "Fighters of player 1's side, player 1 first")->delimiter(',');
  app.add_option("--opponent", o.opponent, "Computer opponent's identifier");
  app.add_option("--stage", o.stage, "Stage 1 to 7")->check(CLI::Range(1, 7));
  app.add_option("--difficulty", o.difficulty, "1 Easy, 2 Medium, 3 Hard, 4 Brutal")
      ->check(CLI::Range(1, 4));
  app.add_option("--mode", o.mode, "2 one player with partners, 3 two players")
      ->check(CLI::IsMember({2, 3}));
  // The file has to exist when the command line is parsed, so a wrong path ends the run before the
  // game starts.
  app.add_option("--input", o.inputScript, "Timed input script")->check(CLI::ExistingFile);
  app.add_option("--dump", o.dumpPath, "Write the world as JSON at the end ('-' for stdout)");
  app.add_option("--events", o.eventsPath, "Write one JSON line per observable event");
  app.add_option("--screenshot", shots, "Save a frame as PNG (pair with --at)");
  app.add_option("--at", numbers.at, "Simulated time of the matching --screenshot");
  app.add_option("--assets", o.assetRoot, "Asset folder")->check(CLI::ExistingDirectory);
  app.add_option("--data-dir", o.dataDir, "Writable folder for progress files");
  app.add_option("--gallery", o.galleryDir,
                 "Shoot every screen and state at 1280x720, 1024x768 and 2340x1080 into DIR");
  app.add_option("--replay", o.replayPath,
                 "Play a recorded fight (data folder's replays/) and check its closing state")
      ->check(CLI::ExistingFile);
  app.add_option("--monkey", numbers.monkey,
                 "Random but legal input from this seed, 0 to 2^64 - 1 (soak runs)");
  app.add_flag("--hash", o.printHash, "Print the world's state hash on standard output at the end");
  app.add_flag("--memory-report", o.printMemory,
               "Print what the run holds at the end, by kind (pictures, renderer copies, particle "
               "pools, peak size), on standard output");
  app.add_flag("--bot", o.bot, "The bot plays: menus, fights, the next stage");
  app.add_option("--bot-fights", o.botFights, "With --bot: end the run after this many fights")
      ->check(CLI::Range(0, 1000000));
  // The transformer turns the word into the enum value, ignoring case, so "Human" works too; an
  // unknown word is a parse error.
  app.add_option("--bot-style", o.botStyle,
                 "With --bot: expert (whole street, every step) or human (the screen, "
                 "150-250 ms reactions, mixed moves, mistakes)")
      ->transform(CLI::CheckedTransformer(
          std::map<std::string, BotStyle>{{"expert", BotStyle::Expert}, {"human", BotStyle::Human}},
          CLI::ignore_case));
  app.add_option("--bot-saves", o.botSaves,
                 "With --bot: take a save when player 1 falls and the services grant one "
                 "(on, the default) or never (off)")
      ->transform(CLI::CheckedTransformer(std::map<std::string, bool>{{"on", true}, {"off", false}},
                                          CLI::ignore_case));
  // Kept in a variable so that --join can exclude it: one run is either the host or the guest.
  auto* host = app.add_flag("--host", o.host,
                            "Host an online two-player game: the relay gives a room code to "
                            "pass on; the other player joins with --join CODE");
  app.add_option("--join", o.joinCode, "Join an online two-player game by its room code")
      ->excludes(host);
  app.add_option("--relay", o.relayUrl,
                 "The relay online games meet in (ws://HOST:PORT/, or wss:// for TLS)");
  app.add_option("--relay-ca", o.relayCaFile,
                 "With a wss:// relay: also trust the certificate authorities in this PEM file "
                 "(a private relay's); the system's are always trusted and the relay's "
                 "certificate is always checked")
      ->type_name("FILE");
  app.add_option(
      "--frame-log", o.frameLogPath,
      "Write one line per step: frame, scene, wall and processor time in ms (drawing included)");
}

}  // namespace

// Gives for example "fight 1 stage 3 difficulty 2 team a,b opponent ~". The word order and the "~"
// for an empty value are what applyOnlineSetup expects; an empty word would vanish between the
// blanks and shift those after it. A change here needs the same change there.
std::string onlineSetup(const RunOptions& o) {
  std::string team;
  for (const std::string& id : o.team) team += (team.empty() ? "" : ",") + id;
  return "fight " + std::to_string(int(o.fight)) + " stage " + std::to_string(o.stage) +
         " difficulty " + std::to_string(o.difficulty) + " team " + (team.empty() ? "~" : team) +
         " opponent " + (o.opponent.empty() ? "~" : o.opponent) +
         (o.start == RunOptions::Start::TwoPlayerFighters ? " from fighters" : "");
}

// The text comes from the other game, so its shape and its fighters are both checked before the
// first write to `o`. On false, `o` is unchanged and `why` holds the reason.
bool applyOnlineSetup(const std::string& setup, RunOptions& o, std::string& why) {
  std::istringstream in(setup);
  std::string fight, stage, difficulty, team, opponent, from, first, extra;
  // Holds the fixed label words, read in turn with the values. Words missing at the end stay empty
  // and fail the shape check.
  std::string words[5];
  in >> words[0] >> fight >> words[1] >> stage >> words[2] >> difficulty >> words[3] >> team >>
      words[4] >> opponent >> from >> first >> extra;
  // An online game begun from the main menu starts at the fighter selection.
  const bool fromFighters = from == "from" && first == "fighters";
  // `extra` catches a surplus word. The tail must be exactly "from fighters" or absent; "from"
  // alone is refused. Stage and difficulty must be single digits in the ranges the command line
  // accepts, so "12" fails on its length.
  const bool shaped = words[0] == "fight" && words[1] == "stage" && words[2] == "difficulty" &&
                      words[3] == "team" && words[4] == "opponent" && extra.empty() &&
                      (fromFighters || (from.empty() && first.empty())) &&
                      (fight == "0" || fight == "1") && stage.size() == 1 && stage[0] >= '1' &&
                      stage[0] <= '7' && difficulty.size() == 1 && difficulty[0] >= '1' &&
                      difficulty[0] <= '4';
  if (!shaped) {
    why = "the host's game sent a start this game cannot read";
    return false;
  }
  std::vector<std::string> ids;
  // `extra` is reused as a buffer; the shape check has already found it empty. For "~" the list is
  // empty and the loop does not run.
  for (std::istringstream list(team == "~" ? "" : team); std::getline(list, extra, ',');)
    ids.push_back(extra);
  // An empty list is refused here too, since checkTeam wants one to six fighters. Only the
  // opponent may be "~".
  if (const std::string bad = checkTeam(ids);
      !bad.empty() || (opponent != "~" && !isFighter(opponent))) {
    why = "the host's game named fighters this game does not have";
    return false;
  }
  o.fight = fight == "1";
  // The shape check leaves one digit, so the subtraction gives the number: '3' - '0' is 3.
  o.stage = stage[0] - '0';
  o.difficulty = difficulty[0] - '0';
  o.team = ids;
  o.opponent = opponent == "~" ? "" : opponent;
  // Written in both cases, so a start chosen earlier in `o` does not survive a text without the
  // tail.
  o.start = fromFighters ? RunOptions::Start::TwoPlayerFighters : RunOptions::Start::Usual;
  return true;
}

// Returns -1 to play on, 0 when `message` is a requested text such as the help, and 2 when it is
// an error; main picks standard output or standard error by that status.
int parseRunOptions(int argc, const char* const* argv, RunOptions& options, std::string& message) {
  CLI::App app{"Zorvane, a side-scrolling martial-arts beat 'em up", "zorvane"};
  std::vector<std::string> shots;
  NumberTexts numbers;
  addOptions(app, options, shots, numbers);
  addDesktopOptions(app, options.desktop);
  // CallForHelp derives from ParseError, so it must be caught first; otherwise --help would end as
  // an error with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    message = app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    message = "zorvane: " + std::string(e.what());
    return 2;
  }
  // Answered before the remaining checks, so --version works even beside a malformed --seed.
  // Errors found by the parser itself still come first.
  if (options.desktop.version) {
    message = versionLine();
    return 0;
  }
  if (std::string bad = checkTeam(options.team); !bad.empty()) {
    message = "zorvane: " + bad;
    return 2;
  }
  if (!options.opponent.empty() && !isFighter(options.opponent)) {
    message = "zorvane: --opponent: unknown fighter '" + options.opponent + "'";
    return 2;
  }
  // All four checks run before the loop starts, and the first message in this order is the one
  // shown. They also store the seeds and the window size in `options`.
  for (const std::string& bad :
       {checkSeed("--seed", numbers.seed, options.seed),
        checkSeed("--monkey", numbers.monkey, options.monkeySeed), checkTimes(options, numbers.at),
        checkDesktopOptions(options.desktop)})
    if (!bad.empty()) {
      message = "zorvane: " + bad;
      return 2;
    }
  if (options.online() && (!options.replayPath.empty() || !options.galleryDir.empty())) {
    message = "zorvane: --host and --join play online; they go with neither --replay nor --gallery";
    return 2;
  }
  // Two paths with one time are refused, and so is a time without a path, because the loop below
  // indexes both lists alike.
  if (shots.size() != numbers.at.size()) {
    message = "zorvane: --screenshot: each screenshot needs its own --at time";
    return 2;
  }
  for (size_t i = 0; i < shots.size(); ++i)
    options.screenshots.push_back({shots[i], numbers.at[i]});
  return -1;
}

}  // namespace zorvane
