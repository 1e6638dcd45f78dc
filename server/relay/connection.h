// connection.h: one player's WebSocket on the relay, plain (ws://) or over
// TLS (wss://). Each reads messages one at a time, writes what the other
// seat sends in order from a bounded queue whose buffers are reused, and
// keeps its own rate limit; the two kinds differ only in how they start.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace zorvane::relay {

class Relay;

// What the relay's rooms see of a connection.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Stage { Handshake, Lobby, Waiting, Paired, Closing, Done };

  virtual ~Connection() = default;
  virtual void start() = 0;

  // Queues a message from the other seat; a receiver too far behind is
  // dropped.
  virtual void deliver(std::string_view payload, bool binary) = 0;
  // Queues a text of the relay's own ("room CODE", "peer").
  virtual void say(std::string_view text) = 0;
  // Says "error <why>" and closes.
  virtual void refuse(std::string_view why) = 0;
  // Closes after what is queued is written, with `why` as the close reason.
  virtual void closeWith(std::string_view why, bool policy = false) = 0;
  // Ends at once, without a closing handshake.
  virtual void abort() = 0;

  Stage stage = Stage::Handshake;
  std::string roomCode;
  int seat = -1;
  Clock::time_point since = Clock::now();  // of the current stage
};

// A plain connection, or with `tls` one that takes TLS first.
std::shared_ptr<Connection> makeConnection(Relay& relay, boost::asio::ip::tcp::socket socket,
                                           boost::asio::ssl::context* tls);

}  // namespace zorvane::relay
