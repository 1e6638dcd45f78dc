// link.h: one message connection to a relay, polled from the main thread.
//
// A Link carries whole text messages in order, both ways, to one WebSocket
// address ("ws://host:port/" or "wss://..."). Nothing blocks, and the
// link's state is touched only on the owner's thread (the desktop's
// host-name lookup runs apart and is only asked for its answer): the owner
// calls poll() once a frame (or a step), which moves bytes, and then reads
// what arrived. Back ends: the desktop
// one (Boost.Beast on an io_context polled in place), the browser one (the
// page's WebSocket) and an in-memory pair for tests. The engine knows
// nothing of what the messages mean.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// The longest message a link carries: the relay closes a sender that goes
// past it, so send() refuses a longer one instead.
inline constexpr std::size_t kMaxMessageBytes = 4096;

class Link {
 public:
  enum class State {
    Connecting,  // opening; send() queues until Open
    Open,        // messages flow
    Closed,      // finished or failed; closeReason() says why
  };

  virtual ~Link() = default;

  // Moves queued bytes without waiting: connects, writes, reads.
  virtual void poll() = 0;
  virtual State state() const = 0;
  // Queues one text message. False once the link is Closed or the message
  // is too long for the relay; the message is then dropped.
  virtual bool send(std::string message) = 0;
  // Takes the oldest received message into `message`; false when none.
  // Messages that arrived before the link closed can still be taken.
  virtual bool receive(std::string& message) = 0;
  // Closes from this side; state() is Closed afterwards.
  virtual void close() = 0;
  // After close(): what was sent and the closing handshake are still going
  // out (poll() moves them); a process that ends before would drop them.
  virtual bool stillClosing() const { return false; }
  // One line for the player: why the link closed ("" while it is not).
  virtual const std::string& closeReason() const = 0;
};

// What a host-name lookup found: the addresses as text ("127.0.0.1",
// "::1"), or why there are none.
struct NameAnswer {
  std::vector<std::string> addresses;
  std::string error;
};
using NameLookup = std::function<NameAnswer(const std::string& host, const std::string& port)>;

struct LinkOptions {
  // Desktop, wss://: a PEM file of certificate authorities to trust besides
  // the system's own (a private relay's, or a test's). The system's are
  // always trusted and the relay's name is always checked.
  std::string extraCaFile;
  // Desktop: how a host name becomes addresses. It runs on a short-lived
  // thread of its own that the link never waits for; empty means the
  // system's resolver. Tests pass one that stalls.
  NameLookup lookUp;
};

// Opens a link to `address` with the platform's back end. Never null: an
// address that cannot be used gives a link that is already Closed with the
// reason.
std::unique_ptr<Link> openLink(const std::string& address, const LinkOptions& options = {});

// Two links joined to each other in memory, for tests: what one sends the
// other receives on its next receive(), in order. Both start Open.
std::pair<std::unique_ptr<Link>, std::unique_ptr<Link>> makeLinkPair();

}  // namespace eng
