// notice.h: short in-game notices ("Progress copied to the clipboard"): one
// line shown for a few seconds at the top of the window over the game, which
// goes on under it and keeps all its input. Every notice is recorded (the
// latest kRecordLimit) and told to the observers (the runner's event log,
// tests); a windowed run installs a NoticeBanner to draw them, so headless
// runs only record them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"

namespace eng {

struct NoticeCall {
  std::string text;
  double time = 0;  // director time, in seconds
};

void showNotice(std::string_view text);
const std::vector<NoticeCall>& getNoticeCalls();
void clearNoticeCalls();
int addNoticeObserver(std::function<void(const NoticeCall&)> observer);
void removeNoticeObserver(int id);

class NoticeBanner {
 public:
  static constexpr double kSeconds = 3;  // how long a notice stays

  // fontPath: a TrueType asset path; empty for the system font.
  explicit NoticeBanner(std::string fontPath = {}, float size = 30);
  ~NoticeBanner();
  NoticeBanner(const NoticeBanner&) = delete;
  NoticeBanner& operator=(const NoticeBanner&) = delete;

  // Becomes (or stops being) the one that draws showNotice's notices.
  void install();
  void uninstall();
  // A new notice replaces the one on screen.
  void present(const NoticeCall& call);
  // The text on screen; empty when none.
  const std::string& shownText() const { return shown_; }

 private:
  void expire();

  std::string fontPath_;
  float size_;
  std::string shown_;
  double until_ = 0;  // director time the notice goes
  Ref<Node> root_;
  int hook_ = 0;  // director step hook while installed
};

}  // namespace eng
