// connection.h: one player's WebSocket on the relay. It reads messages one
// at a time, writes what the other seat sends in order from a bounded queue
// whose buffers are reused, and keeps its own rate limit.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "token_bucket.h"

namespace zorvane::relay {

class Relay;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Stage { Handshake, Lobby, Waiting, Paired, Closing, Done };

  Connection(Relay& relay, boost::asio::ip::tcp::socket socket);
  ~Connection();
  void start();

  // Queues a message from the other seat; a receiver too far behind is
  // dropped.
  void deliver(std::string_view payload, bool binary);
  // Queues a text of the relay's own ("room CODE", "peer").
  void say(std::string_view text);
  // Says "error <why>" and closes.
  void refuse(std::string_view why);
  // Closes after what is queued is written, with `why` as the close reason.
  void closeWith(std::string_view why, bool policy = false);
  // Ends at once, without a closing handshake.
  void abort();

  Stage stage = Stage::Handshake;
  std::string roomCode;
  int seat = -1;
  Clock::time_point since = Clock::now();  // of the current stage

 private:
  struct Message {
    std::string data;
    bool binary = false;
    Clock::time_point due;
  };
  void read();
  void onRead(boost::system::error_code ec);
  void push(std::deque<Message>& queue, std::string_view payload, bool binary,
            Clock::time_point due);
  void write();
  void release();
  void hold(std::string_view payload, bool binary);
  void waitForHeld();
  void finish(std::string_view why);

  Relay& relay_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer in_;
  std::deque<Message> out_;   // to write, in order
  std::deque<Message> held_;  // held back by the test option, by due time
  std::vector<std::string> spare_;
  boost::asio::steady_timer heldTimer_;
  TokenBucket bucket_;
  bool writing_ = false;
  bool closeQueued_ = false;
  boost::beast::websocket::close_reason closeReason_;
};

}  // namespace zorvane::relay
