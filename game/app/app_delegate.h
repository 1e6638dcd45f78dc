// app_delegate.h: the game's side of the application shell. Once the engine
// has started it opens the "Zorvane" window, sets 60 frames per second, runs
// the first scene and starts the title music; going to the background stops
// the frame loop and coming back starts it again (music keeps playing).
#pragma once

#include "engine/platform/application.h"
#include "game/app/run_options.h"

namespace zorvane {

// The window's size in window units: a 16:9 desktop window.
inline constexpr float kWindowWidth = 1280;
inline constexpr float kWindowHeight = 720;

class AppDelegate : public eng::Application {
 public:
  explicit AppDelegate(const RunOptions& options) : options_(options) {}
  void onLaunched(eng::AppShell& shell) override;
  void onEnterBackground(eng::AppShell& shell) override;
  void onEnterForeground(eng::AppShell& shell) override;
  // A running fight a person plays pauses; nothing resumes it when the focus
  // comes back.
  void onFocusLost(eng::AppShell& shell) override;
  bool isInPlay() const override;

 private:
  const RunOptions& options_;
};

// The title of the message box the main menu shows when an online game did
// not start or ended early.
inline constexpr const char* kOnlineNoticeTitle = "Online play";

// Starts the first scene: the fight when --fight is given, otherwise the
// launch scene chain; the meeting screen or the two-player fighter selection
// where the runner asks for them.
void startFirstScene(const RunOptions& options);

}  // namespace zorvane
