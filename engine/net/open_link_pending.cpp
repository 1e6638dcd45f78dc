// open_link_pending.cpp: openLink() until the WebSocket back ends land: every
// address gives a Closed link that says this build cannot go online yet.
#include "engine/net/link.h"

namespace eng {
namespace {

class ClosedLink final : public Link {
 public:
  void poll() override {}
  State state() const override { return State::Closed; }
  bool send(std::string) override { return false; }
  bool receive(std::string&) override { return false; }
  void close() override {}
  const std::string& closeReason() const override {
    static const std::string reason = "this build cannot connect to a relay yet";
    return reason;
  }
};

}  // namespace

std::unique_ptr<Link> openLink(const std::string&) {
  return std::make_unique<ClosedLink>();
}

}  // namespace eng
