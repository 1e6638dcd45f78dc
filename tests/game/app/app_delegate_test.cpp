// The launch handler: window title, frame rate, first scene, title music;
// background and foreground stop and restart the frame loop only.
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/asset_path.h"
#include "game/app/app_delegate.h"
#include "game/hud/endless_game_hud.h"
#include "game/state/game_state.h"

namespace zorvane {
namespace {

TEST(AppDelegate, LaunchOpensTheWindowStartsTheFirstSceneAndTheTitleMusic) {
  eng::setDebugQuiet(true);
  eng::setAssetRoot(::testing::TempDir() + "zorvane-no-assets");
  RunOptions options;
  options.fight = true;
  eng::ShellOptions shellOptions;
  shellOptions.headless = true;
  shellOptions.seconds = 0.5;
  // Halfway through, the app goes to the background and comes back.
  int steps = 0;
  size_t soundCallsBefore = 0, soundCallsAfter = 0;
  bool animatingInBackground = true, animatingInForeground = false;
  eng::AppShell* running = nullptr;
  shellOptions.beforeStep = [&] {
    if (++steps != 15) return;
    soundCallsBefore = eng::SoundEngine::get().getCalls().size();
    running->enterBackground();
    animatingInBackground = eng::Director::get().isAnimating();
    running->enterForeground();
    animatingInForeground = eng::Director::get().isAnimating();
    soundCallsAfter = eng::SoundEngine::get().getCalls().size();
  };
  eng::SoundEngine::get().setRecording(true);
  eng::AppShell shell(shellOptions);
  running = &shell;
  AppDelegate app(options);
  ASSERT_EQ(shell.run(app), 0);

  auto& director = eng::Director::get();
  EXPECT_EQ(shell.getWindowTitle(), "Zorvane");
  EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
  EXPECT_EQ(director.getWindowSize().width, kWindowWidth);
  ASSERT_NE(director.getRunningScene(), nullptr);
  EXPECT_EQ(director.getRunningScene()->getName(), "EndlessFightScene");
  // A fight from the command line plays its stage music, not the title music.
  auto& sound = eng::SoundEngine::get();
  const auto& calls = sound.getCalls();
  const auto music = std::find_if(calls.begin(), calls.end(), [](const eng::SoundCall& c) {
    return c.kind == eng::SoundCall::Kind::PlayMusic;
  });
  ASSERT_NE(music, calls.end());
  EXPECT_NE(music->path.find("sounds/fennmoortheme"), std::string::npos) << music->path;
  EXPECT_EQ(
      eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayMusic, "sounds/zorvane1.mp3"),
      0);

  // Background stops the frame loop and nothing else; foreground restarts it.
  EXPECT_FALSE(animatingInBackground);
  EXPECT_TRUE(animatingInForeground);
  EXPECT_EQ(soundCallsAfter, soundCallsBefore);
  director.reset();
  eng::InputDispatcher::get().reset();
}

// The launch builds the studio splash (which sets the music volume to 1.0)
// and only then starts the title music at 0.2, so the splashes play at 0.2
// until the loading scene sets its own volume.
TEST(AppDelegate, TitleMusicPlaysAtTheLaunchVolumeThroughTheSplashes) {
  eng::setDebugQuiet(true);
  eng::setAssetRoot(::testing::TempDir() + "zorvane-no-assets");
  RunOptions options;
  eng::ShellOptions shellOptions;
  shellOptions.headless = true;
  shellOptions.seconds = 6;  // into the maker splash, before the loading scene
  eng::AppShell shell(shellOptions);
  AppDelegate app(options);
  auto& sound = eng::SoundEngine::get();
  sound.setRecording(true);
  sound.clearCalls();
  ASSERT_EQ(shell.run(app), 0);

  const auto& calls = sound.getCalls();
  const auto music = std::find_if(calls.begin(), calls.end(), [](const eng::SoundCall& c) {
    return c.kind == eng::SoundCall::Kind::PlayMusic;
  });
  ASSERT_NE(music, calls.end());
  EXPECT_EQ(music->path, "sounds/zorvane1.mp3");
  EXPECT_TRUE(music->loop);
  EXPECT_FLOAT_EQ(music->volume, 0.2f);
  EXPECT_FLOAT_EQ(sound.getBackgroundMusicVolume(), 0.2f);
  for (auto c = music; c != calls.end(); ++c)
    EXPECT_NE(c->kind, eng::SoundCall::Kind::MusicVolume) << "no volume change after the start";
  eng::Director::get().reset();
  eng::InputDispatcher::get().reset();
}

// The window losing the focus pauses a running fight through its own pause
// (the pause panel shows); nothing resumes it when the focus comes back, a
// fight already paused stays paused, and the menus go on as they were; runs
// whose input is not a person's (replays, the bot, the monkey, scripts) go on.
TEST(AppDelegate, LosingTheFocusPausesARunningFightOnly) {
  eng::setDebugQuiet(true);
  eng::setAssetRoot(::testing::TempDir() + "zorvane-no-assets");
  enum class Before { Nothing, Paused, GameOver };
  struct Case {
    const char* name;
    bool fight;
    Before before;
    bool pausedAfter;
    bool bot = false;  // input that is not a person's: no pause of its own
  };
  const Case cases[] = {
      {"running fight", true, Before::Nothing, true},
      {"fight paused by the player", true, Before::Paused, true},
      {"fight over", true, Before::GameOver, false},
      {"studio splash", false, Before::Nothing, false},
      {"fight the bot plays", true, Before::Nothing, false, true},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.fight = c.fight;
    options.bot = c.bot;
    eng::ShellOptions shellOptions;
    shellOptions.headless = true;
    shellOptions.seconds = 1;
    eng::AppShell* running = nullptr;
    int steps = 0;
    auto windowEvent = [&](SDL_WindowEventID id) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = static_cast<Uint8>(id);
      running->handleSdlEvent(e);
    };
    shellOptions.beforeStep = [&] {
      ++steps;
      if (steps == 10 && c.before == Before::Paused) _hudEndless->pauseCall(nullptr);
      if (steps == 10 && c.before == Before::GameOver) gameOverCheckEndless = true;
      if (steps == 20) {
        // A minimised window says so twice before the next step.
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      }
      if (steps == 40) windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    };
    eng::AppShell shell(shellOptions);
    running = &shell;
    AppDelegate app(options);
    ASSERT_EQ(shell.run(app), 0) << c.name;
    auto& director = eng::Director::get();
    EXPECT_EQ(director.isPaused(), c.pausedAfter) << c.name;
    EXPECT_EQ(gamePauseEndless, c.pausedAfter) << c.name;
    if (c.fight) {
      ASSERT_NE(_hudEndless, nullptr) << c.name;
      const eng::Node* label = _hudEndless->getChildByTag(hud::kPausedLabel);
      ASSERT_NE(label, nullptr) << c.name;
      EXPECT_EQ(label->isVisible(), c.pausedAfter) << c.name;
    } else {
      EXPECT_EQ(director.getRunningScene()->getName(), "Logovideo") << c.name;
    }
    gamePauseEndless = false;
    gameOverCheckEndless = false;
    director.reset();
    eng::InputDispatcher::get().reset();
  }
}

}  // namespace
}  // namespace zorvane
