// session_test.cpp: two online sessions in lockstep through a relay played
// in memory (rooms, forwarding, and on demand held-back or swapped
// messages), and a hostile peer speaking raw lines to one session.
#include "game/online/session.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zorvane::online {
namespace {

using eng::DeliveredInput;
using eng::KeyCode;

DeliveredInput key(KeyCode code, bool pressed) {
  DeliveredInput e;
  e.isKey = true;
  e.key = code;
  e.pressed = pressed;
  return e;
}

DeliveredInput touch(eng::TouchPhase phase, int64_t source, float x, float y) {
  DeliveredInput e;
  e.phase = phase;
  e.source = source;
  e.location = {x, y};
  return e;
}

bool same(const DeliveredInput& a, const DeliveredInput& b) {
  return a.isKey == b.isKey && a.key == b.key && a.pressed == b.pressed && a.phase == b.phase &&
         a.source == b.source && a.location.x == b.location.x && a.location.y == b.location.y;
}

// The relay in memory: answers "host" with a room and "join" with "peer" to
// both, then forwards. Messages can be held back a number of pumps, and
// every `swapEvery`-th one swapped with the one before.
class FakeRelay {
 public:
  FakeRelay() {
    for (int side = 0; side < 2; ++side) {
      auto [player, relay] = eng::makeLinkPair();
      players_[side] = std::move(player);
      ends_[side] = std::move(relay);
    }
  }
  std::unique_ptr<eng::Link> link(int side) { return std::move(players_[side]); }
  eng::Link& end(int side) { return *ends_[side]; }

  void pump() {
    ++clock_;
    for (int side = 0; side < 2; ++side)
      for (std::string m; ends_[side]->receive(m);) take(side, std::move(m));
    for (int side = 0; side < 2; ++side) {
      auto& queue = flight_[side];
      while (!queue.empty() && queue.front().due <= clock_) {
        ends_[1 - side]->send(std::move(queue.front().text));
        queue.pop_front();
      }
    }
  }
  int holdPumps = 0;
  int swapEvery = 0;

 private:
  struct Flight {
    long due;
    std::string text;
  };
  void take(int side, std::string m) {
    if (!seated_[side]) {
      seated_[side] = true;
      if (m == "host") ends_[side]->send("room ACDEFG");
      if (seated_[0] && seated_[1]) {
        ends_[0]->send("peer");
        ends_[1]->send("peer");
      }
      return;
    }
    auto& queue = flight_[side];
    queue.push_back({clock_ + holdPumps, std::move(m)});
    if (swapEvery > 0 && ++count_ % swapEvery == 0 && queue.size() >= 2)
      std::swap(queue[queue.size() - 1].text, queue[queue.size() - 2].text);
  }
  std::unique_ptr<eng::Link> players_[2], ends_[2];
  std::deque<Flight> flight_[2];
  bool seated_[2] = {false, false};
  long clock_ = 0;
  long count_ = 0;
};

// One side of a scripted game: its input per step, what it was delivered.
struct Player {
  std::unique_ptr<Session> session;
  std::vector<std::vector<DeliveredInput>> script;  // by step, from 1
  std::vector<std::vector<DeliveredInput>> delivered;
  uint64_t next = 1;
  uint64_t fold = 1469598103934665603u;  // a hash of what was delivered
  uint64_t hashBias = 0;                 // added to its hashes: a game gone apart

  // Runs every step whose input is in, up to `last`.
  void play(uint64_t last) {
    while (next <= last && session->phase() == Session::Phase::Playing && session->hasStep(next)) {
      session->addLocalInput(next,
                             next < script.size() ? script[next] : std::vector<DeliveredInput>{});
      std::vector<DeliveredInput> merged;
      session->takeStep(next, merged);
      for (const DeliveredInput& e : merged)
        fold = (fold ^ (uint64_t(e.key) * 31 + uint64_t(e.source) + e.pressed)) * 1099511628211u;
      delivered.push_back(merged);
      if (next % kHashSteps == 0) session->addLocalHash(next, fold + hashBias);
      ++next;
    }
  }
};

struct Match {
  FakeRelay relay;
  double now = 0;
  Player host, guest;

  explicit Match(std::string guestBuild = "b1") {
    SessionConfig h{Role::Host, "ws://relay/", "",        "b1",
                    "s1",       ~uint64_t{0},  "fight 1", [this] { return now; }};
    SessionConfig g{Role::Guest, "ws://relay/",         "ACDEFG", guestBuild, "s1", 0,
                    "",          [this] { return now; }};
    host.session = std::make_unique<Session>(relay.link(0), h);
    guest.session = std::make_unique<Session>(relay.link(1), g);
  }
  // Polls, relays and plays for `rounds` rounds of one simulated millisecond.
  void run(int rounds, uint64_t last, uint64_t guestLast = 0) {
    for (int i = 0; i < rounds; ++i) {
      now += 0.001;
      host.session->poll();
      guest.session->poll();
      relay.pump();
      host.play(last);
      guest.play(guestLast ? guestLast : last);
    }
  }
};

// A few keys and touches on both sides, at steps that fall close together.
void script(Match& m, uint64_t steps) {
  m.host.script.resize(steps + 1);
  m.guest.script.resize(steps + 1);
  for (uint64_t s = 1; s <= steps; s += 7) m.host.script[s].push_back(key(KeyCode::A, s % 14 == 1));
  for (uint64_t s = 3; s <= steps; s += 11) {
    m.guest.script[s].push_back(key(KeyCode::LeftArrow, s % 22 == 3));
    m.guest.script[s].push_back(touch(eng::TouchPhase::Moved, 1, 0.1f + float(s), 7.0f));
  }
  m.host.script[5].push_back(touch(eng::TouchPhase::Began, 1, 640.25f, 359.1f));
  m.host.script[9].push_back(key(KeyCode::PadStart, true));  // keys only pads press
  m.guest.script[9].push_back(key(KeyCode::PadBack, true));
  m.guest.script[5].push_back(touch(eng::TouchPhase::Began, 1, 2.5f, 1e-7f));
}

TEST(OnlineSession, BothSidesDeliverTheSameInputAfterTheDelayAcrossDelaysAndReordering) {
  struct Case {
    const char* name;
    int holdPumps;  // one way, in simulated milliseconds
    int swapEvery;
    int delay;
  };
  const Case cases[] = {
      {"loopback", 0, 0, 2},
      {"40 ms round trip", 20, 0, 3},
      {"every third message swapped", 0, 3, 2},
      {"70 ms round trip, every fifth swapped", 35, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m;
    m.relay.holdPumps = c.holdPumps;
    m.relay.swapEvery = c.swapEvery;
    const uint64_t steps = 1300;
    script(m, steps);
    m.run(40000, steps);
    ASSERT_EQ(m.host.session->delay(), c.delay);
    ASSERT_EQ(m.guest.session->delay(), c.delay);
    EXPECT_EQ(m.guest.session->seed(), ~uint64_t{0});  // any 64-bit seed
    EXPECT_EQ(m.guest.session->setup(), "fight 1");
    ASSERT_EQ(m.host.delivered.size(), steps);
    ASSERT_EQ(m.guest.delivered.size(), steps);
    for (uint64_t s = 0; s < steps; ++s) {
      const auto &a = m.host.delivered[s], &b = m.guest.delivered[s];
      ASSERT_EQ(a.size(), b.size()) << "step " << s + 1;
      for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(same(a[i], b[i])) << "step " << s + 1;
    }
    // Host's input first, each side's own input `delay` steps after it was given.
    const auto& at = m.host.delivered[5 + c.delay - 1];
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0].source, 1 + kHostSource);  // the host's touch
    EXPECT_EQ(at[1].source, 1 + kGuestSource);
    EXPECT_EQ(at[1].location.y, 1e-7f);  // bit for bit
    EXPECT_EQ(m.host.session->phase(), Session::Phase::Playing);
    EXPECT_EQ(m.host.session->endMessage(), "");
  }
}

TEST(OnlineSession, ChoosesTheDelayFromTheRoundTrip) {
  const std::pair<double, int> cases[] = {{-1, 2},    {0, 2},     {0.0003, 2}, {0.033, 2},
                                          {0.040, 3}, {0.066, 3}, {0.070, 4},  {0.5, 8}};
  for (auto [roundTrip, delay] : cases) EXPECT_EQ(chooseDelay(roundTrip), delay) << roundTrip;
}

TEST(OnlineSession, ADifferentBuildIsRefusedOnBothSidesWithTheSameWords) {
  Match m("b2");
  m.run(200, 100);
  ASSERT_EQ(m.host.session->phase(), Session::Phase::Ended);
  ASSERT_EQ(m.guest.session->phase(), Session::Phase::Ended);
  EXPECT_EQ(m.host.session->endMessage(), m.guest.session->endMessage());
  EXPECT_EQ(m.host.session->endMessage(),
            "online play refused: the host runs build b1 (simulation s1) and the guest build b2 "
            "(simulation s1); both need the same version");
  EXPECT_TRUE(m.host.delivered.empty());
}

TEST(OnlineSession, StateHashesThatDifferStopBothSidesWithTheSameWords) {
  Match m;
  m.guest.hashBias = 1;
  m.run(20000, 5000);
  ASSERT_EQ(m.host.session->phase(), Session::Phase::Ended);
  ASSERT_EQ(m.guest.session->phase(), Session::Phase::Ended);
  EXPECT_EQ(m.host.session->endMessage(), m.guest.session->endMessage());
  EXPECT_NE(m.host.session->endMessage().find("went apart by step 600"), std::string::npos)
      << m.host.session->endMessage();
  EXPECT_LT(m.host.delivered.size(), 600u + 2 * kMaxDelay);
}

// The guest reaches the last step first and says goodbye: the host, still
// behind, plays on to the same last step with what the guest sent before,
// also when the goodbye overtakes that input on the way. The goodbyes carry
// each side's last state: equal, the end is quiet; apart (between two
// periodic hashes), both sides are told in the same words.
TEST(OnlineSession, BothFinishingAtTheSameStepCompareTheirLastStates) {
  struct Case {
    const char* name;
    uint64_t guestFinalBias;
    const char* end;
  };
  const Case cases[] = {
      {"the same last state", 0, ""},
      {"last states apart", 2,
       "online play stopped: the two games went apart by step 900 (host 00000000000003e8, guest "
       "00000000000003ea); both keep their replays"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m;
    m.relay.holdPumps = 20;
    script(m, 900);
    m.run(20000, 898, 896);
    m.run(1, 898, 900);  // the guest's last steps, their input in one batch
    ASSERT_EQ(m.guest.delivered.size(), 900u);
    m.guest.session->poll();  // that batch goes out, then the goodbye
    m.relay.swapEvery = 1;    // which the relay swaps ahead of it
    m.guest.session->finish(900, 1000 + c.guestFinalBias, kDone);
    m.run(200, 900);
    EXPECT_EQ(m.host.delivered.size(), 900u);
    EXPECT_EQ(m.host.session->phase(), Session::Phase::Playing) << m.host.session->endMessage();
    m.host.session->finish(900, 1000, kDone);
    m.run(200, 900);
    EXPECT_TRUE(m.host.session->closedDown());
    EXPECT_TRUE(m.guest.session->closedDown());
    EXPECT_EQ(m.host.session->endMessage(), c.end);
    EXPECT_EQ(m.guest.session->endMessage(), c.end);
  }
}

// Only two runs that both reached their end after one step have last states
// to compare: a side that left, or one that stopped elsewhere, says nothing
// of a desync.
TEST(OnlineSession, GoodbyesAtDifferentStepsOrFromAPlayerWhoLeftAreNoDesync) {
  struct Case {
    const char* name;
    uint64_t guestLast;
    const char* guestWhy;
    const char* hostEnd;
  };
  const Case cases[] = {
      {"the guest stops earlier", 700, kDone,
       "online play ended: the other player's game reached its end at step 700"},
      {"the guest quits at the host's last step", 900, "quit", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m;
    m.run(20000, 900, c.guestLast);
    ASSERT_EQ(m.guest.delivered.size(), c.guestLast);
    m.guest.session->finish(c.guestLast, 1, c.guestWhy);
    m.run(200, 900);
    if (m.host.session->phase() == Session::Phase::Playing) m.host.session->finish(900, 2, kDone);
    m.run(200, 900);
    EXPECT_EQ(m.host.session->endMessage(), c.hostEnd);
    EXPECT_EQ(m.guest.session->endMessage(), "");
  }
}

TEST(OnlineSession, APeerThatLeavesEndsTheOtherSideOnceItsInputRunsOut) {
  Match m;
  m.run(3000, 2000);
  const size_t before = m.host.delivered.size();
  m.guest.session->leave();
  m.run(200, 100000);
  EXPECT_EQ(m.host.session->phase(), Session::Phase::Ended);
  EXPECT_EQ(m.host.session->endMessage(), "online play stopped: the other player left");
  // What the guest had sent still ran.
  EXPECT_GE(m.host.delivered.size(), before);
}

TEST(OnlineSession, TheRelaysRefusalAndAnUnreachableRelayAreOneLine) {
  {
    auto [mine, relay] = eng::makeLinkPair();
    Session s(std::move(mine), {Role::Guest, "ws://x/", "ZZZZZZ", "b", "s", 0, "", nullptr});
    s.poll();
    relay->send("error no room ZZZZZZ (mistyped, or it has closed)");
    s.poll();
    EXPECT_EQ(s.endMessage(), "the relay refused: no room ZZZZZZ (mistyped, or it has closed)");
  }
  {
    auto [mine, relay] = eng::makeLinkPair();
    relay->close();
    Session s(std::move(mine), {Role::Host, "ws://127.0.0.1:9/", "", "b", "s", 0, "", nullptr});
    s.poll();
    EXPECT_EQ(s.phase(), Session::Phase::Ended);
    EXPECT_EQ(s.endMessage().rfind("cannot reach the relay at ws://127.0.0.1:9/: ", 0), 0u)
        << s.endMessage();
  }
}

// The host against a raw peer that greets properly, answers the pings, then
// sends one bad message.
TEST(OnlineSession, AHostilePeersLinesGetAClearMessageAndNeverACrash) {
  const std::pair<std::string, std::string> cases[] = {
      {"bogus 1 2", "a line this game does not know: 'bogus'"},
      {"s x", "a step without its number"},
      {"s 10 k999+", "an input event that does not read: 'k999+'"},
      {"s 10 tq1:2:3", "an input event that does not read: 'tq1:2:3'"},
      {"s 10 tb1:nan:3", "an input event that does not read: 'tb1:nan:3'"},
      {"s 10 tb1:2:3:4", "an input event that does not read: 'tb1:2:3:4'"},
      {"s 1", "input for step 1 out of turn"},
      {"s 99999999", "input for step 99999999 out of turn"},
      {"e 10 18446744073709551615", "a heartbeat without its steps"},
      {"s 10\ns 10", "input for step 10 twice"},
      {"h 600 zz", "a state hash that does not read"},
      {"h 7 0000000000000001", "a state hash for step 7 out of turn"},
      {"start 1 2", "a start it may not send"},
      {"pong 9", "an answer it was not asked for"},
      {"hello 2 b s", "a second greeting"},
      {"bye 10 done", "a goodbye without its step and state hash"},
      {"bye 10 0000000000000001 done\nbye 11 0000000000000001 done", "a second goodbye"},
      {std::string("s 10 \x01\xff"), "characters that are not plain text"},
  };
  for (const auto& [bad, expected] : cases) {
    SCOPED_TRACE(bad.substr(0, 30));
    auto [mine, relay] = eng::makeLinkPair();
    Session host(std::move(mine), {Role::Host, "ws://x/", "", "b", "s", 5, "", nullptr});
    host.poll();
    std::string m;
    ASSERT_TRUE(relay->receive(m));
    EXPECT_EQ(m, "host");
    relay->send("room ACDEFG");
    relay->send("peer");
    relay->send("hello " + std::to_string(kProtocolVersion) + " b s");
    for (int i = 0; i < 50 && host.phase() != Session::Phase::Playing; ++i) {
      host.poll();
      while (relay->receive(m))
        if (m.starts_with("ping ")) relay->send("pong " + m.substr(5));
    }
    ASSERT_EQ(host.phase(), Session::Phase::Playing);
    relay->send(bad);
    host.poll();
    EXPECT_EQ(host.phase(), Session::Phase::Ended);
    EXPECT_NE(host.endMessage().find(expected), std::string::npos) << host.endMessage();
    EXPECT_EQ(host.endMessage().rfind("online play stopped: the other player's game sent ", 0), 0u);
  }
}

}  // namespace
}  // namespace zorvane::online
