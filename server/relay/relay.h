// relay.h: the relay's rooms on one io_context (one thread). A connection
// asks for a room ("host") or a seat in one ("join CODE"); once both seats
// are taken every message of one side goes to the other, unchanged and in
// order, until either leaves. It keeps no game state.
//
// What the relay says, as text messages: "room CODE" to the host, "peer" to
// both when the room fills, "error <why>" before it closes a connection it
// refuses. When one side leaves, the other is closed with the reason "the
// other player left".
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <unordered_map>

#include "relay_options.h"

namespace zorvane::relay {

class Connection;

struct Room {
  std::string code;
  std::shared_ptr<Connection> seats[2];
  std::chrono::steady_clock::time_point opened, lastActivity;
  std::size_t messages = 0;
  bool full() const { return seats[0] && seats[1]; }
};

class Relay {
 public:
  using Clock = std::chrono::steady_clock;
  // Listens at once; port() says where (useful with port 0). Throws
  // boost::system::system_error when the address cannot be bound. With
  // `tls` (made by makeServerTls, outliving the relay) every connection
  // takes TLS first: the relay serves wss:// and only that.
  Relay(boost::asio::io_context& io, const RelayOptions& options, std::ostream& log,
        boost::asio::ssl::context* tls = nullptr);
  ~Relay();
  std::uint16_t port() const;
  // Stops accepting and closes every connection; run() then returns.
  void stop();

  std::size_t roomCount() const { return rooms_.size(); }
  std::size_t connectionCount() const { return connections_; }

  // Used by connections.
  const RelayOptions& options() const { return options_; }
  std::mt19937_64& random() { return random_; }
  void hello(const std::shared_ptr<Connection>& who, std::string_view text);
  void forward(Connection& from, std::string_view payload, bool binary);
  void left(Connection& who, std::string_view why);
  void counted(int delta) { connections_ += static_cast<std::size_t>(delta); }

 private:
  void accept();
  void sweep();
  void expire(Clock::time_point now);
  void host(const std::shared_ptr<Connection>& who);
  void join(const std::shared_ptr<Connection>& who, std::string_view typed);
  // Logs the room's line and closes its seats but `except`, telling them
  // `told`.
  void closeRoom(Room& room, std::string_view why, std::string_view told, const Connection* except);

  boost::asio::io_context& io_;
  RelayOptions options_;
  std::ostream& log_;
  boost::asio::ssl::context* tls_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer sweeper_;
  std::mt19937_64 random_;
  std::unordered_map<std::string, Room> rooms_;
  std::unordered_map<Connection*, std::shared_ptr<Connection>> lobby_;
  std::size_t connections_ = 0;
  bool stopped_ = false;
  bool accepting_ = false;
};

}  // namespace zorvane::relay
