// notice.cpp: the record of notices and the banner that draws them.
#include "engine/ui/notice.h"

#include <utility>

#include "engine/core/bounded_log.h"
#include "engine/core/director.h"
#include "engine/core/renderer.h"
#include "engine/media/label.h"

namespace eng {

namespace {

// Shared by the free functions and the banners. `banner` is not owned; uninstall() clears it
// before the banner is destroyed. Ids count up from 1.
struct State {
  std::vector<NoticeCall> calls;
  std::vector<std::pair<int, std::function<void(const NoticeCall&)>>> observers;
  NoticeBanner* banner = nullptr;
  int nextId = 1;
};

// Built on first use, so notices can be shown or observed even while other static objects are
// still being initialised.
State& state() {
  static State s;
  return s;
}

// A translucent strip behind the text, in window coordinates.
class StripNode final : public Node {
 public:
  explicit StripNode(Rect rect) : rect_(rect) {}
  void draw(Renderer& renderer, const DrawState&) override {
    renderer.fillRect(rect_, {20, 18, 30, 215});
  }

 private:
  Rect rect_;
};

}  // namespace

// Observers are told first, then the notice is recorded, then drawn. An observer that reads
// getNoticeCalls() therefore does not find this notice there yet.
void showNotice(std::string_view text) {
  State& s = state();
  NoticeCall call{std::string(text), Director::get().getTime()};
  for (size_t i = 0; i < s.observers.size(); ++i) s.observers[i].second(call);
  appendBounded(s.calls, call);
  if (s.banner) s.banner->present(call);
}

// Refers to the live record, which later notices and clearNoticeCalls() change; copy it to keep a
// snapshot.
const std::vector<NoticeCall>& getNoticeCalls() {
  return state().calls;
}

void clearNoticeCalls() {
  state().calls.clear();
}

int addNoticeObserver(std::function<void(const NoticeCall&)> observer) {
  State& s = state();
  s.observers.emplace_back(s.nextId, std::move(observer));
  return s.nextId++;
}

void removeNoticeObserver(int id) {
  std::erase_if(state().observers, [id](const auto& o) { return o.first == id; });
}

NoticeBanner::NoticeBanner(std::string fontPath, float size)
    : fontPath_(std::move(fontPath)), size_(size) {}

NoticeBanner::~NoticeBanner() {
  uninstall();
}

// The banner installed last draws the notices. Calling this again on the same banner does not add
// a second step hook.
void NoticeBanner::install() {
  state().banner = this;
  if (!hook_) hook_ = Director::get().addStepHook([this] { expire(); });
}

void NoticeBanner::uninstall() {
  // Another banner may have taken over since, and its place must not be cleared.
  if (state().banner == this) state().banner = nullptr;
  if (hook_) Director::get().removeStepHook(hook_);
  hook_ = 0;
  Director::get().removeOverlay(root_.get());
  root_ = nullptr;
  shown_.clear();
}

// Also works without install(), but then no step hook runs expire(), and the notice stays until
// the next present() or uninstall().
void NoticeBanner::present(const NoticeCall& call) {
  Director& director = Director::get();
  director.removeOverlay(root_.get());
  const Size win = director.getWindowSize();
  Ref<Label> text = Label::createWithTTF(
      call.text, fontPath_.empty() ? kFallbackFontPath : fontPath_, size_, TextHAlignment::Center);
  const Size t = text->getContentSize();
  // Padded by size_ on both sides and hung 0.6 text heights below the window's top. A 200 by 40
  // text of size 30 in a 1280 by 720 window gives a strip at (510, 632), 260 by 64, ending 24
  // below the top.
  const Rect strip{{(win.width - t.width) / 2 - size_, win.height - 2.2f * t.height},
                   {t.width + 2 * size_, 1.6f * t.height}};
  root_ = makeRef<StripNode>(strip);
  text->setAnchorPoint({0.5f, 0.5f});
  text->setPosition(strip.midX(), strip.midY());
  root_->addChild(text.get());
  director.addOverlay(root_.get());
  shown_ = call.text;
  // Counted from when the notice was given: one from second 10 goes at the first step at or after
  // 13. A replacement overwrites this and gets its own full time.
  until_ = call.time + kSeconds;
}

void NoticeBanner::expire() {
  if (!root_ || Director::get().getTime() < until_) return;
  Director::get().removeOverlay(root_.get());
  root_ = nullptr;
  shown_.clear();
}

}  // namespace eng
