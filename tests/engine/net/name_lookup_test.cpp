// The desktop link's host-name lookup as a caller sees it: the answer the
// lookup gives is where the link goes (or why it cannot), and a link
// destroyed while its lookup stalls goes away without waiting for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/net/link.h"
#include "link_polling.h"

namespace {

using eng::Link;
using eng::NameAnswer;
using zorvane::testing::pollUntil;

TEST(LinkLookup, TheLookupsAnswerIsWhereTheLinkGoesOrWhyItCannot) {
  const std::string port = std::to_string(zorvane::testing::closedPort());
  struct Case {
    const char* what;
    std::function<NameAnswer()> answer;
    std::string reason;
  };
  const Case cases[] = {
      {"an address",
       [] {
         return NameAnswer{{"127.0.0.1"}, ""};
       },
       "cannot reach the relay at relay.test:" + port + ": Connection refused"},
      {"the lookup's own error",
       [] {
         return NameAnswer{{}, "no such name"};
       },
       "cannot find the relay relay.test: no such name"},
      {"nothing that reads as an address",
       [] {
         return NameAnswer{{"relay.test"}, ""};
       },
       "cannot find the relay relay.test: the name has no address"},
      {"a lookup that throws",
       []() -> NameAnswer { throw std::runtime_error("the resolver broke"); },
       "cannot find the relay relay.test: the resolver broke"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> asked;  // written on the lookup's thread, read once it answered
    auto link = eng::openLink(
        "ws://relay.test:" + port + "/",
        {.extraCaFile = "", .lookUp = [&](const std::string& host, const std::string& p) {
           asked = {host, p};
           return c.answer();
         }});
    ASSERT_TRUE(pollUntil({link.get()}, [&] { return link->state() == Link::State::Closed; }));
    EXPECT_EQ(link->closeReason(), c.reason);
    EXPECT_EQ(asked, (std::vector<std::string>{"relay.test", port}));
  }
}

TEST(LinkLookup, DestroyingALinkDoesNotWaitForItsStalledLookup) {
  std::promise<void> started, release, returned;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> lookupReturned{false};
  auto link = eng::openLink(
      "ws://stalls.test:8787/",
      {.extraCaFile = "", .lookUp = [&, released](const std::string&, const std::string&) {
         started.set_value();
         // Held until the test lets go; the bound only turns a destructor
         // that waits for the lookup into a failure instead of a hang.
         released.wait_for(std::chrono::seconds(20));
         lookupReturned = true;
         returned.set_value();
         return NameAnswer{{"127.0.0.1"}, ""};
       }});
  started.get_future().wait();
  link->poll();
  EXPECT_EQ(link->state(), Link::State::Connecting);
  link.reset();
  EXPECT_FALSE(lookupReturned) << "the link waited for its lookup to finish";
  release.set_value();
  returned.get_future().wait();  // the lookup then ends on its own, touching no link
}

}  // namespace
