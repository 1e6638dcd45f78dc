// The desktop link against the real relay on loopback, as the session code
// uses it: meeting in a room, messages both ways in order, and every way a
// link ends (a refusal, the other player leaving, an unusable or unreachable
// address, the relay killed) giving Closed with one line saying why.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../server/relay/relay_harness.h"
#include "engine/net/link.h"
#include "link_polling.h"

namespace {

using eng::Link;
using zorvane::testing::closedPort;
using zorvane::testing::MetRoom;
using zorvane::testing::next;
using zorvane::testing::pollUntil;
using zorvane::testing::RelayProcess;

class LinkToRelay : public ::testing::Test {
 protected:
  // Started before any test can start a thread (a host-name lookup does),
  // so the fork that starts them never copies one.
  static void SetUpTestSuite() {
    relay_ = new RelayProcess({});
    doomed_ = new RelayProcess({});
  }
  static void TearDownTestSuite() {
    // Runs once after the last test. doomed_ is deleted like relay_, since killing its process
    // leaves the object behind.
    delete relay_;
    delete doomed_;
  }
  static std::string address(const RelayProcess& relay, const std::string& host = "127.0.0.1") {
    return "ws://" + host + ":" + std::to_string(relay.port()) + "/";
  }

  // A host and a guest in one room of `relay`, both past "peer".
  static MetRoom meet(const RelayProcess& relay, const std::string& guestHost = "127.0.0.1") {
    return zorvane::testing::meet(address(relay), address(relay, guestHost));
  }

  // Static because the suite's set-up runs without a fixture object; each test gets a fresh
  // fixture but the same processes.
  static RelayProcess* relay_;
  static RelayProcess* doomed_;
};
RelayProcess* LinkToRelay::relay_ = nullptr;
RelayProcess* LinkToRelay::doomed_ = nullptr;

TEST_F(LinkToRelay, HostAndGuestMeetAndTalkBothWaysInOrder) {
  MetRoom room = meet(*relay_, "localhost");  // the guest's address is a name to look up
  ASSERT_EQ(room.host->state(), Link::State::Open);
  ASSERT_EQ(room.guest->state(), Link::State::Open);
  std::vector<std::string> fromHost, fromGuest;
  // With its hello, 200 steps and the long message, the host sends 202 messages in all; the guest
  // sends 201.
  for (int i = 0; i < 200; ++i) {
    fromHost.push_back("step " + std::to_string(i) + " keys 5");
    fromGuest.push_back("step " + std::to_string(i) + " touch 40 80");
  }
  fromHost.push_back(std::string(eng::kMaxMessageBytes, 'h'));     // the longest the relay takes
  for (const auto& m : fromHost) ASSERT_TRUE(room.host->send(m));  // within the relay's burst
  for (const auto& m : fromGuest) ASSERT_TRUE(room.guest->send(m));
  EXPECT_FALSE(room.host->send(std::string(eng::kMaxMessageBytes + 1, 'x')));  // refused, not sent
  std::vector<std::string> atGuest, atHost;
  // Both inboxes are emptied on each check. Using >= lets a surplus message end the wait and fail
  // the comparison below, rather than run into the time bound.
  ASSERT_TRUE(pollUntil({room.host.get(), room.guest.get()}, [&] {
    for (std::string m; room.guest->receive(m);) atGuest.push_back(m);
    for (std::string m; room.host->receive(m);) atHost.push_back(m);
    return atGuest.size() >= fromHost.size() && atHost.size() >= fromGuest.size();
  }));
  EXPECT_EQ(atGuest, fromHost);
  EXPECT_EQ(atHost, fromGuest);
  EXPECT_EQ(room.host->state(), Link::State::Open);
  EXPECT_EQ(room.guest->closeReason(), "");
}

TEST_F(LinkToRelay, ARefusalArrivesAsAMessageAndThenTheLinkClosesWithIt) {
  struct Case {
    std::string hello, error;
  };
  // Held for the whole loop: dropping it would close both links, and the second case needs their
  // room to be full.
  const MetRoom full = meet(*relay_);
  for (const Case& c : {Case{"join AAAAAA", "no room AAAAAA (mistyped, or it has closed)"},
                        Case{"join " + full.code, "room " + full.code + " is full"},
                        Case{"hello", "say \"host\" or \"join CODE\" first"}}) {
    SCOPED_TRACE(c.hello);
    auto link = eng::openLink(address(*relay_));
    link->send(c.hello);
    // next() tries receive() before it looks at the state, so the error is found even if the link
    // has closed by then.
    EXPECT_EQ(next(*link), "error " + c.error);
    ASSERT_TRUE(pollUntil({link.get()}, [&] { return link->state() == Link::State::Closed; }));
    EXPECT_EQ(link->closeReason(), "the relay closed the link: " + c.error);
  }
}

TEST_F(LinkToRelay, OneSideLeavingDeliversItsLastWordsAndClosesTheOther) {
  MetRoom room = meet(*relay_);
  room.guest->send("bye");
  room.guest->close();
  EXPECT_EQ(room.guest->state(), Link::State::Closed);
  EXPECT_EQ(room.guest->closeReason(), "the link was closed");
  EXPECT_FALSE(room.guest->send("too late"));
  // next() below polls the host alone, so the guest gets its turns here.
  for (int i = 0; i < 50; ++i) room.guest->poll();  // lets the closing handshake go out
  EXPECT_EQ(next(*room.host), "bye");
  ASSERT_TRUE(pollUntil({room.host.get(), room.guest.get()},
                        [&] { return room.host->state() == Link::State::Closed; }));
  EXPECT_EQ(room.host->closeReason(), "the relay closed the link: the other player left");
}

TEST_F(LinkToRelay, AnAddressThatCannotBeUsedGivesAClosedLinkAndTheReason) {
  struct Case {
    std::string address, reason;
    // True when openLink() itself must return a closed link, because the address does not parse;
    // false when the failure shows up only after a connection attempt.
    bool atOnce;
  };
  // A loopback port without a listener refuses the connection promptly, so this case does not wait
  // for a timeout.
  const std::string nobody = "127.0.0.1:" + std::to_string(closedPort());
  const std::string expected = " (expected ws://host:port/)";
  for (const Case& c : {
           Case{"http://relay.example/",
                "\"http://relay.example/\" is not a relay address" + expected, true},
           Case{"", "\"\" is not a relay address" + expected, true},
           Case{"ws://", "\"ws://\" names no relay host" + expected, true},
           Case{"ws://relay:99999/", "\"ws://relay:99999/\" has no valid port" + expected, true},
           Case{"ws://relay:80x/", "\"ws://relay:80x/\" has no valid port" + expected, true},
           Case{"ws://[::1/", "\"ws://[::1/\" has an unclosed '['" + expected, true},
           Case{"ws://::1:8787/",
                "\"ws://::1:8787/\" needs brackets around an IPv6 address" + expected, true},
           Case{"ws://" + nobody + "/",
                "cannot reach the relay at " + nobody + ": Connection refused", false},
       }) {
    SCOPED_TRACE(c.address);
    auto link = eng::openLink(c.address);
    // Compares both ways: the unreachable relay must not be reported closed before the first poll.
    EXPECT_EQ(link->state() == Link::State::Closed, c.atOnce);
    EXPECT_TRUE(pollUntil({link.get()}, [&] { return link->state() == Link::State::Closed; }));
    EXPECT_EQ(link->closeReason(), c.reason);
    EXPECT_FALSE(link->send("host"));
    std::string nothing;
    EXPECT_FALSE(link->receive(nothing));
  }
}

// Uses doomed_ so that relay_ survives for the other tests, whatever order they run in.
TEST_F(LinkToRelay, TheRelayKilledMidSessionClosesBothLinksWithAReason) {
  MetRoom room = meet(*doomed_);
  ASSERT_TRUE(room.host->send("before"));
  EXPECT_EQ(next(*room.guest), "before");
  // SIGKILL cannot be caught, so the relay has no chance to send a closing reason; the links must
  // supply their own.
  kill(doomed_->pid(), SIGKILL);
  ASSERT_TRUE(pollUntil({room.host.get(), room.guest.get()}, [&] {
    return room.host->state() == Link::State::Closed && room.guest->state() == Link::State::Closed;
  }));
  for (Link* link : {room.host.get(), room.guest.get()})
    EXPECT_EQ(link->closeReason(), "lost the connection to the relay: the connection was cut");
  EXPECT_FALSE(room.host->send("after"));
}

}  // namespace
