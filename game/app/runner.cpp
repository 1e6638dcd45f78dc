// runner.cpp: the scenario runner around the application shell.
#include "game/app/runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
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

// Lives on the heap with the shell and the application it starts: in a
// browser the shell's loop unwinds the stack and runs on from the page's
// animation frames, so nothing it reaches may be on the stack.
class ScenarioRunner {
 public:
  ScenarioRunner(RunOptions options, std::unique_ptr<online::Session> session)
      : options_(std::move(options)), session_(std::move(session)) {}
  ~ScenarioRunner();
  int run();

 private:
  bool begin();
  void queueScriptedInput();
  void takeDueScreenshots();
  bool writeDump();
  void writeMonkeyTally();
  Settings loadPlayerSettings();
  void keepWindowMode(Settings& settings, bool fullscreen, eng::Size pixels);
  void finishRun();

  const RunOptions options_;
  RunOptions effective_;  // the options with the player's settings applied
  Settings settings_;     // the player's settings as the run found them
  bool dumped_ = false;   // the dump, if one was asked for, is written
  std::optional<std::pair<bool, eng::Size>> windowMode_;  // the last one the player chose
  std::unique_ptr<AppDelegate> app_;  // outlives the shell, which may still call it
  std::unique_ptr<eng::AppShell> shell_;
  EventLog events_;
  std::vector<ScriptEvent> script_;
  size_t nextEvent_ = 0;
  std::vector<Screenshot> shots_;  // not yet taken, in time order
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
};

ScenarioRunner::~ScenarioRunner() {
  if (dumpFile_ && dumpFile_ != stdout) std::fclose(dumpFile_);
  if (frameLogFile_) std::fclose(frameLogFile_);
}

bool ScenarioRunner::begin() {
  if (!options_.inputScript.empty()) {
    ScriptError error;
    if (!loadInputScript(options_.inputScript, script_, error)) {
      std::fprintf(stderr, "zorvane: %s:%d: %s\n", options_.inputScript.c_str(), error.line,
                   error.message.c_str());
      return false;
    }
  }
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
  if (!options_.eventsPath.empty() && !events_.open(options_.eventsPath, error)) {
    std::fprintf(stderr, "zorvane: %s\n", error.c_str());
    return false;
  }
  for (const Screenshot& shot : options_.screenshots)
    if (std::string why; !isWritableFolder(folderOf(shot.path), why)) {
      std::fprintf(stderr, "zorvane: cannot write the screenshot '%s': %s\n", shot.path.c_str(),
                   why.c_str());
      return false;
    }
  shots_ = options_.screenshots;
  std::stable_sort(shots_.begin(), shots_.end(),
                   [](const Screenshot& a, const Screenshot& b) { return a.at < b.at; });
  if (!shots_.empty())
    canvas_ = std::make_unique<eng::SoftwareRenderer>(int(kWindowWidth), int(kWindowHeight));
  if (options_.monkeySeed) monkey_ = std::make_unique<Monkey>(*options_.monkeySeed);
  return true;
}

void ScenarioRunner::queueScriptedInput() {
  auto& input = eng::InputDispatcher::get();
  const double now = eng::Director::get().getTime() + kTimeSlack;
  for (; nextEvent_ < script_.size() && script_[nextEvent_].time <= now; ++nextEvent_) {
    const ScriptEvent& e = script_[nextEvent_];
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
  auto& director = eng::Director::get();
  while (!shots_.empty() && shots_.front().at <= director.getTime() + kTimeSlack) {
    const Screenshot shot = shots_.front();
    shots_.erase(shots_.begin());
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
  // A replay ends at its closing step.
  const double unbounded = replay_ ? -1.0 : kDefaultHeadlessSeconds;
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
  shell_ = std::make_unique<eng::AppShell>(shellOptions);
  app_ = std::make_unique<AppDelegate>(effective_);
  setActiveReplay(replay_.get());
  const int shellStatus = shell_->run(*app_);
  eng::Director::get().reset();
  eng::InputDispatcher::get().reset();
  monkey_.reset();  // its pads go while SDL still runs
  if (shellStatus != 0) return shellStatus;
  if (requestedExitStatus() != 0) return requestedExitStatus();
  return dumped_ ? 0 : 1;
}

// An online step waits for the other side's input; a session that has ended
// ends the run with its line.
bool ScenarioRunner::readyToStep() {
  if (lockstep_->readyToStep()) return true;
  if (lockstep_->ended() && !eng::Director::get().isEndRequested()) tellOnlineEnd();
  return false;
}

// The session's closing line, once, and status 1: it ended early, or the
// goodbyes found the two games apart.
void ScenarioRunner::tellOnlineEnd() {
  const std::string& message = lockstep_->session().endMessage();
  if (onlineEndTold_ || !lockstep_->ended() || message.empty()) return;
  onlineEndTold_ = true;
  std::fprintf(stderr, "zorvane: %s\n", message.c_str());
  events_.write("online", {{"ended", message}});
  requestExit(1);
}

// The run's closing work, once its loop is over (in a page, from the last
// animation frame: the loop never returns there).
void ScenarioRunner::finishRun() {
  if (lockstep_) {
    lockstep_->finish();
    tellOnlineEnd();
  }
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

// The meeting with the other player through the relay, before the game
// starts: polled between frames (a page's WebSocket gets its events only
// then) until the session plays or ends. The host's room code is printed
// and offered as an invite.
struct OnlineStart {
  RunOptions given, options;
  std::string scratch;
  std::unique_ptr<online::Session> session;
  bool told = false;
  int status = 1;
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
// replays/. False with the reason.
bool setUpOnline(OnlineStart& start, std::string& why) {
  offerRoomInvite("");
  RunOptions& options = start.options;
  online::Session& session = *start.session;
  if (session.phase() != online::Session::Phase::Playing) {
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

// Plays the run as set up; its status.
int play(const RunOptions& given, RunOptions options, const std::string& scratch,
         std::unique_ptr<online::Session> session) {
  // What a replay prints is its verdict.
  if (!options.replayPath.empty()) options.quiet = true;
  saveNotices().startRun();
  applyRunSettings(options);
  // Headless loads finish on fixed steps, so a scripted run is the same every
  // time; an online game's two devices must finish them on the same step.
  eng::TextureCache::get().setDeterministicAsync(options.headless || session);
  // Released at the end of a run; a browser page's run never returns here.
  auto runner = std::make_unique<ScenarioRunner>(options, std::move(session));
  const int status = runner->run();
  // The run's saves are on the disk when it returns (its caller may remove
  // the folder, or read the files).
  progress::flushWrites();
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    eng::setWritablePath(given.dataDir);
  }
  // Ended by SIGTERM or SIGINT: cleanly, and said so in the status.
  if (eng::stopSignal()) return 128 + eng::stopSignal();
  return status;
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
  if (!options.online()) return play(given, options, scratch, nullptr);
  // The meeting runs between frames; a desktop returns here with the game's
  // status, a page's run never returns, so everything it uses is the start's.
  auto start = std::make_shared<OnlineStart>();
  start->given = given;
  prepareOnline(options);
  start->options = options;
  start->session = openSession(options);
  eng::runHostWait([start] { return meetingOver(*start); },
                   [start] {
                     std::string why;
                     if (!setUpOnline(*start, why)) {
                       std::fprintf(stderr, "zorvane: %s\n", why.c_str());
                       if (!start->scratch.empty()) std::filesystem::remove_all(start->scratch);
                       start->status = 1;
                       return;
                     }
                     start->status = play(start->given, start->options, start->scratch,
                                          std::move(start->session));
                   });
  return start->status;
}

}  // namespace zorvane
