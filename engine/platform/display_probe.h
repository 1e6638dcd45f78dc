// display_probe.h: whether the X display named by DISPLAY answers, found by
// connecting to its socket with a time limit. A DISPLAY left over from an ssh
// session names a display that is gone; without this check the video layer
// would fall through to an off-screen driver and the game would run in a
// window nobody sees, or wait on a dead network address.
#pragma once

#include <string>

namespace eng {

// Where the display "[host]:N[.S]" listens: a local socket for no host or
// "unix", else TCP port 6000 + N on host. False for a name of another form.
struct DisplayAddress {
  std::string host;  // empty: the local socket
  int number = 0;
};
bool parseDisplayName(const std::string& display, DisplayAddress& out);

// True when a connection to the display opens within `timeoutSeconds`;
// otherwise false with the reason in `why`. Never takes longer than that.
bool probeDisplay(const std::string& display, double timeoutSeconds, std::string& why);

}  // namespace eng
