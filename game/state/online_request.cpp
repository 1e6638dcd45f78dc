// online_request.cpp: the pending online request and the meeting's view.
#include "game/state/online_request.h"

#include "game/state/run_end.h"

namespace zorvane {
namespace {

// One slot: a second requestOnline before the take replaces the first.
std::optional<OnlineRequest> pending;
bool online = false;

}  // namespace

char roomCodeLetter(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  // Anything outside the set gives 0: 'k' becomes 'K' and passes, 'b' becomes 'B' and does not.
  return kRoomCodeLetters.find(c) == std::string_view::npos ? 0 : c;
}

void requestOnline(const OnlineRequest& request) {
  pending = request;
  requestExit(0);
}

bool hasOnlineRequest() {
  return pending.has_value();
}

std::optional<OnlineRequest> takeOnlineRequest() {
  std::optional<OnlineRequest> request;
  // The swap leaves `pending` empty, so a second call returns nothing; moving from it would leave
  // it holding a value.
  request.swap(pending);
  return request;
}

bool inOnlineGame() {
  return online;
}

void setInOnlineGame(bool on) {
  online = on;
}

MeetingView& meetingView() {
  static MeetingView view;
  return view;
}

}  // namespace zorvane
