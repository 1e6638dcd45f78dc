#include "game/progress/save_notices.h"

#include "engine/core/log.h"
#include "engine/ui/notice.h"
#include "game/progress/progress_files.h"

namespace zorvane {
namespace {

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}
bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

SaveNotices::SaveNotices() {
  eng::addWarningObserver([this](std::string_view line) { heard(line); });
  // A write refused at once (its file named in a warning before, when a read
  // of it went wrong first) tells the observers it was not made.
  progress::addFileObserver([this](const progress::FileEvent& e) {
    if (e.kind == progress::FileEvent::Kind::Write && !e.found)
      tell(kProgressNotice, progressTold_);
  });
}

void SaveNotices::startRun() {
  ready_ = progressTold_ = settingsTold_ = false;
  for (std::string& waiting : pending_) waiting.clear();
}

// The endings are those of the warnings of a write that failed: of a
// progress file (also one the background writer could not make), of the
// data folder that cannot be made, of settings.ini.
void SaveNotices::heard(std::string_view warning) {
  if ((startsWith(warning, "progress: ") && endsWith(warning, "progress is not kept")) ||
      (startsWith(warning, "writable folder: ") && endsWith(warning, "progress is not saved")))
    tell(kProgressNotice, progressTold_);
  else if (startsWith(warning, "settings: ") && endsWith(warning, "settings are not kept"))
    tell(kSettingsNotice, settingsTold_);
}

void SaveNotices::tell(const char* notice, bool& told) {
  if (told) return;
  told = true;
  if (ready_) {
    eng::showNotice(notice);
    return;
  }
  for (std::string& waiting : pending_)
    if (waiting.empty()) {
      waiting = notice;
      return;
    }
}

SaveNotices& saveNotices() {
  // Never destroyed: warnings may come until the process ends.
  static SaveNotices* notices = new SaveNotices;
  return *notices;
}

void SaveNotices::windowReady() {
  ready_ = true;
  for (std::string& waiting : pending_) {
    if (!waiting.empty()) eng::showNotice(waiting);
    waiting.clear();
  }
}

}  // namespace zorvane
