// online_request.h: what the screens and the runner above them say to each
// other about an online game. The main menu asks for one (host a room, or
// join one by its code); the runner then runs the meeting and keeps the
// meeting's view up to date (the room's code, how far it got, a refusal),
// which the meeting screen shows; the screen's Back asks the runner to
// give the meeting up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvane {

// The letters of a room code, as the relay makes them: no look-alikes.
inline constexpr std::string_view kRoomCodeLetters = "ACDEFGHJKMNPRTWXY";
inline constexpr std::size_t kRoomCodeLength = 6;

// `c` in capitals when it is a letter of a room code (either case), else 0.
char roomCodeLetter(char c);

struct OnlineRequest {
  bool host = false;
  std::string code;  // the room to join; empty when hosting
};

// The menu asks for an online game and ends the run it is in (the runner
// starts the meeting once the run is over).
void requestOnline(const OnlineRequest& request);
bool hasOnlineRequest();
// The runner takes the request, once.
std::optional<OnlineRequest> takeOnlineRequest();

// Whether the run is an online game (its menus offer no second one).
bool inOnlineGame();
void setInOnlineGame(bool online);

// The meeting as its screen shows it.
struct MeetingView {
  bool host = false;
  std::string room;        // the room's code once known ("" before)
  std::string status;      // one line: connecting, waiting, met
  bool cancelled = false;  // the player went back
};
MeetingView& meetingView();

}  // namespace zorvane
