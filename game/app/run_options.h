// run_options.h: the command line of the game executable. The same flags
// serve players (start straight in a fight) and the headless scenario runner
// (simulated time, scripted input, a world dump, an event log, screenshots).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/app/desktop_options.h"
#include "game/drive/bot_orders.h"

namespace zorvane {

// Simulated seconds a headless run lasts without --seconds (also a windowed
// run that finds no display).
inline constexpr double kDefaultHeadlessSeconds = 10;

struct Screenshot {
  std::string path;
  double at = 0;  // simulated seconds
};

struct RunOptions {
  bool headless = false;
  bool quiet = false;
  bool verbose = false;  // debug lines on standard output in a windowed run too
  std::optional<uint64_t> seed;
  std::optional<double> seconds;  // stop after this much simulated time

  bool fight = false;                    // start in the fight scene
  std::vector<std::string> team{"ryu"};  // player 1 first
  std::string opponent;                  // empty: the stage's opponent
  int stage = 1;
  int difficulty = 1;
  int mode = 2;  // 2 one player with partners, 3 two players

  std::string inputScript;
  std::string dumpPath;  // "-" for standard output
  std::string eventsPath;
  std::vector<Screenshot> screenshots;
  std::string assetRoot;
  std::string dataDir;
  std::string galleryDir;  // non-empty: shoot every screen into this folder and stop
  std::string replayPath;  // play this recorded fight instead of starting the game
  // Random but legal input from the given seed through the whole session (monkey.h).
  std::optional<uint64_t> monkeySeed;
  bool printHash = false;    // print the world's state hash when the run ends
  bool printMemory = false;  // print what the run holds, by kind, when it ends
  bool bot = false;          // the bot plays player 1 (and player 2)
  int botFights = 0;         // with the bot: end the run after this many fights (0: play on)
  BotStyle botStyle = BotStyle::Expert;
  bool botSaves = true;      // the bot takes a save when the services grant one
  DesktopFlags desktop;      // window, sound, intro and --version
  std::string frameLogPath;  // non-empty: each step's scene and wall time go here
  // Online two-player play over a relay: host a room, or join one by code.
  bool host = false;
  std::string joinCode;
  std::string relayUrl = "ws://127.0.0.1:8787/";
  std::string relayCaFile;   // wss://: authorities trusted besides the system's (PEM)
  std::string replayFolder;  // where recordings go; empty: the data folder's replays/

  // Set by the runner, not by flags: where a run starts other than as the
  // app does (the meeting screen of an online game; the two-player fighter
  // selection of an online game begun from the main menu), and a line the
  // main menu shows in a message box when it first comes up.
  enum class Start { Usual, Meeting, TwoPlayerFighters };
  Start start = Start::Usual;
  std::string menuNotice;

  bool online() const { return host || !joinCode.empty(); }

  bool dumpToStdout() const { return dumpPath == "-"; }
};

// How an online host's run starts, as one line of text for the guest, and
// that line read back into a guest's options (its own window, sound and
// scripts kept; online runs always skip the intro). False with the reason for a line that does not
// read.
std::string onlineSetup(const RunOptions& options);
bool applyOnlineSetup(const std::string& setup, RunOptions& options, std::string& why);

// Parses the command line. Returns -1 to go on, or the exit status to leave
// with at once (0 after --help, 2 on a bad flag or value, with a one-line
// message naming it in `message`). Numbers are checked here, before anything
// runs: times finite and inside the run, seeds whole and within 64 bits.
int parseRunOptions(int argc, const char* const* argv, RunOptions& options, std::string& message);

}  // namespace zorvane
