// The in-memory link pair as the session code sees it: messages in order
// both ways, the relay's size limit, and a close on either side.
#include <gtest/gtest.h>

#include <vector>

#include "engine/net/link.h"

namespace {

using eng::Link;

std::vector<std::string> drain(Link& link) {
  std::vector<std::string> got;
  for (std::string m; link.receive(m);) got.push_back(m);
  return got;
}

TEST(LinkPair, CarriesMessagesBothWaysInOrder) {
  auto [a, b] = eng::makeLinkPair();
  EXPECT_EQ(a->state(), Link::State::Open);
  EXPECT_EQ(b->state(), Link::State::Open);
  EXPECT_EQ(a->closeReason(), "");
  for (const char* m : {"hello 1", "", "step 7 keys 3"}) ASSERT_TRUE(a->send(m));
  ASSERT_TRUE(b->send("hello 2"));
  EXPECT_EQ(drain(*a), (std::vector<std::string>{"hello 2"}));
  EXPECT_EQ(drain(*b), (std::vector<std::string>{"hello 1", "", "step 7 keys 3"}));
  EXPECT_TRUE(drain(*b).empty());  // taken once
}

TEST(LinkPair, RefusesMessagesLongerThanTheRelayTakes) {
  struct Case {
    std::size_t length;
    bool sent;
  };
  for (const Case c : {Case{eng::kMaxMessageBytes - 1, true}, Case{eng::kMaxMessageBytes, true},
                       Case{eng::kMaxMessageBytes + 1, false}, Case{1 << 20, false}}) {
    SCOPED_TRACE(c.length);
    auto [a, b] = eng::makeLinkPair();
    EXPECT_EQ(a->send(std::string(c.length, 'x')), c.sent);
    EXPECT_EQ(drain(*b).size(), c.sent ? 1u : 0u);
    EXPECT_EQ(a->state(), Link::State::Open);  // a refusal is not a failure of the link
  }
}

TEST(LinkPair, EitherSideClosingClosesBothAndKeepsWhatWasSent) {
  enum class End { CloseA, DestroyA };
  for (const End end : {End::CloseA, End::DestroyA}) {
    SCOPED_TRACE(static_cast<int>(end));
    auto [a, b] = eng::makeLinkPair();
    ASSERT_TRUE(a->send("last words"));
    ASSERT_TRUE(b->send("unheard"));
    if (end == End::CloseA)
      a->close();
    else
      a.reset();
    EXPECT_EQ(b->state(), Link::State::Closed);
    EXPECT_EQ(b->closeReason(), "the other side closed the link");
    EXPECT_FALSE(b->send("too late"));
    EXPECT_EQ(drain(*b), (std::vector<std::string>{"last words"}));
    if (a) {
      EXPECT_EQ(a->state(), Link::State::Closed);
      EXPECT_EQ(a->closeReason(), "the link was closed");
      a->close();  // a second close changes nothing
      EXPECT_EQ(a->closeReason(), "the link was closed");
    }
  }
}

}  // namespace
