// message_box.cpp: the record, the observers and the presenter.
#include "engine/platform/message_box.h"

#include <utility>

#include "engine/core/bounded_log.h"
#include "engine/core/director.h"

namespace eng {

namespace {

// Passes each message box through one shared state. A call is stamped with the director's time,
// handed to the observers in the order they were added, appended to the record and passed last to
// the presenter, if one is set. An observer therefore runs before its call is in the record, and a
// run without a presenter differs only in that last step.
struct State {
  MessageBoxPresenter presenter;
  std::vector<MessageBoxCall> calls;
  std::vector<std::pair<int, std::function<void(const MessageBoxCall&)>>> observers;
  int nextId = 1;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void showMessageBox(std::string_view title, std::string_view text) {
  State& s = state();
  MessageBoxCall call{std::string(title), std::string(text), Director::get().getTime()};
  for (size_t i = 0; i < s.observers.size(); ++i) s.observers[i].second(call);
  appendBounded(s.calls, call);
  if (s.presenter) s.presenter(call);
}

void setMessageBoxPresenter(MessageBoxPresenter presenter) {
  state().presenter = std::move(presenter);
}

bool hasMessageBoxPresenter() {
  return static_cast<bool>(state().presenter);
}

const std::vector<MessageBoxCall>& getMessageBoxCalls() {
  return state().calls;
}

void clearMessageBoxCalls() {
  state().calls.clear();
}

int addMessageBoxObserver(std::function<void(const MessageBoxCall&)> observer) {
  State& s = state();
  s.observers.emplace_back(s.nextId, std::move(observer));
  // Ids start at 1 and are not reused, so removing the same id twice erases nothing the second
  // time.
  return s.nextId++;
}

void removeMessageBoxObserver(int id) {
  std::erase_if(state().observers, [id](const auto& o) { return o.first == id; });
}

}  // namespace eng
