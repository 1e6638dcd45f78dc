// link_polling.h: driving links as the session code does, for the tests of
// the desktop link against the relay: polling until something holds, the
// next message, and a host and a guest met in one room.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/link.h"

namespace zorvane::testing {

// Polls the links until `done` holds. The wall-clock bound only turns a hang
// into a failure; a healthy run needs a small part of it.
inline bool pollUntil(std::initializer_list<eng::Link*> links, const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    for (eng::Link* link : links) link->poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The next message on `link`, polling for it; "" when the link closed first.
inline std::string next(eng::Link& link) {
  std::string message;
  bool got = false;
  pollUntil({&link}, [&] {
    return (got = link.receive(message)) || link.state() == eng::Link::State::Closed;
  });
  return got ? message : "";
}

// A host and a guest in one room, both past "peer".
struct MetRoom {
  std::unique_ptr<eng::Link> host, guest;
  std::string code;
};
inline MetRoom meet(const std::string& hostAddress, const std::string& guestAddress,
                    const eng::LinkOptions& options = {}) {
  MetRoom room{eng::openLink(hostAddress, options), eng::openLink(guestAddress, options), ""};
  EXPECT_EQ(room.host->state(), eng::Link::State::Connecting);
  EXPECT_TRUE(room.host->send("host"));  // queued until the link is open
  const std::string answer = next(*room.host);
  EXPECT_TRUE(answer.starts_with("room ")) << answer << room.host->closeReason();
  room.code = answer.size() > 5 ? answer.substr(5) : "";
  room.guest->send("join " + room.code);
  EXPECT_EQ(next(*room.guest), "peer") << room.guest->closeReason();
  EXPECT_EQ(next(*room.host), "peer") << room.host->closeReason();
  return room;
}

// A loopback port nothing listens on: bound once for a number, then freed.
inline std::uint16_t closedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  close(s);
  return ntohs(a.sin_port);
}

}  // namespace zorvane::testing
