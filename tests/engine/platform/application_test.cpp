// application_test.cpp: the shell's launch, its headless and windowed loops,
// background and foreground events, the fall-back without a display or with
// one that does not answer, message boxes recorded without blocking, and the
// order of shutdown when the process ends inside the loop.
#include "engine/platform/application.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_dispatcher.h"
#include "engine/platform/display_probe.h"
#include "engine/platform/message_box.h"
#include "tests/unserved_display.h"

namespace eng::test {
namespace {

// Launches like a game: a window, 60 steps a second, a first scene.
struct TestApp : Application {
  void onLaunched(AppShell& shell) override {
    ++launches;
    launchFrame = Director::get().getFrame();
    windowOpened = shell.createWindow("Zorvane", {800, 480});
    Director::get().setAnimationInterval(1.0 / 60.0);
    scene = Scene::create();
    Director::get().runWithScene(scene.get());
    if (launched) launched(shell);
  }
  void onEnterBackground(AppShell&) override {
    log.push_back("background");
    Director::get().stopAnimation();
  }
  void onEnterForeground(AppShell&) override {
    log.push_back("foreground");
    Director::get().startAnimation();
  }
  int launches = 0;
  uint64_t launchFrame = 99;
  bool windowOpened = false;
  Ref<Scene> scene;
  std::vector<std::string> log;
  std::function<void(AppShell&)> launched;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    savedDriver_ = driver ? std::optional<std::string>(driver) : std::nullopt;
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // a quit left by an earlier window
    Director::get().reset();
    InputDispatcher::get().reset();
    clearMessageBoxCalls();
    warningId_ = addWarningObserver([this](std::string_view w) { warnings.emplace_back(w); });
  }
  void TearDown() override {
    removeWarningObserver(warningId_);
    Director::get().setEventPump(nullptr);
    Director::get().startAnimation();
    Director::get().reset();
    InputDispatcher::get().reset();
    SoundEngine::get().shutdown();
    if (savedDriver_)
      SDL_setenv("SDL_VIDEODRIVER", savedDriver_->c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }
  static void push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
  }

  std::vector<std::string> warnings;

 private:
  std::optional<std::string> savedDriver_;
  int warningId_ = 0;
};

TEST_F(ShellTest, HeadlessRunLaunchesOnceThenStepsTheSimulatedTime) {
  TestApp app;
  app.launched = [](AppShell&) {
    // A message box from a timer: recorded with its time, never blocking.
    Director::get().getRunningScene()->schedule(
        [](float) {
          showMessageBox("Try Later!", "Please try again");
          SoundEngine::get().playEffect("sounds/punch1.mp3");
        },
        0.5, "box");
  };
  AppShell shell({.headless = true, .seconds = 1.0});
  EXPECT_EQ(shell.run(app), 0);
  EXPECT_EQ(app.launches, 1);
  EXPECT_EQ(app.launchFrame, 0u);
  EXPECT_TRUE(app.windowOpened);  // headless: the title is kept, no window opens
  EXPECT_FALSE(shell.hasWindow());
  EXPECT_EQ(shell.getWindowTitle(), "Zorvane");
  EXPECT_EQ(Director::get().getWindowSize().width, 800);
  EXPECT_EQ(Director::get().getFrame(), 60u);
  EXPECT_FALSE(SoundEngine::get().hasDevice());
  ASSERT_EQ(getMessageBoxCalls().size(), 2u);  // at 0.5 s and 1.0 s
  EXPECT_EQ(getMessageBoxCalls()[0].title, "Try Later!");
  EXPECT_NEAR(getMessageBoxCalls()[0].time, 0.5, 1e-9);
  // A long run plays sounds for hours: the shell keeps none of them.
  EXPECT_FALSE(SoundEngine::get().isRecording());
  EXPECT_TRUE(SoundEngine::get().getCalls().empty());
}

TEST_F(ShellTest, MinimisingSendsTheAppToTheBackgroundOnceAndEndsItsTouches) {
  TestApp app;
  std::vector<std::string> touches;
  app.launched = [&](AppShell&) {
    TouchListener l;
    l.onBegan = [&](const Touch&) { return touches.emplace_back("began"), true; };
    l.onCancelled = [&](const Touch&) { touches.emplace_back("cancelled"); };
    InputDispatcher::get().addTouchListener(app.scene.get(), l);
  };
  int iteration = 0;
  auto script = [&] {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    if (iteration == 5) SDL_PushEvent(&down);
    if (iteration == 10) push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    if (iteration == 20) push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN);  // still away
    if (iteration == 30) push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    ++iteration;
  };
  AppShell shell({.headless = true, .seconds = 1.0, .beforeStep = script});
  shell.run(app);
  EXPECT_EQ(app.log, (std::vector<std::string>{"background", "foreground"}));
  // Events pushed on one iteration are seen on the next: 20 iterations idle.
  EXPECT_EQ(Director::get().getFrame(), 40u);
  EXPECT_EQ(touches, (std::vector<std::string>{"began", "cancelled"}));
}

// A lockstep game holds steps until the other side's input is in: a held
// step runs no beforeStep and no step, and does not count against the
// simulated time, so the run still ends after its full second.
TEST_F(ShellTest, AHeldStepWaitsAndDoesNotCountAgainstTheRunsTime) {
  TestApp app;
  int asked = 0, before = 0;
  AppShell shell({.headless = true,
                  .seconds = 1.0,
                  .beforeStep = [&] { ++before; },
                  .readyToStep = [&] { return ++asked % 3 != 0; }});
  shell.run(app);
  EXPECT_EQ(Director::get().getFrame(), 60u);
  EXPECT_EQ(before, 60);
  EXPECT_EQ(asked, 89);  // 29 holds on the way
}

// A replay's shell: what the player does at the keyboard, the mouse or the
// window (taking the focus away) reaches neither the listeners nor the app,
// while an ordinary run hears all three.
TEST_F(ShellTest, ARunOfRecordedInputOnlyHearsNothingFromTheDevices) {
  for (const bool recordedOnly : {false, true}) {
    SCOPED_TRACE(recordedOnly ? "recorded input only" : "ordinary run");
    struct FocusApp : TestApp {
      void onFocusLost(AppShell&) override { ++focusLosses; }
      int focusLosses = 0;
    } app;
    std::vector<std::string> heard;
    app.launched = [&](AppShell&) {
      TouchListener touch;
      touch.onBegan = [&](const Touch&) { return heard.emplace_back("touch"), true; };
      InputDispatcher::get().addTouchListener(app.scene.get(), touch);
      KeyListener key;
      key.onPressed = [&](KeyCode) { heard.emplace_back("key"); };
      InputDispatcher::get().addKeyListener(app.scene.get(), key);
    };
    int iteration = 0;
    auto script = [&] {
      if (iteration++ != 5) return;
      SDL_Event down{};
      down.type = SDL_MOUSEBUTTONDOWN;
      down.button.button = SDL_BUTTON_LEFT;
      SDL_PushEvent(&down);
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      key.key.keysym.scancode = SDL_SCANCODE_A;
      key.key.keysym.sym = SDLK_a;
      SDL_PushEvent(&key);
      push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    };
    AppShell shell({.headless = true,
                    .recordedInputOnly = recordedOnly,
                    .seconds = 0.5,
                    .beforeStep = script});
    shell.run(app);
    if (recordedOnly) {
      EXPECT_TRUE(heard.empty());
      EXPECT_EQ(app.focusLosses, 0);
    } else {
      EXPECT_EQ(heard, (std::vector<std::string>{"touch", "key"}));
      EXPECT_EQ(app.focusLosses, 1);
    }
    Director::get().reset();
    InputDispatcher::get().reset();
  }
}

TEST_F(ShellTest, WithoutADisplayTheShellSaysSoAndRunsHeadless) {
  SDL_setenv("SDL_VIDEODRIVER", "no-such-display", 1);
  TestApp app;
  AppShell shell({.headless = false, .seconds = 0.5});
  EXPECT_EQ(shell.run(app), 0);
  EXPECT_TRUE(shell.isHeadless());
  EXPECT_FALSE(shell.hasWindow());
  EXPECT_EQ(Director::get().getFrame(), 30u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("running headless"), std::string::npos) << warnings[0];
}

TEST_F(ShellTest, WithNoDisplayNamedAWindowedRunFallsBackForItsFallbackTime) {
  // Nothing names a display: SDL must not pick a driver that draws nowhere,
  // and an unbounded windowed run must still end.
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* n : names)
    if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
  for (const char* n : names) unsetenv(n);
  TestApp app;
  AppShell shell({.headless = false, .seconds = -1, .fallbackSeconds = 0.25});
  EXPECT_EQ(shell.run(app), 0);
  for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
  EXPECT_TRUE(shell.isHeadless());
  EXPECT_EQ(Director::get().getFrame(), 15u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("DISPLAY"), std::string::npos) << warnings[0];
}

TEST_F(ShellTest, WindowedLoopOpensTheWindowAndEndsWhenItIsClosed) {
  TestApp app;
  bool drawing = false;
  app.launched = [&](AppShell& shell) {
    drawing = shell.hasWindow() && Director::get().getRenderer() != nullptr;
    push(SDL_QUIT);
  };
  {
    AppShell shell;
    EXPECT_EQ(shell.run(app), 0);
    EXPECT_FALSE(shell.isHeadless());
    EXPECT_STREQ(SDL_GetWindowTitle(shell.getSdlWindow()), "Zorvane");
    EXPECT_TRUE(shell.isQuitByPlayer());  // so a chain of runs ends with this one
  }
  EXPECT_TRUE(drawing);
  EXPECT_EQ(Director::get().getRenderer(), nullptr);  // the window's renderer left with it
  EXPECT_TRUE(Director::get().isEndRequested());
}

TEST_F(ShellTest, F11AndAltEnterSwitchFullscreenAndNeverReachTheGame) {
  TestApp app;
  std::vector<int> heard;
  std::vector<std::pair<bool, float>> modes;
  auto key = [](SDL_Keycode sym, Uint16 mod) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = sym;
      e.key.keysym.mod = mod;
      SDL_PushEvent(&e);
    }
  };
  app.launched = [&](AppShell&) {
    InputDispatcher::get().addKeyListener(app.scene.get(),
                                          {[&](KeyCode k) { heard.push_back(int(k)); }, {}, {}});
  };
  // A windowed loop takes as many steps a frame as the time since the last
  // one asks for, and reads events once a frame: each key goes in only once
  // the shell has answered the one before, so a slow machine sees the same.
  int stage = 0, steps = 0;
  bool fullscreenAfterF11 = false;
  AppShell* running = nullptr;
  auto script = [&] {
    if (++steps > 6000) stage = 4;  // a shell that never answers ends the test
    if (stage == 0) {
      key(SDLK_F11, KMOD_NONE);
      stage = 1;
    } else if (stage == 1 && running->isFullscreen()) {
      fullscreenAfterF11 = true;
      key(SDLK_RETURN, KMOD_LALT);
      stage = 2;
    } else if (stage == 2 && !running->isFullscreen()) {
      key(SDLK_RETURN, KMOD_NONE);  // a plain Enter is the game's
      stage = 3;
    } else if (stage == 3 && !heard.empty()) {
      stage = 4;
    }
    if (stage == 4) push(SDL_QUIT), stage = 5;
  };
  AppShell shell(
      {.beforeStep = script,
       .windowPixels = {640, 360},
       .onWindowModeChanged = [&](bool on, Size pixels) { modes.emplace_back(on, pixels.width); }});
  running = &shell;
  EXPECT_EQ(shell.run(app), 0);
  EXPECT_TRUE(fullscreenAfterF11);
  EXPECT_FALSE(shell.isFullscreen()) << "Alt+Enter switched it back";
  EXPECT_EQ(modes, (std::vector<std::pair<bool, float>>{{true, 640}, {false, 640}}));
  EXPECT_EQ(heard, std::vector<int>{int(KeyCode::Enter)});
}

// Runs of one start one after another share a keeper: the next run finds the
// window as the player left it (the same window, still fullscreen), unless
// the player closed it; once the keeper closes, no window is left.
TEST_F(ShellTest, AKeptWindowIsTheNextRunsWindowAsThePlayerLeftIt) {
  const struct {
    const char* name;
    bool playerCloses;
  } cases[] = {{"the run ends", false}, {"the player closes the window", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Director::get().reset();
    KeptWindow kept;
    Uint32 first = 0, second = 0;
    bool fullscreenAgain = false, drawing = false;
    {
      TestApp app;
      app.launched = [&](AppShell& shell) {
        first = SDL_GetWindowID(shell.getSdlWindow());
        shell.setFullscreen(true);
        if (c.playerCloses)
          push(SDL_QUIT);
        else
          Director::get().end();
      };
      AppShell shell({.keptWindow = &kept});
      EXPECT_EQ(shell.run(app), 0);
    }
    Director::get().reset();
    EXPECT_EQ(kept.holdsWindow(), !c.playerCloses);
    EXPECT_EQ(SDL_GetWindowFromID(first) != nullptr, !c.playerCloses);
    {
      TestApp app;
      app.launched = [&](AppShell& shell) {
        second = SDL_GetWindowID(shell.getSdlWindow());
        fullscreenAgain = shell.isFullscreen();
        drawing = Director::get().getRenderer() != nullptr && shell.getModalBox() != nullptr;
        Director::get().end();
      };
      AppShell shell({.keptWindow = &kept});
      EXPECT_EQ(shell.run(app), 0);
    }
    EXPECT_TRUE(drawing);
    // A new window may reuse a closed one's id: only a kept one is checked.
    if (!c.playerCloses) {
      EXPECT_EQ(second, first);
    }
    EXPECT_EQ(fullscreenAgain, !c.playerCloses);
    ASSERT_TRUE(kept.holdsWindow());
    kept.close();
    EXPECT_EQ(SDL_GetWindowFromID(second), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the last window took SDL's video with it";
  }
}

// The dummy driver's display is 1024x768: a window asked larger is shrunk
// into it with its shape; one that fits is left as asked.
TEST_F(ShellTest, AWindowLargerThanTheDisplayIsShrunkIntoItsUsableArea) {
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const struct {
    Size asked, opened;
  } cases[] = {
      {{4000, 3000}, fitInside({4000, 3000}, {float(usable.w), float(usable.h)})},
      {{640, 360}, {640, 360}},
  };
  EXPECT_LE(cases[0].opened.width, float(usable.w));
  EXPECT_LE(cases[0].opened.height, float(usable.h));
  EXPECT_NEAR(cases[0].opened.width / cases[0].opened.height, 4.0 / 3.0, 0.01);
  for (const auto& c : cases) {
    TestApp app;
    int w = 0, h = 0;
    app.launched = [&](AppShell& shell) {
      SDL_GetWindowSize(shell.getSdlWindow(), &w, &h);
      push(SDL_QUIT);
    };
    AppShell shell({.windowPixels = c.asked});
    EXPECT_EQ(shell.run(app), 0);
    EXPECT_EQ(w, int(c.opened.width)) << c.asked.width;
    EXPECT_EQ(h, int(c.opened.height)) << c.asked.width;
  }
}

TEST(FitInside, ScalesDownKeepingTheShapeAndNeverUp) {
  const struct {
    Size wanted, area, fitted;
  } cases[] = {
      {{4000, 3000}, {1920, 1080}, {1440, 1080}},
      {{3000, 1000}, {1920, 1080}, {1920, 640}},
      {{1280, 720}, {1920, 1080}, {1280, 720}},
      {{1280, 720}, {1280, 720}, {1280, 720}},
  };
  for (const auto& c : cases) {
    const Size got = fitInside(c.wanted, c.area);
    EXPECT_EQ(got.width, c.fitted.width) << c.wanted.width << "x" << c.wanted.height;
    EXPECT_EQ(got.height, c.fitted.height) << c.wanted.width << "x" << c.wanted.height;
  }
}

// Saves the display variables and sets them for one test.
class DisplayEnvironment {
 public:
  DisplayEnvironment(const char* display) {
    for (const char* n : kNames)
      if (const char* v = std::getenv(n)) saved_.emplace_back(n, v);
    for (const char* n : kNames) unsetenv(n);
    setenv("DISPLAY", display, 1);
    // With a DISPLAY and no session bus, SDL's bus library would try to start
    // one through the X display and keep a buffer of its own to the end.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
  ~DisplayEnvironment() {
    for (const char* n : kNames) unsetenv(n);
    for (const auto& [n, v] : saved_) setenv(n.c_str(), v.c_str(), 1);
  }

 private:
  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                           "DBUS_SESSION_BUS_ADDRESS"};
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(ShellTest, ADisplayThatDoesNotAnswerMeansAHeadlessRunAndOneLine) {
  const std::string n = std::to_string(zorvane::testing::unservedDisplay());
  for (const std::string& display :
       {":" + n, "127.0.0.1:" + n, "unix:" + n + ".0", std::string("no colon")}) {
    warnings.clear();
    Director::get().reset();
    DisplayEnvironment env(display.c_str());
    TestApp app;
    AppShell shell({.headless = false, .seconds = -1, .fallbackSeconds = 0.25});
    EXPECT_EQ(shell.run(app), 0) << display;
    EXPECT_TRUE(shell.isHeadless()) << display;
    EXPECT_EQ(Director::get().getFrame(), 15u) << display;
    ASSERT_EQ(warnings.size(), 1u) << display;
    EXPECT_NE(warnings[0].find("cannot reach DISPLAY '" + display + "'"), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[0].find("running headless"), std::string::npos) << warnings[0];
  }
}

// A player who asked for a window is told there is none and the game does
// not start, rather than play on unseen.
TEST_F(ShellTest, ARequiredWindowWithoutADisplayEndsTheRunWithStatusOne) {
  const std::string unserved = ":" + std::to_string(zorvane::testing::unservedDisplay());
  for (const std::string& display : {unserved, std::string()}) {
    Director::get().reset();
    DisplayEnvironment env(display.c_str());
    if (display.empty()) unsetenv("DISPLAY");
    TestApp app;
    AppShell shell(
        {.headless = false, .requireWindow = true, .seconds = -1, .fallbackSeconds = 0.25});
    ::testing::internal::CaptureStderr();
    const int status = shell.run(app);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << display;
    EXPECT_EQ(Director::get().getFrame(), 0u) << display;
    EXPECT_NE(err.find("cannot open the window asked for"), std::string::npos) << err;
    if (!display.empty()) {
      EXPECT_NE(err.find("cannot reach DISPLAY '" + unserved + "'"), std::string::npos) << err;
    }
  }
}

TEST(DisplayName, PartsOfTheName) {
  struct Case {
    const char* name;
    bool valid;
    const char* host;
    int number;
  };
  const Case cases[] = {
      {":0", true, "", 0},
      {":10.0", true, "", 10},
      {"localhost:10.0", true, "localhost", 10},
      {"unix:3", true, "", 3},
      {"[::1]:2", true, "[::1]", 2},
      {"host:", false, "", 0},
      {"host:x", false, "", 0},
      {":1x", false, "", 0},
      {"nothing", false, "", 0},
      {":-1", false, "", 0},
  };
  for (const Case& c : cases) {
    DisplayAddress a;
    EXPECT_EQ(parseDisplayName(c.name, a), c.valid) << c.name;
    if (!c.valid) continue;
    EXPECT_EQ(a.host, c.host) << c.name;
    EXPECT_EQ(a.number, c.number) << c.name;
  }
}

// A node that leaves the dispatcher when it is destroyed, as menus do.
class ListeningNode final : public Node {
 public:
  ListeningNode() { InputDispatcher::get().addKeyListener(this, {}); }
  ~ListeningNode() override { InputDispatcher::get().removeListenersOf(this); }
};

TEST(ShellExit, AnExitInsideTheLoopTearsDownSceneThenListenersThenDispatcher) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The X library ends the process this way when the display connection is
  // lost; the engine's objects must not be used after they are destroyed.
  auto run = [] {
    struct App : Application {
      void onLaunched(AppShell&) override {
        Ref<Scene> scene = Scene::create();
        scene->addChild(makeRef<ListeningNode>().get());
        Director::get().runWithScene(scene.get());
      }
    } app;
    int steps = 0;
    AppShell shell({.headless = true, .seconds = 1.0, .beforeStep = [&] {
                      if (++steps == 3) std::exit(3);
                    }});
    shell.run(app);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(3), "closing down");
}

}  // namespace
}  // namespace eng::test
