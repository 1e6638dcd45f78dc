#include "game/app/run_options.h"

#include <CLI/CLI.hpp>  // command-line parsing

#include "game/app/game_state.h"

namespace zorvane {
namespace {

bool isFighter(const std::string& id) {
  return findFighter(id) != nullptr;
}

std::string checkTeam(const std::vector<std::string>& team) {
  if (team.empty() || team.size() > 6) return "--team: give one to six fighters";
  for (const auto& id : team)
    if (!isFighter(id)) return "--team: unknown fighter '" + id + "'";
  return "";
}

void addOptions(CLI::App& app, RunOptions& o, std::vector<std::string>& shots,
                std::vector<double>& at) {
  app.add_flag("--headless", o.headless, "No window and no audio device; software drawing");
  app.add_flag("--quiet", o.quiet, "No debug lines on standard output");
  app.add_option("--seed", o.seed, "Seed of the random helper");
  app.add_option("--seconds", o.seconds, "Stop after this much simulated time")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--fight", o.fight, "Start straight in the fight scene");
  app.add_option("--team", o.team, "Fighters of player 1's side, player 1 first")->delimiter(',');
  app.add_option("--opponent", o.opponent, "Computer opponent's identifier");
  app.add_option("--stage", o.stage, "Stage 1 to 7")->check(CLI::Range(1, 7));
  app.add_option("--difficulty", o.difficulty, "1 Easy, 2 Medium, 3 Hard, 4 Brutal")
      ->check(CLI::Range(1, 4));
  app.add_option("--mode", o.mode, "2 one player with partners, 3 two players")
      ->check(CLI::IsMember({2, 3}));
  app.add_option("--input", o.inputScript, "Timed input script")->check(CLI::ExistingFile);
  app.add_option("--dump", o.dumpPath, "Write the world as JSON at the end ('-' for stdout)");
  app.add_option("--events", o.eventsPath, "Write one JSON line per observable event");
  app.add_option("--screenshot", shots, "Save a frame as PNG (pair with --at)");
  app.add_option("--at", at, "Simulated time of the matching --screenshot")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--assets", o.assetRoot, "Asset folder")->check(CLI::ExistingDirectory);
  app.add_option("--data-dir", o.dataDir, "Writable folder for progress files");
}

}  // namespace

int parseRunOptions(int argc, const char* const* argv, RunOptions& options, std::string& message) {
  CLI::App app{"Zorvane, a side-scrolling martial-arts beat 'em up", "zorvane"};
  std::vector<std::string> shots;
  std::vector<double> at;
  addOptions(app, options, shots, at);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    message = app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    message = "zorvane: " + std::string(e.what());
    return 2;
  }
  if (std::string bad = checkTeam(options.team); !bad.empty()) {
    message = "zorvane: " + bad;
    return 2;
  }
  if (!options.opponent.empty() && !isFighter(options.opponent)) {
    message = "zorvane: --opponent: unknown fighter '" + options.opponent + "'";
    return 2;
  }
  if (shots.size() != at.size()) {
    message = "zorvane: --screenshot: each screenshot needs its own --at time";
    return 2;
  }
  for (size_t i = 0; i < shots.size(); ++i) options.screenshots.push_back({shots[i], at[i]});
  return -1;
}

}  // namespace zorvane
