// application.cpp: starting SDL, the launch, the windowed and headless loops,
// and window events.
#include "engine/platform/application.h"
#include "engine/platform/stop_signals.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/asset_path.h"
#include "engine/media/sdl_renderer.h"
#include "engine/platform/host.h"

namespace eng {

AppShell::AppShell(ShellOptions options)
    : options_(std::move(options)), headless_(options_.headless) {}

AppShell::~AppShell() {
  leaveWindow();
  stopSdl();
}

KeptWindow::KeptWindow() = default;

KeptWindow::~KeptWindow() {
  close();
}

void KeptWindow::close() {
  if (!window_) return;
  renderer_.reset();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the hold taken when the window was kept
}

// --- start and stop ---------------------------------------------------------------------

namespace {

const char* environment(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// Drivers that open windows nobody sees.
bool drawsNowhere(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                    std::strcmp(driver, "evdev") == 0);
}

}  // namespace

bool AppShell::startSdl() {
  if (!headless_)
    if (const std::string why = whyHostHasNoDisplay(kDisplayProbeSeconds); !why.empty()) {
      fallBackToHeadless(why.c_str());
      if (windowRefused_) return false;
    }
  if (!headless_) {
    const Uint32 video = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
    const bool started = SDL_InitSubSystem(video) == 0;
    const bool asked = environment("SDL_VIDEODRIVER") != nullptr;
    if (started && SDL_GetNumVideoDisplays() > 0 &&
        (asked || !drawsNowhere(SDL_GetCurrentVideoDriver()))) {
      sdlSystems_ |= video;
      loadPadMappings();
    } else {
      const std::string why = !started ? SDL_GetError()
                              : SDL_GetNumVideoDisplays() > 0
                                  ? std::string("only the ") + SDL_GetCurrentVideoDriver() +
                                        " video driver, which shows nothing"
                                  : "no video display";
      if (started) SDL_QuitSubSystem(video);
      fallBackToHeadless(why.c_str());
    }
  }
  // Events work without a display: headless runs and tests push them too.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    warnLog("shell: SDL cannot start: %s", SDL_GetError());
    return false;
  }
  sdlSystems_ |= SDL_INIT_EVENTS;
  return true;
}

// Pads SDL does not know yet are described by optional mapping files in the
// asset folder and the player's own (the community database format); SDL
// itself adds SDL_GAMECONTROLLERCONFIG.
void AppShell::loadPadMappings() {
  std::vector<std::string> files{getAssetRoot() + "/" + kPadMappingFile};
  files.insert(files.end(), options_.padMappingFiles.begin(), options_.padMappingFiles.end());
  for (const std::string& path : files) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
      InputDispatcher::get().gamepads().addMappingsFromFile(path);
  }
}

void AppShell::stopSdl() {
  if (sdlSystems_) SDL_QuitSubSystem(sdlSystems_);
  sdlSystems_ = 0;
}

void AppShell::fallBackToHeadless(const char* why) {
  if (options_.requireWindow) {
    std::fprintf(stderr, "error: no display (%s); cannot open the window asked for\n",
                 why && *why ? why : "none found");
    windowRefused_ = true;
    return;
  }
  warnLog("shell: no display (%s); running headless", why && *why ? why : "none found");
  if (options_.seconds < 0) options_.seconds = options_.fallbackSeconds;
  headless_ = true;
  if (SoundEngine::get().hasDevice()) SoundEngine::get().startHeadless();
}

namespace {
AppShell* gShellInRun = nullptr;  // the shell whose run() is on the stack
}  // namespace

void onExitInsideRun() {
  if (AppShell* shell = gShellInRun) shell->abandonOnExit();
}

void AppShell::abandonOnExit() {
  gShellInRun = nullptr;
  warnLog("shell: the game ended inside its loop (display connection lost?); closing down");
  // The display may be gone: SDL must not talk to it again.
  if (renderer_) renderer_->abandon();
  window_ = nullptr;
  sdlSystems_ = 0;
  notices_.reset();
  modalBox_.reset();
  Director& director = Director::get();
  director.setRenderer(nullptr);
  director.reset();  // the scene first: its nodes remove their own listeners
  InputDispatcher::get().reset();
  renderer_.reset();
}

int AppShell::run(Application& app) {
  // Registered after the director and the dispatcher exist, so it runs before
  // they are destroyed when the process exits.
  Director::get();
  InputDispatcher::get();
  static const bool hooked = std::atexit(onExitInsideRun) == 0;
  (void)hooked;
  prepareHostHeap();
  if (!startSdl() || windowRefused_) return 1;
  gShellInRun = this;
  app_ = &app;
  if (headless_)
    SoundEngine::get().startHeadless();
  else
    SoundEngine::get().startWithDevice();
  InputDispatcher& input = InputDispatcher::get();
  Director::get().setEventPump(&input);
  app.onLaunched(*this);
  if (windowRefused_) {
    gShellInRun = nullptr;
    return 1;
  }
  if (headless_) {
    runHeadless();
    if (options_.afterLoop) options_.afterLoop();
  } else {
    runWindowed();
  }
  gShellInRun = nullptr;
  return 0;
}

// --- window --------------------------------------------------------------------------

bool AppShell::createWindow(const std::string& title, Size size) {
  title_ = title;
  Director& director = Director::get();
  director.setWindowSize(size);
  director.setVisibleRect({0, 0}, size);
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
  if (headless_ || window_) return true;
  if (adoptKeptWindow(size)) return true;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, surface_.red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, surface_.green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, surface_.blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, surface_.alpha);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, surface_.depth);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, surface_.stencil);
  Size pixels = options_.windowPixels.width > 0 && options_.windowPixels.height > 0
                    ? options_.windowPixels
                    : size;
  SDL_Rect usable{};
  const bool bounded = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
  if (bounded) pixels = fitInside(pixels, {float(usable.w), float(usable.h)});
  windowedPixels_ = pixels;
  fullscreen_ = options_.fullscreen;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(pixels.width), static_cast<int>(pixels.height),
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                 (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window_) {
    fallBackToHeadless(SDL_GetError());
    return false;
  }
  if (bounded && !fullscreen_) fitFrameInside(usable);
  renderer_ = std::make_unique<SdlRenderer>(window_, true, size);
  if (!renderer_->isValid()) {
    closeWindow();
    fallBackToHeadless("no renderer for the window");
    return false;
  }
  logical_ = size;
  debugLog("shell: window %u opened", SDL_GetWindowID(window_));
  startDrawing();
  return true;
}

// The window of the run before, as the player left it; its renderer keeps
// the copies of the pictures it drew, which live as long as it does. One
// drawing other units is closed and a new window opens.
bool AppShell::adoptKeptWindow(Size size) {
  KeptWindow* kept = options_.keptWindow;
  if (!kept || !kept->holdsWindow()) return false;
  if (kept->logical_.width != size.width || kept->logical_.height != size.height) {
    kept->close();
    return false;
  }
  window_ = std::exchange(kept->window_, nullptr);
  renderer_ = std::move(kept->renderer_);
  fullscreen_ = kept->fullscreen_;
  windowedPixels_ = kept->windowedPixels_;
  logical_ = size;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // this shell's own start holds the video now
  SDL_SetWindowTitle(window_, title_.c_str());
  debugLog("shell: window %u kept from the run before", SDL_GetWindowID(window_));
  startDrawing();
  return true;
}

// The window's renderer becomes the director's, and the message box and
// notices (which the director's reset between runs drops) are made afresh.
void AppShell::startDrawing() {
  Director::get().setRenderer(renderer_.get());
  // The renderer's logical size makes SDL report the mouse in our units.
  InputDispatcher::get().setSdlWindowSize({});
  modalBox_ = std::make_unique<ModalBox>(modalStyle_);
  modalBox_->install();
  notices_ = std::make_unique<NoticeBanner>(modalStyle_.fontPath, modalStyle_.textSize);
  notices_->install();
}

Size fitInside(Size wanted, Size area) {
  const float scale = std::min({1.0f, area.width / wanted.width, area.height / wanted.height});
  if (scale >= 1.0f) return wanted;
  return {std::max(1.0f, std::floor(wanted.width * scale)),
          std::max(1.0f, std::floor(wanted.height * scale))};
}

// The frame (title bar and borders) is known once the window exists, where
// the window manager tells it.
void AppShell::fitFrameInside(const SDL_Rect& usable) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
  const Size inner = {float(usable.w - left - right), float(usable.h - top - bottom)};
  if (inner.width < 1 || inner.height < 1) return;
  const Size fitted = fitInside(windowedPixels_, inner);
  if (fitted.width == windowedPixels_.width && fitted.height == windowedPixels_.height) return;
  windowedPixels_ = fitted;
  SDL_SetWindowSize(window_, int(fitted.width), int(fitted.height));
  SDL_SetWindowPosition(window_, usable.x + left + int(inner.width - fitted.width) / 2,
                        usable.y + top + int(inner.height - fitted.height) / 2);
}

bool AppShell::setFullscreen(bool on) {
  if (!window_) return false;
  if (on == fullscreen_) return true;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    warnLog("shell: cannot switch fullscreen %s: %s", on ? "on" : "off", SDL_GetError());
    return false;
  }
  fullscreen_ = on;
  // Back in a window: the size it had before, whatever the driver restores.
  if (!on)
    SDL_SetWindowSize(window_, static_cast<int>(windowedPixels_.width),
                      static_cast<int>(windowedPixels_.height));
  noteWindowMode();
  return true;
}

bool AppShell::setWindowIcon(const std::string& assetPath) {
  if (!window_) return false;
  const std::string path = getAssetRoot() + "/" + assetPath;
  SDL_Surface* icon = isSafeAssetPath(assetPath) ? IMG_Load(path.c_str()) : nullptr;
  if (!icon) {
    warnLog("shell: no window icon from %s: %s", assetPath.c_str(), IMG_GetError());
    return false;
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
  return true;
}

// A size the player gave the window; sizes of a fullscreen or maximised
// window, and stale ones from a switch of mode, are not kept.
void AppShell::noteWindowSize(int width, int height) {
  if (!window_ || fullscreen_) return;
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w != width || h != height) return;
  if (windowedPixels_.width == float(width) && windowedPixels_.height == float(height)) return;
  windowedPixels_ = {float(width), float(height)};
  noteWindowMode();
}

void AppShell::noteWindowMode() {
  if (options_.onWindowModeChanged) options_.onWindowModeChanged(fullscreen_, windowedPixels_);
}

// F11 and Alt+Enter belong to the window, not to the game.
bool AppShell::handleWindowKey(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  const SDL_Keycode key = e.key.keysym.sym;
  const bool altEnter =
      (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
  if (key != SDLK_F11 && !altEnter) return false;
  if (e.type == SDL_KEYDOWN && e.key.repeat == 0) toggleFullscreen();
  return true;
}

void AppShell::closeWindow() {
  if (renderer_ && Director::get().getRenderer() == renderer_.get())
    Director::get().setRenderer(nullptr);
  notices_.reset();
  modalBox_.reset();
  renderer_.reset();
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
}

// A window the player closed closes; any other goes to the keeper, with the
// cursor shown again for the next run, and a hold on SDL's video that
// outlasts this shell's own.
void AppShell::leaveWindow() {
  KeptWindow* kept = options_.keptWindow;
  if (!window_ || !kept || quit_ || kept->holdsWindow() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return closeWindow();
  if (renderer_ && Director::get().getRenderer() == renderer_.get())
    Director::get().setRenderer(nullptr);
  notices_.reset();
  modalBox_.reset();
  if (!cursorShown_) SDL_ShowCursor(SDL_ENABLE);
  kept->window_ = std::exchange(window_, nullptr);
  kept->renderer_ = std::move(renderer_);
  kept->logical_ = logical_;
  kept->fullscreen_ = fullscreen_;
  kept->windowedPixels_ = windowedPixels_;
}

// --- events --------------------------------------------------------------------------

void AppShell::enterBackground() {
  if (background_) return;
  background_ = true;
  InputDispatcher::get().cancelAllTouches();
  InputDispatcher::get().releaseAllKeys();
  if (app_) app_->onEnterBackground(*this);
}

void AppShell::enterForeground() {
  if (!background_) return;
  background_ = false;
  if (app_) app_->onEnterForeground(*this);
}

void AppShell::loseFocus() {
  if (options_.recordedInputOnly) return;
  InputDispatcher::get().releaseAllKeys();
  if (app_) app_->onFocusLost(*this);
}

void AppShell::handleSdlEvent(const SDL_Event& e) {
  if (e.type == SDL_MOUSEMOTION) cursor_.mouseMoved();
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      Director::get().end();
      return;
    case SDL_APP_DIDENTERBACKGROUND:
      enterBackground();
      return;
    case SDL_APP_WILLENTERFOREGROUND:
      enterForeground();
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          loseFocus();
          enterBackground();
          return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          enterForeground();
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          loseFocus();
          return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          noteWindowSize(e.window.data1, e.window.data2);
          return;
        default:
          return;
      }
    default:
      if (!handleWindowKey(e) && !options_.recordedInputOnly)
        InputDispatcher::get().queueSdlEvent(e);
  }
}

void AppShell::pumpSdlEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleSdlEvent(e);
}

// --- loops ---------------------------------------------------------------------------

// The host drives the frames (a loop here, the page's animation frames in a
// browser); each frame turns the real time since the last one into fixed steps.
void AppShell::runWindowed() {
  clock_ = FixedStepClock(Director::get().getAnimationInterval());
  lastCounter_ = SDL_GetPerformanceCounter();
  runHostFrameLoop([this] {
    const FrameOutcome outcome = windowedFrame();
    if (outcome == FrameOutcome::Finished && options_.afterLoop) options_.afterLoop();
    return outcome;
  });
}

FrameOutcome AppShell::windowedFrame() {
  Director& director = Director::get();
  if (quit_ || director.isEndRequested() || stopSignal()) return FrameOutcome::Finished;
  pumpSdlEvents();
  if (clock_.getStep() != director.getAnimationInterval())
    clock_ = FixedStepClock(director.getAnimationInterval());
  const Uint64 now = SDL_GetPerformanceCounter();
  const double elapsed =
      static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  keepCursor(elapsed);
  if (!director.isAnimating()) return FrameOutcome::Asleep;
  const int steps = clock_.advance(elapsed);
  for (int i = 0; i < steps && !director.isEndRequested(); ++i) {
    // Every step hears what arrived before it, as a headless step does, also
    // when a slow frame runs several: a recording made here then plays back
    // headless step for step.
    if (i > 0) pumpSdlEvents();
    if (director.isEndRequested() || !director.isAnimating()) break;
    if (options_.readyToStep && !options_.readyToStep()) {
      director.drawFrame();
      return FrameOutcome::Early;
    }
    if (options_.beforeStep) options_.beforeStep();
    if (director.isEndRequested()) break;  // ended between steps: the world stays as it is
    timedStep(director);
  }
  return steps == 0 ? FrameOutcome::Early : FrameOutcome::Stepped;
}

void AppShell::keepCursor(double seconds) {
  const bool show = cursor_.update(seconds, app_ && app_->isInPlay(), fullscreen_);
  if (show == cursorShown_) return;
  cursorShown_ = show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void AppShell::runHeadless() {
  Director& director = Director::get();
  const bool bounded = options_.seconds >= 0;
  const long steps = bounded ? std::lround(options_.seconds / director.getAnimationInterval()) : 0;
  // A stopped frame loop lets simulated time pass without steps, so the
  // bound still ends the run.
  for (long i = 0; (!bounded || i < steps) && !quit_ && !director.isEndRequested() && !stopSignal();
       ++i) {
    pumpSdlEvents();
    if (options_.readyToStep && !options_.readyToStep()) {
      if (director.isEndRequested()) break;
      --i;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (options_.beforeStep) options_.beforeStep();
    if (director.isEndRequested()) break;  // ended between steps: the world stays as it is
    if (director.isAnimating()) timedStep(director);
  }
}

namespace {
// This thread's processor time in milliseconds: unlike the wall time, it
// leaves out the time the thread spent waiting (for the display, or for a
// core on a busy machine).
double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
}  // namespace

void AppShell::timedStep(Director& director) {
  if (!options_.afterStep) return director.step();
  const Uint64 start = SDL_GetPerformanceCounter();
  const double cpuStart = threadMs();
  director.step();
  const double cpu = threadMs() - cpuStart;
  const Uint64 end = SDL_GetPerformanceCounter();
  options_.afterStep(
      1e3 * static_cast<double>(end - start) / static_cast<double>(SDL_GetPerformanceFrequency()),
      cpu);
}

}  // namespace eng
