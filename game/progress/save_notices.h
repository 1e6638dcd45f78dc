// save_notices.h: tells the player on screen, once a run, when progress or
// settings cannot be kept. The files' own code names the file and the reason
// on standard error; a player who started the game from a menu never sees
// that, so the first such warning of each kind also becomes a notice. A
// warning that comes before the window is open waits for it.
#pragma once

#include <string>
#include <string_view>

namespace zorvane {

class SaveNotices {
 public:
  static constexpr const char* kProgressNotice =
      "Progress is not being saved: its folder cannot be written";
  static constexpr const char* kSettingsNotice =
      "Settings are not being saved: settings.ini cannot be written";

  SaveNotices();
  SaveNotices(const SaveNotices&) = delete;
  SaveNotices& operator=(const SaveNotices&) = delete;

  // A new run: nothing told yet, and no window to tell it in.
  void startRun();
  // The window can show notices now (headless: the run has launched, and
  // notices are recorded): the waiting ones are shown.
  void windowReady();

 private:
  void heard(std::string_view warning);
  void tell(const char* notice, bool& told);

  bool ready_ = false;
  bool progressTold_ = false, settingsTold_ = false;
  std::string pending_[2];
};

// The one of this process; it listens to the warnings from the first call on.
SaveNotices& saveNotices();

}  // namespace zorvane
