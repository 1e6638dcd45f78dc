// application.h: the application shell. It starts the engine (SDL, sound,
// input), calls the application's launch handler once, then runs the loop
// until the director is asked to end or the window is closed.
//
// Windowed: an SDL window drawn by SdlRenderer; SDL events go to the input
// dispatcher and real time is turned into fixed director steps
// (FixedStepClock) on the frames the host drives (host.h: a loop on a
// desktop; the page's animation frames in a browser, where run() never
// returns and the shell must live on the heap). Headless: no window and no
// audio device; the director steps as fast as it can for the given simulated
// time. Asked for a window where there is no display, or an X display that
// does not answer within kDisplayProbeSeconds, the shell says so in one line
// and runs headless.
//
// Shutdown runs in one order: the scene ends (its nodes let go of their
// listeners), then the input dispatcher forgets the rest, then the window and
// SDL close (a window kept for the next run goes to its KeptWindow instead).
// The same order holds when the process is ended from inside the loop, as the
// X library does when the display connection is lost: an exit hook tears the
// scene and the dispatcher down before the engine's own objects are
// destroyed, and leaves the dead display alone.
//
// The window being minimised or hidden sends the application to the
// background, being restored or shown again brings it back; the shell ends
// every touch and releases every key on the way out, and tells the
// application. Stopping the director's frame loop (stopAnimation) is the
// application's business; while stopped, no steps run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/director.h"  // FixedStepClock
#include "engine/core/geometry.h"
#include "engine/platform/cursor_keeper.h"
#include "engine/platform/host.h"
#include "engine/ui/modal_box.h"
#include "engine/ui/notice.h"

union SDL_Event;
struct SDL_Rect;
struct SDL_Window;

namespace eng {

class AppShell;
class Director;
class SdlRenderer;

// A window and its renderer outlasting the shell that opened it, for the
// shell of the next run of the same start to adopt: the player's window
// stays open where they put it, its size and mode kept, while one run
// follows another. While it holds a window it keeps SDL's video running.
// Its owner closes it once no run follows.
class KeptWindow {
 public:
  KeptWindow();
  ~KeptWindow();
  KeptWindow(const KeptWindow&) = delete;
  KeptWindow& operator=(const KeptWindow&) = delete;
  bool holdsWindow() const { return window_ != nullptr; }
  // The renderer, then the window; SDL's video as well unless a shell runs.
  void close();

 private:
  friend class AppShell;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  Size logical_;  // the units the renderer draws
  bool fullscreen_ = false;
  Size windowedPixels_;
};

class Application {
 public:
  virtual ~Application() = default;
  // Once the engine has started: the window, the frame rate and the first scene.
  virtual void onLaunched(AppShell& shell) = 0;
  virtual void onEnterBackground(AppShell& shell) { (void)shell; }
  virtual void onEnterForeground(AppShell& shell) { (void)shell; }
  // The window lost the keyboard focus (another window came over it, or it
  // was minimised or hidden); the keys it held are already released.
  virtual void onFocusLost(AppShell& shell) { (void)shell; }
  // True while the player needs no pointer (a fight running): the window
  // may hide the mouse cursor (cursor_keeper.h).
  virtual bool isInPlay() const { return false; }
};

struct ShellOptions {
  bool headless = false;
  // A window was asked for: without a display the run does not fall back
  // to headless but ends at once with status 1 and the reason.
  bool requireWindow = false;
  // A run whose every input comes from a recording (a replay): the device's
  // keys, touches and pads and the window's focus changes reach nothing, so
  // a player watching it cannot make it depart from what was recorded.
  bool recordedInputOnly = false;
  // Headless: simulated seconds to run; negative runs until the director ends.
  double seconds = -1;
  // Simulated seconds of a run that asked for a window but found no display
  // (so an unattended start ends); negative runs until the director ends.
  double fallbackSeconds = -1;
  // Runs before every step, for scripted input; a director ended there takes
  // no further step, so the run ends in the world that call saw.
  std::function<void()> beforeStep = {};
  // Asked before each step, ahead of beforeStep: false holds the step (a
  // lockstep game still waiting for the other side). A window then draws
  // the frame as it stands and asks again on the next frame; headless waits
  // a millisecond and asks again, a held step not counting against `seconds`.
  std::function<bool()> readyToStep = {};
  // The window at start: desktop fullscreen, or a window of `windowPixels`
  // (zero: the size the app asks for). F11 and Alt+Enter switch the mode.
  bool fullscreen = false;
  Size windowPixels = {};
  // Told when the player switches the mode or resizes the window (to keep it
  // for the next start); windowPixels is the last windowed size.
  std::function<void(bool fullscreen, Size windowPixels)> onWindowModeChanged = {};
  // Further game-controller mapping files, read after the asset folder's when
  // they exist (the player's own, in the settings folder).
  std::vector<std::string> padMappingFiles = {};
  // Runs after every step with its wall time and this thread's processor
  // time in milliseconds (drawing included).
  std::function<void(double wallMs, double cpuMs)> afterStep = {};
  // Runs once when the loop is over, before run() returns. In a browser the
  // windowed loop never returns to run()'s caller (the page drives it), so
  // a run's closing work (its last recording, dump, hash) belongs here.
  std::function<void()> afterLoop = {};
  // Where the window outlives the shell: createWindow adopts a window kept
  // there by the run before (its size and mode as the player left them), and
  // the shell leaves its own there at its end instead of closing it, unless
  // the player closed it. Null: the window closes with the shell.
  KeptWindow* keptWindow = nullptr;
};

// Drawing-surface bits requested before the window exists (GL back ends).
struct SurfaceAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8;
  int depth = 24, stencil = 8;
};

// `wanted` scaled down, its shape kept, until it fits inside `area`;
// unchanged when it fits already.
Size fitInside(Size wanted, Size area);

class AppShell {
 public:
  // Longest wait for an X display to answer before running headless.
  static constexpr double kDisplayProbeSeconds = 1.5;

  // Extra game-controller mappings, read from the asset folder when present.
  static constexpr const char* kPadMappingFile = "gamecontrollerdb.txt";

  explicit AppShell(ShellOptions options = {});
  ~AppShell();
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  // Starts the engine, launches `app` and runs the loop. Returns 0, or 1
  // when SDL itself cannot start or a required window cannot open. `app` keeps receiving background
  // and foreground calls after the loop, so it must outlive the shell.
  int run(Application& app);

  bool isHeadless() const { return headless_; }
  // The player closed the window (or the system asked the app to quit).
  bool isQuitByPlayer() const { return quit_; }
  void setSurfaceAttributes(SurfaceAttributes attributes) { surface_ = attributes; }
  // The look of the in-game message box and notices a window shows (before
  // createWindow); notices use the box's font.
  void setModalBoxStyle(ModalBoxStyle style) { modalStyle_ = std::move(style); }
  // The window's message box; null while there is no window.
  ModalBox* getModalBox() const { return modalBox_.get(); }
  // Opens the window titled `title`, drawing `size` units (the director's
  // window size) scaled to fit; headless it only remembers the title. A
  // window larger than the display's usable area is shrunk into it, its
  // shape kept. Sets
  // the director's window size and visible rectangle to `size`.
  bool createWindow(const std::string& title, Size size);
  bool hasWindow() const { return window_ != nullptr; }
  const std::string& getWindowTitle() const { return title_; }
  SDL_Window* getSdlWindow() const { return window_; }
  // Desktop fullscreen on or off (F11, Alt+Enter); false without a window.
  bool setFullscreen(bool on);
  bool isFullscreen() const { return fullscreen_; }
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  // The window's icon from a picture of the asset folder; false with a warning.
  bool setWindowIcon(const std::string& assetPath);

  // Background and foreground, as window events deliver them (also for tests
  // and scripted runs). Repeats are ignored.
  void enterBackground();
  void enterForeground();
  bool isInBackground() const { return background_; }

  // One SDL event: quit, window state, or input for the dispatcher.
  void handleSdlEvent(const SDL_Event& event);
  // The window lost the focus: held keys are released and the app told.
  void loseFocus();

 private:
  bool startSdl();
  void loadPadMappings();
  void stopSdl();
  void pumpSdlEvents();
  void runWindowed();
  FrameOutcome windowedFrame();
  void runHeadless();
  // One director step, timed for afterStep when it is set.
  void timedStep(Director& director);
  void fallBackToHeadless(const char* why);
  // Shrinks a window whose frame reaches past the usable area, and moves it in.
  void fitFrameInside(const SDL_Rect& usable);
  void keepCursor(double seconds);
  void closeWindow();
  // createWindow with a kept window drawing `size` units: true once adopted.
  bool adoptKeptWindow(Size size);
  void startDrawing();
  // At the end: the window to the keeper, or closed.
  void leaveWindow();
  bool handleWindowKey(const SDL_Event& event);
  void noteWindowMode();
  void noteWindowSize(int width, int height);
  // The process is ending from inside run() (exit hook): the order above,
  // without a word to the display.
  void abandonOnExit();
  friend void onExitInsideRun();

  ShellOptions options_;
  SurfaceAttributes surface_;
  Application* app_ = nullptr;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  ModalBoxStyle modalStyle_;
  std::unique_ptr<ModalBox> modalBox_;     // installed while the window is open
  std::unique_ptr<NoticeBanner> notices_;  // likewise
  std::string title_;
  Size logical_;             // the units the window's renderer draws
  unsigned sdlSystems_ = 0;  // SDL subsystems this shell started
  bool headless_;
  bool background_ = false;
  bool quit_ = false;
  bool windowRefused_ = false;  // a required window could not open
  CursorKeeper cursor_;
  bool cursorShown_ = true;
  bool fullscreen_ = false;
  Size windowedPixels_;       // the last size of the window while not fullscreen
  FixedStepClock clock_;      // windowed: real time into fixed steps
  uint64_t lastCounter_ = 0;  // windowed: SDL performance counter at the last frame
};

}  // namespace eng
