// runner.cpp: the scenario runner around the application shell.
#include "game/app/runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/asset_path.h"
#include "engine/media/software_renderer.h"
#include "engine/media/texture_cache.h"
#include "engine/net/link.h"
#include "engine/platform/application.h"
#include "engine/platform/host.h"
#include "engine/platform/stop_signals.h"
#include "engine/platform/writable_path.h"
#include "game/app/app_delegate.h"
#include "game/app/memory_report.h"
#include "game/drive/bot.h"
#include "game/drive/gallery.h"
#include "game/drive/input_script.h"
#include "game/drive/monkey.h"
#include "game/online/lockstep.h"
#include "game/platform/desktop_services.h"
#include "game/progress/progress_files.h"
#include "game/progress/save_notices.h"
#include "game/progress/settings.h"
#include "game/record/asset_pack.h"
#include "game/record/event_log.h"
#include "game/record/replay_player.h"
#include "game/record/replay_recorder.h"
#include "game/record/world_dump.h"
#include "game/state/online_request.h"
#include "game/state/run_end.h"

namespace zorvane {
namespace {

// Half a step: times in scripts and --at are matched to the nearest step.
constexpr double kTimeSlack = 0.5 / 60.0;

// The folder a file path names ("." for a bare name).
std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Whether files can be made in `folder`; false with the reason.
bool isWritableFolder(const std::string& folder, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    why = std::filesystem::exists(folder, ec) ? folder + " is not a folder" : "no folder " + folder;
  else if (::access(folder.c_str(), W_OK | X_OK) != 0)
    why = folder + " cannot be written (" + std::strerror(errno) + ")";
  return why.empty();
}

// The input script and the screenshots of one start of the program, as one
// timeline over the runs that take input: each goes on where the last one
// ended, its times shifted by the simulated time the runs before it took.
// A meeting takes no input and its wait is not counted.
struct Timeline {
  std::vector<ScriptEvent> script;
  size_t nextEvent = 0;
  std::vector<Screenshot> shots;  // not yet taken, in time order
  double offset = 0;              // simulated seconds of the runs before this one
};

struct OnlineStart;
bool meetingOver(OnlineStart& start);

// What one run of a start is for, beyond its options.
struct RunRole {
  Timeline* timeline = nullptr;       // null: the run takes no scripted input or screenshots
  OnlineStart* meeting = nullptr;     // a meeting run: polled until it is over
  bool appendEvents = false;          // a later run: the event log goes on
  bool menuOnEnd = false;             // an online game that ends early goes back to the menu
  std::function<void()> afterLoop;    // once the run's loop is over
  eng::KeptWindow* window = nullptr;  // the start's window, kept between its runs
};

// Lives on the heap with the shell and the application it starts: in a
// browser the shell's loop unwinds the stack and runs on from the page's
// animation frames, so nothing it reaches may be on the stack.
class ScenarioRunner {
 public:
  ScenarioRunner(RunOptions options, std::unique_ptr<online::Session> session, RunRole role)
      : options_(std::move(options)), session_(std::move(session)), role_(std::move(role)) {}
  ~ScenarioRunner();
  // Runs the game; its status. In a page the windowed loop never returns here.
  int run();
  // After the loop: the engine's world let go, the run's status.
  int close();
  // The line an online game that ended early ended with ("" when it did not).
  const std::string& endedEarly() const { return endedEarly_; }
  bool ranHeadless() const { return shell_ && shell_->isHeadless(); }
  bool quitByPlayer() const { return shell_ && shell_->isQuitByPlayer(); }

 private:
  bool begin();
  void queueScriptedInput();
  void takeDueScreenshots();
  bool writeDump();
  void writeMonkeyTally();
  Settings loadPlayerSettings();
  void keepWindowMode(Settings& settings, bool fullscreen, eng::Size pixels);
  void finishRun();
  void completeRun();

  const RunOptions options_;
  RunOptions effective_;  // the options with the player's settings applied
  Settings settings_;     // the player's settings as the run found them
  bool dumped_ = false;   // the dump, if one was asked for, is written
  std::optional<std::pair<bool, eng::Size>> windowMode_;  // the last one the player chose
  std::unique_ptr<AppDelegate> app_;  // outlives the shell, which may still call it
  std::unique_ptr<eng::AppShell> shell_;
  EventLog events_;
  std::unique_ptr<eng::SoftwareRenderer> canvas_;
  std::FILE* dumpFile_ = nullptr;      // opened before the run, written at its end
  std::FILE* frameLogFile_ = nullptr;  // one line per step: frame, scene, wall and processor ms
  // A replay run plays a recorded fight; every other run records its fights.
  std::unique_ptr<ReplayPlayer> replay_;
  std::unique_ptr<ReplayRecorder> recorder_;
  std::unique_ptr<Monkey> monkey_;
  std::unique_ptr<Bot> bot_;
  // An online game: the session as set up, then the lockstep it runs in.
  std::unique_ptr<online::Session> session_;
  std::unique_ptr<online::Lockstep> lockstep_;
  bool onlineEndTold_ = false;
  bool readyToStep();
  void tellOnlineEnd();
  void pollMeeting();
  RunRole role_;
  std::string endedEarly_;
  int shellStatus_ = 0;
};

ScenarioRunner::~ScenarioRunner() {
  if (dumpFile_ && dumpFile_ != stdout) std::fclose(dumpFile_);
  if (frameLogFile_) std::fclose(frameLogFile_);
}

bool ScenarioRunner::begin() {
  // Both files are created now, so that a path that cannot be written is
  // reported before the run rather than after it.
  if (options_.dumpToStdout()) {
    dumpFile_ = stdout;
  } else if (!options_.dumpPath.empty()) {
    dumpFile_ = std::fopen(options_.dumpPath.c_str(), "w");
    if (!dumpFile_) {
      std::fprintf(stderr, "zorvane: cannot write the dump '%s': %s\n", options_.dumpPath.c_str(),
                   std::strerror(errno));
      return false;
    }
  }
  if (!options_.frameLogPath.empty()) {
    frameLogFile_ = std::fopen(options_.frameLogPath.c_str(), "w");
    if (!frameLogFile_) {
      std::fprintf(stderr, "zorvane: cannot write the frame log '%s': %s\n",
                   options_.frameLogPath.c_str(), std::strerror(errno));
      return false;
    }
  }
  std::string error;
  if (!options_.replayPath.empty()) {
    replay_ = std::make_unique<ReplayPlayer>();
    if (!replay_->load(options_.replayPath, error)) {
      std::fprintf(stderr, "zorvane: %s\n", error.c_str());
      return false;
    }
  } else {
    recorder_ = std::make_unique<ReplayRecorder>(options_.replayFolder.empty()
                                                     ? eng::getWritablePath() + "replays/"
                                                     : options_.replayFolder);
    if (options_.bot)
      bot_ = std::make_unique<Bot>(BotOrders{options_.team, options_.stage, options_.difficulty,
                                             options_.mode, options_.botStyle, options_.botSaves},
                                   options_.botFights, options_.seed.value_or(1));
  }
  if (!options_.eventsPath.empty() &&
      !events_.open(options_.eventsPath, error, role_.appendEvents)) {
    std::fprintf(stderr, "zorvane: %s\n", error.c_str());
    return false;
  }
  if (role_.timeline && !role_.timeline->shots.empty())
    canvas_ = std::make_unique<eng::SoftwareRenderer>(int(kWindowWidth), int(kWindowHeight));
  if (options_.monkeySeed) monkey_ = std::make_unique<Monkey>(*options_.monkeySeed);
  return true;
}

void ScenarioRunner::queueScriptedInput() {
  if (!role_.timeline) return;
  Timeline& t = *role_.timeline;
  auto& input = eng::InputDispatcher::get();
  const double now = eng::Director::get().getTime() + t.offset + kTimeSlack;
  for (; t.nextEvent < t.script.size() && t.script[t.nextEvent].time <= now; ++t.nextEvent) {
    const ScriptEvent& e = t.script[t.nextEvent];
    const eng::Size window = eng::Director::get().getWindowSize();
    const eng::Vec2 at{e.x * window.width, e.y * window.height};
    switch (e.kind) {
      case ScriptEvent::Kind::KeyDown:
        input.queueKey(eng::KeyCode(e.code), true);
        break;
      case ScriptEvent::Kind::KeyUp:
        input.queueKey(eng::KeyCode(e.code), false);
        break;
      case ScriptEvent::Kind::TouchBegan:
        input.queueTouch(eng::TouchPhase::Began, e.code, at);
        break;
      case ScriptEvent::Kind::TouchMoved:
        input.queueTouch(eng::TouchPhase::Moved, e.code, at);
        break;
      case ScriptEvent::Kind::TouchEnded:
        input.queueTouch(eng::TouchPhase::Ended, e.code, at);
        break;
    }
  }
}

// Draws the frame only at screenshot times, so a long run stays cheap.
void ScenarioRunner::takeDueScreenshots() {
  if (!role_.timeline) return;
  auto& shots = role_.timeline->shots;
  auto& director = eng::Director::get();
  while (!shots.empty() &&
         shots.front().at <= director.getTime() + role_.timeline->offset + kTimeSlack) {
    const Screenshot shot = shots.front();
    shots.erase(shots.begin());
    eng::Renderer* window = director.getRenderer();
    director.setRenderer(canvas_.get());
    director.drawFrame();
    director.setRenderer(window);
    const bool saved = canvas_->savePng(shot.path);
    if (!saved)
      std::fprintf(stderr, "zorvane: cannot write the screenshot '%s'\n", shot.path.c_str());
    events_.write("screenshot", {{"path", shot.path}, {"saved", saved}});
  }
}

bool ScenarioRunner::writeDump() {
  if (!dumpFile_) return true;
  const std::string text =
      dumpWorld().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::FILE* f = std::exchange(dumpFile_, nullptr);
  const bool written = std::fputs(text.c_str(), f) >= 0 && std::fputc('\n', f) != EOF;
  const bool closed = f == stdout ? std::fflush(f) == 0 : std::fclose(f) == 0;
  if (!written || !closed)
    std::fprintf(stderr, "zorvane: cannot write the dump '%s'\n", options_.dumpPath.c_str());
  return written && closed;
}

// What the monkey did and the largest world it saw, for soak runs.
void ScenarioRunner::writeMonkeyTally() {
  if (!monkey_) return;
  const Monkey::Tally& t = monkey_->tally();
  events_.write("monkey", {{"steps", t.steps},
                           {"fightSteps", t.fightSteps},
                           {"fights", t.fights},
                           {"pauses", t.pauses},
                           {"saveOffers", t.saveOffers},
                           {"gameOvers", t.gameOvers},
                           {"levels", t.levels},
                           {"clears", t.clears},
                           {"keys", t.keys},
                           {"touches", t.touches},
                           {"padButtons", t.padButtons},
                           {"padsOpen", eng::InputDispatcher::get().gamepads().count()},
                           {"peakNodes", t.peak.nodes},
                           {"peakActions", t.peak.actions},
                           {"peakTimers", t.peak.timers},
                           {"peakBodies", t.peak.bodies},
                           {"peakParticles", t.peak.particles}});
}

// A windowed run reads the player's settings file (and writes it with the
// defaults the first time); headless runs keep to the defaults, so a script
// plays the same on every machine. The flags win over both.
Settings ScenarioRunner::loadPlayerSettings() {
  const std::string path = options_.headless ? "" : settingsPath();
  Settings settings = loadSettings(path);
  applyDesktopFlags(options_.desktop, settings);
  // A player's terminal stays quiet unless asked; headless runs print the
  // debug lines, which scripts read.
  if (!options_.headless && !options_.quiet && !options_.dumpToStdout())
    eng::setDebugQuiet(!options_.verbose && !settings.verbose);
  eng::setPositionBindings(settings.positionBindings());
  const float mute = settings.mute ? 0.0f : 1.0f;
  eng::SoundEngine::get().setPlayerVolumes(mute * settings.musicVolume / 100.0f,
                                           mute * settings.effectsVolume / 100.0f);
  return settings;
}

// The window mode and size the player left, kept for the next start.
void ScenarioRunner::keepWindowMode(Settings& settings, bool fullscreen, eng::Size pixels) {
  const std::string path = settingsPath();
  if (options_.headless || path.empty()) return;
  Settings onFile = loadSettings(path, true);  // as the file has it, flags left out
  onFile.fullscreen = fullscreen;
  onFile.windowWidth = static_cast<int>(pixels.width);
  onFile.windowHeight = static_cast<int>(pixels.height);
  saveSettings(path, onFile);
  settings = onFile;
}

int ScenarioRunner::run() {
  if (!begin()) return 2;
  Settings settings = loadPlayerSettings();
  effective_ = options_;
  effective_.desktop.skipIntro = settings.skipIntro || options_.online();
  eng::ShellOptions shellOptions;
  shellOptions.fullscreen = settings.fullscreen;
  shellOptions.windowPixels = {float(settings.windowWidth), float(settings.windowHeight)};
  if (!options_.headless && !settingsFolder().empty())
    shellOptions.padMappingFiles = {settingsFolder() + eng::AppShell::kPadMappingFile};
  shellOptions.onWindowModeChanged = [this](bool fullscreen, eng::Size pixels) {
    windowMode_ = {fullscreen, pixels};
  };
  shellOptions.headless = options_.headless;
  // A player who asked for a window hears why there is none.
  shellOptions.requireWindow =
      options_.desktop.requireWindow || options_.desktop.fullscreen.has_value();
  shellOptions.recordedInputOnly = replay_ != nullptr;
  // A replay ends at its closing step, a meeting when the players have met.
  const double unbounded = replay_ || role_.meeting ? -1.0 : kDefaultHeadlessSeconds;
  shellOptions.seconds = options_.seconds.value_or(options_.headless ? unbounded : -1.0);
  shellOptions.fallbackSeconds = options_.seconds.value_or(unbounded);
  shellOptions.beforeStep = [this] {
    takeDueScreenshots();
    if (replay_) {
      replay_->betweenSteps();
    } else {
      recorder_->betweenSteps();
      queueScriptedInput();
      if (monkey_) monkey_->beforeStep();
      if (bot_) bot_->betweenSteps();
      if (lockstep_) lockstep_->exchange(app_->isInPlay());
      if (role_.meeting) pollMeeting();
    }
    // A windowed run with --seconds ends on simulated time too.
    auto& director = eng::Director::get();
    if (!options_.headless && options_.seconds && director.getTime() >= *options_.seconds - 1e-9)
      director.end();
  };
  if (frameLogFile_)
    shellOptions.afterStep = [this](double wallMs, double cpuMs) {
      const auto& director = eng::Director::get();
      const eng::Scene* scene = director.getRunningScene();
      std::fprintf(frameLogFile_, "%llu %s %.3f %.3f\n",
                   static_cast<unsigned long long>(director.getFrame()),
                   scene && !scene->getName().empty() ? scene->getName().c_str() : "-", wallMs,
                   cpuMs);
    };
  if (session_) {
    const online::Session& s = *session_;
    const auto& trips = s.roundTrips();
    if (s.role() == online::Role::Host) {
      const double roundTripMs = 1e3 * *std::max_element(trips.begin(), trips.end());
      eng::debugLog("online: host, input delay %d steps (longest round trip %.2f ms)", s.delay(),
                    roundTripMs);
      events_.write("online",
                    {{"role", "host"}, {"delay", s.delay()}, {"roundTripMs", roundTripMs}});
    } else {
      eng::debugLog("online: guest, input delay %d steps", s.delay());
      events_.write("online", {{"role", "guest"}, {"delay", s.delay()}});
    }
    lockstep_ = std::make_unique<online::Lockstep>(std::move(session_), stateHash);
    shellOptions.readyToStep = [this] { return readyToStep(); };
  }
  settings_ = settings;
  shellOptions.afterLoop = [this] { finishRun(); };
  shellOptions.keptWindow = role_.window;
  shell_ = std::make_unique<eng::AppShell>(shellOptions);
  app_ = std::make_unique<AppDelegate>(effective_);
  setActiveReplay(replay_.get());
  shellStatus_ = shell_->run(*app_);
  return close();
}

int ScenarioRunner::close() {
  eng::Director::get().reset();
  eng::InputDispatcher::get().reset();
  monkey_.reset();  // its pads go while SDL still runs
  if (shellStatus_ != 0) return shellStatus_;
  if (requestedExitStatus() != 0) return requestedExitStatus();
  return dumped_ ? 0 : 1;
}

// The meeting's run ends once the players have met, the meeting failed or
// the player went back. Headless, it waits a little between steps, as
// nothing but the relay moves it on.
void ScenarioRunner::pollMeeting() {
  if (meetingOver(*role_.meeting) || meetingView().cancelled) {
    eng::Director::get().end();
    return;
  }
  if (options_.headless) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// An online step waits for the other side's input; a session that has ended
// ends the run with its line.
bool ScenarioRunner::readyToStep() {
  if (lockstep_->readyToStep()) return true;
  if (lockstep_->ended() && !eng::Director::get().isEndRequested()) tellOnlineEnd();
  return false;
}

// The session's closing line, once: it ended early, or the goodbyes found
// the two games apart. Status 1, or back to the menu where the run says so.
void ScenarioRunner::tellOnlineEnd() {
  const std::string& message = lockstep_->session().endMessage();
  if (onlineEndTold_ || !lockstep_->ended() || message.empty()) return;
  onlineEndTold_ = true;
  endedEarly_ = message;
  std::fprintf(stderr, "zorvane: %s\n", message.c_str());
  events_.write("online", {{"ended", message}});
  if (role_.menuOnEnd)
    eng::Director::get().end();
  else
    requestExit(1);
}

// The run's closing work, once its loop is over (in a page, from the last
// animation frame: the loop never returns there).
void ScenarioRunner::finishRun() {
  if (lockstep_ && !eng::hostFrameLoopReturns() && !options_.headless) {
    // A page's link hears the other side's goodbye only between animation
    // frames, so the page waits for it there and goes on from the wait.
    lockstep_->sayGoodbye();
    eng::runHostWait([this] { return lockstep_->closedDown(); }, [this] { completeRun(); });
    return;
  }
  if (lockstep_) lockstep_->finish();
  completeRun();
}

// The rest of the run's closing work, after an online run's goodbyes.
void ScenarioRunner::completeRun() {
  if (lockstep_) tellOnlineEnd();
  setActiveReplay(nullptr);
  if (bot_) bot_->finish();
  if (recorder_) recorder_->finish();
  if (windowMode_) keepWindowMode(settings_, windowMode_->first, windowMode_->second);
  takeDueScreenshots();
  dumped_ = writeDump();
  if (options_.printHash) {
    std::fprintf(stdout, "%s\n", formatStateHash(stateHash()).c_str());
    std::fflush(stdout);
  }
  if (options_.printMemory) {
    std::fputs(memoryReport().c_str(), stdout);
    std::fflush(stdout);
  }
  writeMonkeyTally();
  events_.close();
  if (role_.timeline) role_.timeline->offset += eng::Director::get().getTime();
  if (role_.afterLoop) role_.afterLoop();
}

// A new folder of this run's own in the user's temporary folder ($TMPDIR,
// else /tmp), ending in '/'; empty with the reason when none can be made.
std::string makePrivateFolder(const std::string& prefix, std::string& why) {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  if (!mkdtemp(name.data())) {
    why = "cannot make " + name + ": " + std::strerror(errno);
    return "";
  }
  // mkdtemp makes a new folder, ours and 0700; one that is not is not used.
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 0777) != 0700) {
    why = name + " is not a private folder";
    return "";
  }
  return name + "/";
}

// The simulation's name for online greetings: its version and a hash of the
// asset pack's fight files, so two games that would play apart never meet.
std::string simulationName() {
  uint64_t hash = 1469598103934665603u;
  for (const auto& [folder, value] : fightPackHashes()) {
    for (const char c : folder) hash = (hash ^ uint8_t(c)) * 1099511628211u;
    hash = (hash ^ value) * 1099511628211u;
  }
  return std::to_string(online::kSimulationVersion) + "-" + formatStateHash(hash);
}

// The meeting with the other player through the relay, before the game:
// polled before each step of a run that shows the meeting screen (a page's
// WebSocket gets its events only between frames) until the session plays or
// ends. The host's room code is printed and offered as an invite.
struct OnlineStart {
  RunOptions options;
  std::string scratch;
  std::unique_ptr<online::Session> session;
  bool told = false;
};

std::unique_ptr<online::Session> openSession(const RunOptions& options) {
  online::SessionConfig config;
  config.role = options.host ? online::Role::Host : online::Role::Guest;
  config.relay = options.relayUrl;
  config.room = options.joinCode;
  config.build = buildName();
  config.simulation = simulationName();
  config.seed = options.seed.value_or(0);
  config.setup = onlineSetup(options);
  return std::make_unique<online::Session>(
      eng::openLink(options.relayUrl, {.extraCaFile = options.relayCaFile, .lookUp = {}}), config);
}

// How far the meeting got, in the screen's words.
std::string meetingStatus(const online::Session& session) {
  switch (session.phase()) {
    case online::Session::Phase::Connecting:
      return "connecting to the relay";
    case online::Session::Phase::WaitingForPeer:
      return session.role() == online::Role::Host ? online::kWaitingText : "looking for the room";
    case online::Session::Phase::Greeting:
    case online::Session::Phase::Playing:
      return "the other player is here";
    case online::Session::Phase::Ended:
      break;
  }
  return session.endMessage();
}

// One poll of the meeting; true once it is over.
bool meetingOver(OnlineStart& start) {
  online::Session& session = *start.session;
  session.poll();
  if (!start.told && !session.room().empty()) {
    std::fprintf(stdout, "zorvane: room %s: the other player joins with --join %s\n",
                 session.room().c_str(), session.room().c_str());
    std::fflush(stdout);
    offerRoomInvite(session.room());
    start.told = true;
  }
  MeetingView& view = meetingView();
  view.room = session.role() == online::Role::Host ? session.room() : start.options.joinCode;
  view.status = meetingStatus(session);
  return session.phase() == online::Session::Phase::Playing ||
         session.phase() == online::Session::Phase::Ended || eng::stopSignal();
}

// An online run before the meeting: two players, no intro, the host's seed.
void prepareOnline(RunOptions& options) {
  if (options.host && !options.seed) {
    std::random_device device;
    options.seed = uint64_t(device()) << 32 | device();
  }
  options.mode = 3;
  options.desktop.skipIntro = true;
  if (!options.assetRoot.empty()) eng::setAssetRoot(options.assetRoot);  // the pack's hash
}

// After the meeting: the seed and the start as the host has them, and
// progress in a scratch folder of its own (the two devices' progress files
// would make their menus differ); its recordings still go to the player's
// replays/. False with the reason ("" when the player went back).
bool setUpOnline(OnlineStart& start, std::string& why) {
  offerRoomInvite("");
  RunOptions& options = start.options;
  online::Session& session = *start.session;
  if (session.phase() != online::Session::Phase::Playing) {
    if (meetingView().cancelled && !eng::stopSignal()) {
      session.leave();
      why.clear();
      return false;
    }
    why = eng::stopSignal() ? "online play stopped before the other player came"
                            : session.endMessage();
    return false;
  }
  if (options.joinCode.size() && !applyOnlineSetup(session.setup(), options, why)) {
    why = "online play stopped: " + why;
    return false;
  }
  options.seed = session.seed();
  options.replayFolder = eng::chooseWritablePath(options.dataDir) + "replays/";
  start.scratch = makePrivateFolder("zorvane-online-", why);
  options.dataDir = start.scratch;
  return !start.scratch.empty();
}

// The runs one start of the program plays, one after another: the game as
// the command line asks; an online game's meeting (from --host or --join, or
// from the main menu's online panel) and then the online game itself; and
// the game again at the main menu, without the intro, when a meeting begun
// from the menu (or in a window) fails or its game ends early, with the line
// that says why in a message box. Headless, a meeting or an online game
// begun from the command line that fails ends the start with that line and
// status 1, as scripts expect. A desktop plays the chain in place; a page's
// runs never return, so each one's end starts the next from its last frame.
class RunChain : public std::enable_shared_from_this<RunChain> {
 public:
  RunChain(RunOptions given, RunOptions options, std::string scratch)
      : given_(std::move(given)), options_(std::move(options)), scratch_(std::move(scratch)) {}
  bool loadTimeline();
  // The first run; on a desktop the whole chain.
  void start();
  int status() const { return status_; }

 private:
  enum class Kind { Game, Meeting, Online };
  void startRun(Kind kind, RunOptions options, std::unique_ptr<online::Session> session,
                std::string scratch);
  void afterRun();
  bool continues() const;
  void next();
  void meet(RunOptions options, bool fromMenu);
  void backToMenu(const std::string& line);
  RunOptions gameOptions() const;

  const RunOptions given_;    // as the command line has them
  const RunOptions options_;  // with the replay's scratch folder
  const std::string scratch_;
  Timeline timeline_;
  // A desktop's window stays open from one run to the next; a page has its
  // one canvas.
  eng::KeptWindow window_;
  std::shared_ptr<OnlineStart> meeting_;
  bool fromMenu_ = false;  // the online game was begun from the main menu
  bool later_ = false;     // a run came before this one
  // The run under way.
  Kind kind_ = Kind::Game;
  std::unique_ptr<ScenarioRunner> runner_;
  std::string runScratch_;
  std::string endedEarly_;  // the line the last online game ended with early
  int status_ = 0;
};

bool RunChain::loadTimeline() {
  if (!options_.inputScript.empty()) {
    ScriptError error;
    if (!loadInputScript(options_.inputScript, timeline_.script, error)) {
      std::fprintf(stderr, "zorvane: %s:%d: %s\n", options_.inputScript.c_str(), error.line,
                   error.message.c_str());
      return false;
    }
  }
  for (const Screenshot& shot : options_.screenshots)
    if (std::string why; !isWritableFolder(folderOf(shot.path), why)) {
      std::fprintf(stderr, "zorvane: cannot write the screenshot '%s': %s\n", shot.path.c_str(),
                   why.c_str());
      return false;
    }
  timeline_.shots = options_.screenshots;
  std::stable_sort(timeline_.shots.begin(), timeline_.shots.end(),
                   [](const Screenshot& a, const Screenshot& b) { return a.at < b.at; });
  return true;
}

void RunChain::start() {
  if (!options_.online()) return startRun(Kind::Game, options_, nullptr, scratch_);
  RunOptions options = options_;
  prepareOnline(options);
  meet(options, false);
}

// The game at the main menu, or (an online start) with the host's options.
RunOptions RunChain::gameOptions() const {
  RunOptions options = options_;
  options.host = false;
  options.joinCode.clear();
  options.fight = false;
  options.desktop.skipIntro = true;
  return options;
}

void RunChain::meet(RunOptions options, bool fromMenu) {
  fromMenu_ = fromMenu;
  meeting_ = std::make_shared<OnlineStart>();
  meeting_->options = options;
  meetingView() = MeetingView{options.host, "", "connecting to the relay", false};
  meeting_->session = openSession(options);
  // The meeting run shows its screen and nothing of the scenario.
  RunOptions shown = options;
  shown.start = RunOptions::Start::Meeting;
  shown.seconds.reset();
  shown.dumpPath.clear();
  shown.frameLogPath.clear();
  shown.printHash = shown.printMemory = false;
  shown.monkeySeed.reset();
  shown.bot = false;
  shown.fight = false;
  startRun(Kind::Meeting, shown, nullptr, "");
}

void RunChain::backToMenu(const std::string& line) {
  RunOptions options = gameOptions();
  options.menuNotice = line;
  startRun(Kind::Game, options, nullptr, scratch_);
}

void RunChain::startRun(Kind kind, RunOptions options, std::unique_ptr<online::Session> session,
                        std::string scratch) {
  kind_ = kind;
  runScratch_ = std::move(scratch);
  clearExitRequest();
  setInOnlineGame(session != nullptr);
  // What a replay prints is its verdict.
  if (!options.replayPath.empty()) options.quiet = true;
  saveNotices().startRun();
  applyRunSettings(options);
  // Headless loads finish on fixed steps, so a scripted run is the same every
  // time; an online game's two devices must finish them on the same step.
  eng::TextureCache::get().setDeterministicAsync(options.headless || session);
  RunRole role;
  role.timeline = kind == Kind::Meeting ? nullptr : &timeline_;
  role.meeting = kind == Kind::Meeting ? meeting_.get() : nullptr;
  role.appendEvents = later_;
  role.menuOnEnd = fromMenu_ || !options.headless;
  if (eng::hostFrameLoopReturns()) role.window = &window_;
  // A page's run never returns: the next one starts from its last frame.
  role.afterLoop = [self = weak_from_this()] {
    const auto chain = self.lock();
    if (!chain || eng::hostFrameLoopReturns() || chain->runner_->ranHeadless() ||
        !chain->continues())
      return;
    eng::runHostWait([] { return true; },
                     [chain] {
                       chain->status_ = chain->runner_->close();
                       chain->afterRun();
                     });
  };
  later_ = true;
  runner_ = std::make_unique<ScenarioRunner>(options, std::move(session), std::move(role));
  status_ = runner_->run();
  afterRun();
}

// Whether another run follows the one that just ended.
bool RunChain::continues() const {
  // A player who closes the window means the whole start, not just this run.
  if (eng::stopSignal() || runner_->quitByPlayer()) return false;
  switch (kind_) {
    case Kind::Game:
      return hasOnlineRequest();
    case Kind::Meeting:
      return true;
    case Kind::Online:
      return !runner_->endedEarly().empty() && (fromMenu_ || !runner_->ranHeadless());
  }
  return false;
}

// The run's saves are on the disk when it is over (its caller may remove the
// folder, or read the files); then the next run, if one follows.
void RunChain::afterRun() {
  const bool more = continues();
  endedEarly_ = runner_->endedEarly();
  runner_.reset();
  progress::flushWrites();
  if (!runScratch_.empty() && runScratch_ != scratch_) {
    std::error_code ec;
    std::filesystem::remove_all(runScratch_, ec);
    eng::setWritablePath(given_.dataDir);
  }
  runScratch_.clear();
  if (more) return next();
  window_.close();
}

void RunChain::next() {
  switch (kind_) {
    case Kind::Game: {
      const std::optional<OnlineRequest> request = takeOnlineRequest();
      RunOptions options = gameOptions();
      options.host = request->host;
      options.joinCode = request->code;
      options.start = RunOptions::Start::TwoPlayerFighters;
      prepareOnline(options);
      return meet(options, true);
    }
    case Kind::Meeting: {
      const std::shared_ptr<OnlineStart> start = std::move(meeting_);
      std::string why;
      if (setUpOnline(*start, why))
        return startRun(Kind::Online, start->options, std::move(start->session), start->scratch);
      if (!start->scratch.empty()) std::filesystem::remove_all(start->scratch);
      if (!why.empty()) std::fprintf(stderr, "zorvane: %s\n", why.c_str());
      if (fromMenu_ || !start->options.headless) return backToMenu(why);
      window_.close();
      status_ = 1;
      return;
    }
    case Kind::Online:
      return backToMenu(endedEarly_);
  }
}

}  // namespace

void applyRunSettings(const RunOptions& options) {
  if (options.seed) eng::random().setSeed(*options.seed);
  if (!options.assetRoot.empty()) eng::setAssetRoot(options.assetRoot);
  // A dump on standard output must stay parseable: debug lines go to the log only.
  eng::setDebugQuiet(options.quiet || options.dumpToStdout());
  if (!options.dataDir.empty()) eng::setWritablePath(options.dataDir);
  // A folder that cannot be made is warned about once, here; the game then
  // plays and keeps no progress.
  eng::getWritablePath();
}

int runGallery(const RunOptions& options) {
  RunOptions settings = options;
  settings.quiet = true;
  settings.dataDir.clear();  // every shot starts from a fresh folder of its own
  applyRunSettings(settings);
  return shootGallery(options.galleryDir);
}

int runGame(const RunOptions& given) {
  clearExitRequest();
  // A replay keeps the player's progress files out of it: without --data-dir
  // it writes into a scratch folder of its own, removed afterwards.
  RunOptions options = given;
  std::string scratch;
  if (!options.replayPath.empty() && options.dataDir.empty()) {
    std::string why;
    scratch = makePrivateFolder("zorvane-replay-", why);
    if (scratch.empty()) {
      std::fprintf(stderr, "zorvane: no scratch folder for the replay: %s\n", why.c_str());
      return 2;
    }
    options.dataDir = scratch;
  }
  // A data folder the player named must be usable; one chosen from the
  // environment that is not is warned about, and the play goes on.
  if (!options.dataDir.empty() && scratch.empty()) {
    const std::string folder = eng::chooseWritablePath(options.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (std::string why; !isWritableFolder(folder, why)) {
      std::fprintf(stderr, "zorvane: --data-dir: %s\n", why.c_str());
      return 2;
    }
  }
  // Held for a page's runs, which never return here, and never destroyed at
  // exit: the process may end inside a run's loop (the display lost), after
  // the engine's objects the run refers to.
  static auto* const held = new std::shared_ptr<RunChain>();
  std::shared_ptr<RunChain>& chain = *held;
  chain = std::make_shared<RunChain>(given, options, scratch);
  if (!chain->loadTimeline()) return 2;
  chain->start();
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    eng::setWritablePath(given.dataDir);
  }
  // Ended by SIGTERM or SIGINT: cleanly, and said so in the status.
  if (eng::stopSignal()) return 128 + eng::stopSignal();
  return chain->status();
}

}  // namespace zorvane
