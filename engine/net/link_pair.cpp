// link_pair.cpp: two links joined in memory, for tests of what runs on a
// link. Each side owns a queue the other appends to; closing either side
// closes both, and what was sent before the close can still be received.
#include <deque>

#include "engine/net/link.h"

namespace eng {
namespace {

struct Wire {
  std::deque<std::string> toSide[2];
  bool closed = false;
  int closedBy = -1;
};

class PairedLink final : public Link {
 public:
  PairedLink(std::shared_ptr<Wire> wire, int side) : wire_(std::move(wire)), side_(side) {}
  ~PairedLink() override { close(); }

  void poll() override {}
  State state() const override { return wire_->closed ? State::Closed : State::Open; }
  bool send(std::string message) override {
    if (wire_->closed || message.size() > kMaxMessageBytes) return false;
    wire_->toSide[1 - side_].push_back(std::move(message));
    return true;
  }
  bool receive(std::string& message) override {
    auto& queue = wire_->toSide[side_];
    if (queue.empty()) return false;
    message = std::move(queue.front());
    queue.pop_front();
    return true;
  }
  void close() override {
    if (wire_->closed) return;
    wire_->closed = true;
    wire_->closedBy = side_;
  }
  const std::string& closeReason() const override {
    static const std::string open, mine = "the link was closed",
                                   theirs = "the other side closed the link";
    if (!wire_->closed) return open;
    return wire_->closedBy == side_ ? mine : theirs;
  }

 private:
  std::shared_ptr<Wire> wire_;
  int side_;
};

}  // namespace

std::pair<std::unique_ptr<Link>, std::unique_ptr<Link>> makeLinkPair() {
  auto wire = std::make_shared<Wire>();
  return {std::make_unique<PairedLink>(wire, 0), std::make_unique<PairedLink>(wire, 1)};
}

}  // namespace eng
