// event_log.cpp: writing the event lines and wiring the observers.
#include "game/record/event_log.h"

#include <nlohmann/json.hpp>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/message_box.h"
#include "engine/ui/notice.h"
#include "game/platform/bridge.h"
#include "game/progress/progress_files.h"

namespace zorvane {

// Turns engine and game callbacks into lines of JSON text. open picks the file and then registers
// one callback per event source; each callback packs its details into a JSON object and passes it
// to write, which adds the time and the event name and flushes. The callbacks hold a raw this
// pointer, so close unregisters them before it lets go of the file, and this destructor relies on
// close for both.
EventLog::~EventLog() {
  close();
}

// Closing first means a second open drops the earlier log and its observers instead of registering
// twice. When fopen fails, file_ stays null and nothing is observed.
bool EventLog::open(const std::string& path, std::string& error, bool append) {
  close();
  if (path == "-") {
    file_ = stdout;
  } else {
    file_ = std::fopen(path.c_str(), append ? "a" : "w");
    if (!file_) {
      error = "cannot write the event log '" + path + "'";
      return false;
    }
    ownsFile_ = true;
  }
  observe();
  return true;
}

void EventLog::close() {
  if (!file_) return;
  // Has to come before fclose: a callback arriving later would write to a closed FILE. Standard
  // output is only flushed, since the log does not own it.
  stopObserving();
  if (ownsFile_)
    std::fclose(file_);
  else
    std::fflush(file_);
  file_ = nullptr;
  ownsFile_ = false;
}

void EventLog::write(std::string_view type, nlohmann::json fields) {
  if (!file_) return;
  // ordered_json keeps insertion order, so "t" and "event" lead the line. fields is a plain json
  // object with sorted keys, so a sound's follow as call, loop, path, volume.
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["t"] = eng::Director::get().getTime();
  line["event"] = type;
  for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  // Replacement characters keep a line with broken UTF-8 in a debug text valid.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::fprintf(file_, "%s\n", text.c_str());
  std::fflush(file_);
}

void EventLog::observe() {
  debugObserver_ = eng::addDebugObserver([this](std::string_view text) {
    write("debug", {{"text", std::string(text)}});
  });
  eng::Director::get().setSceneObserver([this](eng::Scene* scene) {
    write("scene", {{"class", scene ? scene->getName() : std::string()}});
  });
  setBridgeObserver([this](std::string_view fn, std::string_view arg, int result) {
    write("bridge",
          {{"function", std::string(fn)}, {"argument", std::string(arg)}, {"result", result}});
  });
  soundObserver_ = eng::SoundEngine::get().addObserver([this](const eng::SoundCall& call) {
    write("sound", {{"call", eng::soundCallName(call.kind)},
                    {"path", call.path},
                    {"loop", call.loop},
                    {"volume", call.volume}});
  });
  messageObserver_ = eng::addMessageBoxObserver([this](const eng::MessageBoxCall& box) {
    write("message", {{"title", box.title}, {"text", box.text}});
  });
  noticeObserver_ = eng::addNoticeObserver([this](const eng::NoticeCall& notice) {
    write("notice", {{"text", notice.text}});
  });
  // The name is the file's own name within the writable folder.
  fileObserver_ = progress::addFileObserver([this](const progress::FileEvent& e) {
    const std::string_view path = e.path;
    const size_t slash = path.find_last_of('/');
    // "saves/slot.txt" gives "slot.txt"; a path without a slash is kept whole.
    const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    nlohmann::json fields = {{"kind", progress::fileEventName(e.kind)}, {"name", name}};
    if (e.kind == progress::FileEvent::Kind::Write)
      fields["text"] = std::string(e.text);
    else
      fields["value"] = e.value;
    fields["ok"] = e.found;
    write("file", std::move(fields));
  });
}

void EventLog::stopObserving() {
  if (debugObserver_) eng::removeDebugObserver(debugObserver_);
  debugObserver_ = 0;
  // The scene and bridge observers are set, not added, so they have no id and are cleared with an
  // empty function.
  eng::Director::get().setSceneObserver({});
  setBridgeObserver({});
  if (soundObserver_) eng::SoundEngine::get().removeObserver(soundObserver_);
  if (messageObserver_) eng::removeMessageBoxObserver(messageObserver_);
  if (noticeObserver_) eng::removeNoticeObserver(noticeObserver_);
  if (fileObserver_) progress::removeFileObserver(fileObserver_);
  soundObserver_ = messageObserver_ = noticeObserver_ = fileObserver_ = 0;
}

}  // namespace zorvane
