// relay_address.h: a relay's WebSocket address taken apart. Both back ends
// read addresses the same way, so a typing mistake gets the same message on
// the desktop and in the page.
#pragma once

#include <string>

namespace eng {

struct RelayAddress {
  bool secure = false;  // wss://
  std::string host;     // a name, an IPv4 address or an IPv6 one without brackets
  std::string port;     // digits; 80 or 443 when the address names none
  std::string path;     // from the first '/', "/" when there is none
};

// Fills `out` from "ws://host[:port][/path]" or "wss://..." and returns "";
// otherwise returns one line saying what is wrong with `address`.
std::string parseRelayAddress(const std::string& address, RelayAddress& out);

}  // namespace eng
