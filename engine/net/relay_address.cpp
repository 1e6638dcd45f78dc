/*
 * Splits a relay address from the left: scheme, path from the first slash, then host and port from
 * what lies between. Both the bracketed and the plain form end in the same host and port checks.
 * `out` is written along the way, so it counts only when the returned string is empty.
 */
#include "engine/net/relay_address.h"

#include <algorithm>
#include <cctype>

namespace eng {
namespace {

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

bool validPort(const std::string& port) {
  // Five digits at most keeps the value within 99999, so stoi cannot overflow before the range
  // check.
  if (port.empty() || port.size() > 5) return false;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int value = std::stoi(port);
  return value >= 1 && value <= 65535;
}

// Checks characters, not form. The colon is let through for IPv6 hosts that came out of brackets.
bool validHost(const std::string& host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
           c == '_';
  });
}

}  // namespace

std::string parseRelayAddress(const std::string& address, RelayAddress& out) {
  const std::string expected = " (expected ws://host:port/)";
  std::string rest;
  if (startsWithNoCase(address, "ws://")) {
    out.secure = false;
    rest = address.substr(5);
  } else if (startsWithNoCase(address, "wss://")) {
    out.secure = true;
    rest = address.substr(6);
  } else {
    return "\"" + address + "\" is not a relay address" + expected;
  }
  const auto slash = rest.find('/');
  out.path = slash == std::string::npos ? "/" : rest.substr(slash);
  std::string authority = rest.substr(0, slash);
  out.port = out.secure ? "443" : "80";
  if (authority.starts_with('[')) {  // [IPv6]:port
    const auto close = authority.find(']');
    if (close == std::string::npos) return "\"" + address + "\" has an unclosed '['" + expected;
    // "[::1]:9000" has its bracket at 4, so the host is the 3 characters "::1" and `after` is
    // ":9000".
    out.host = authority.substr(1, close - 1);
    const std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return "\"" + address + "\" has text after ']'" + expected;
      out.port = after.substr(1);
    }
  } else {
    // Splitting at the last colon leaves one in the host of a bare IPv6 address: "::1" gives host
    // ":" and is refused below. Without a colon, npos makes the whole text the host and the
    // default port stays.
    const auto colon = authority.rfind(':');
    out.host = authority.substr(0, colon);
    if (colon != std::string::npos) out.port = authority.substr(colon + 1);
    if (out.host.find(':') != std::string::npos)
      return "\"" + address + "\" needs brackets around an IPv6 address" + expected;
  }
  if (!validHost(out.host)) return "\"" + address + "\" names no relay host" + expected;
  // A colon with nothing after it replaced the default with an empty port, which is refused here.
  if (!validPort(out.port)) return "\"" + address + "\" has no valid port" + expected;
  return {};
}

}  // namespace eng
