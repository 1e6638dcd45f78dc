/*
 * Pairs connections into rooms and passes messages between the two seats. A new connection waits
 * in lobby_ until its hello makes it a host in seat 0 of a new room or a joiner in seat 1 of an
 * existing one. Rooms end through closeRoom, when a connection reports left or the sweep finds a
 * timeout, or all at once in stop. lobby_ and rooms_ are shared without locks, so every call must
 * come on the io_context's thread.
 */
#include "relay.h"

#include <algorithm>
#include <iomanip>

#include "connection.h"
#include "room_code.h"

namespace zorvane::relay {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
std::chrono::duration<double> since(Relay::Clock::time_point then, Relay::Clock::time_point now) {
  return now - then;
}

// Often enough to honour the shortest timeout to within half of it.
std::chrono::milliseconds sweepInterval(const Limits& l) {
  // In milliseconds, half the shortest timeout: 0.5 s gives 250, while anything from 2 s up gives
  // 1000. The floor of 10 keeps a tiny timeout from spinning the timer.
  const double shortest = std::min({l.idleSeconds, l.waitingSeconds, l.helloSeconds, 2.0});
  return std::chrono::milliseconds(std::max(10, static_cast<int>(shortest * 500)));
}
}  // namespace

Relay::Relay(asio::io_context& io, const RelayOptions& options, std::ostream& log,
             asio::ssl::context* tls)
    : io_(io),
      options_(options),
      log_(log),
      tls_(tls),
      acceptor_(io, tcp::endpoint(asio::ip::make_address(options.address), options.port)),
      sweeper_(io),
      random_(options.trouble.any() ? options.trouble.seed : std::random_device{}()) {
  accept();
  sweep();
}

Relay::~Relay() {
  stop();
}

std::uint16_t Relay::port() const {
  // Asks the socket, so it gives the real port even if the options said 0.
  return acceptor_.local_endpoint().port();
}

void Relay::stop() {
  // Both the signal handler and the destructor come here, so a second call must do nothing.
  if (stopped_) return;
  stopped_ = true;
  boost::system::error_code ignored;
  acceptor_.close(ignored);
  sweeper_.cancel();
  // abort does not call back into the relay, so neither map changes while it is being walked.
  for (auto& [who, connection] : lobby_) connection->abort();
  lobby_.clear();
  for (auto& [code, room] : rooms_) {
    for (auto& seat : room.seats)
      if (seat) seat->abort();
  }
  rooms_.clear();
}

void Relay::accept() {
  acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
    if (stopped_) return;
    if (ec) {
      accepting_ = false;  // out of descriptors, say: the sweep tries again
      return;
    }
    // Two connections per room and 64 to spare: with 100 rooms allowed, the 265th is closed at
    // once.
    if (connections_ >= 2 * options_.limits.maxRooms + 64) {
      boost::system::error_code ignored;
      socket.close(ignored);
    } else {
      auto connection = makeConnection(*this, std::move(socket), tls_);
      // Entered before start, so the hello timeout also covers a client stuck in its handshake.
      lobby_.emplace(connection.get(), connection);
      connection->start();
    }
    accept();
  });
  accepting_ = true;
}

void Relay::sweep() {
  sweeper_.expires_after(sweepInterval(options_.limits));
  sweeper_.async_wait([this](boost::system::error_code ec) {
    if (ec || stopped_) return;
    expire(Clock::now());
    if (!accepting_) accept();
    sweep();
  });
}

void Relay::expire(Clock::time_point now) {
  const auto& limits = options_.limits;
  for (auto it = lobby_.begin(); it != lobby_.end();) {
    auto& connection = it->second;
    if (since(connection->since, now).count() > limits.helloSeconds) {
      // Keeps the connection alive once its lobby entry, perhaps the last owner, is erased.
      auto late = connection;
      it = lobby_.erase(it);
      late->refuse("no room was asked for in time");
    } else {
      ++it;
    }
  }
  // Gathered first, because closeRoom erases from rooms_ and would upset the loop over it.
  std::vector<Room*> expired;
  for (auto& [code, room] : rooms_) {
    const bool waitedTooLong =
        !room.full() && since(room.opened, now).count() > limits.waitingSeconds;
    const bool silent = room.full() && since(room.lastActivity, now).count() > limits.idleSeconds;
    if (waitedTooLong || silent) expired.push_back(&room);
  }
  for (Room* room : expired) {
    const bool full = room->full();
    closeRoom(*room, full ? "idle" : "no second player",
              full ? "the room was idle too long" : "no one joined in time", nullptr);
  }
}

void Relay::hello(const std::shared_ptr<Connection>& who, std::string_view text) {
  // Whatever the text says, the connection leaves the lobby and its hello timeout ends.
  lobby_.erase(who.get());
  if (text == "host") return host(who);
  if (text.starts_with("join ")) return join(who, text.substr(5));
  who->refuse("say \"host\" or \"join CODE\" first");
}

void Relay::host(const std::shared_ptr<Connection>& who) {
  if (rooms_.size() >= options_.limits.maxRooms)
    return who->refuse("the relay is full; try again later");
  std::string code;
  do {
    code = makeRoomCode(random_);
  } while (rooms_.contains(code));
  const auto now = Clock::now();
  Room& room = rooms_[code];
  room.code = code;
  room.seats[0] = who;
  room.opened = room.lastActivity = now;
  who->stage = Connection::Stage::Waiting;
  who->roomCode = code;
  who->seat = 0;
  who->say("room " + code);
}

void Relay::join(const std::shared_ptr<Connection>& who, std::string_view typed) {
  const std::string code = normaliseRoomCode(typed);
  if (code.empty()) return who->refuse("a room code is six letters");
  auto it = rooms_.find(code);
  if (it == rooms_.end()) return who->refuse("no room " + code + " (mistyped, or it has closed)");
  Room& room = it->second;
  if (room.full()) return who->refuse("room " + code + " is full");
  room.seats[1] = who;
  room.lastActivity = Clock::now();
  who->roomCode = code;
  who->seat = 1;
  // No message can come between the two seats' changes, as one thread runs everything; deliver
  // would drop one sent to a seat not yet Paired.
  for (auto& seat : room.seats) {
    seat->stage = Connection::Stage::Paired;
    seat->say("peer");
  }
}

void Relay::forward(Connection& from, std::string_view payload, bool binary) {
  auto it = rooms_.find(from.roomCode);
  // Ignores a connection that no longer holds its seat, for instance after its room has closed.
  if (it == rooms_.end() || it->second.seats[from.seat].get() != &from) return;
  Room& room = it->second;
  ++room.messages;
  room.lastActivity = Clock::now();
  // Must stay the last use of `room`: a receiver too far behind calls left from here, which erases
  // it. 1 - seat turns 0 into 1 and 1 into 0.
  room.seats[1 - from.seat]->deliver(payload, binary);
}

void Relay::left(Connection& who, std::string_view why) {
  if (lobby_.erase(&who)) return;
  auto it = rooms_.find(who.roomCode);
  if (who.seat < 0 || it == rooms_.end() || it->second.seats[who.seat].get() != &who) return;
  // Done must stay Done, or an ended connection would be written to again.
  if (who.stage != Connection::Stage::Done) who.stage = Connection::Stage::Closing;
  closeRoom(it->second, why, "the other player left", &who);
}

void Relay::closeRoom(Room& room, std::string_view why, std::string_view told,
                      const Connection* except) {
  const auto lasted = since(room.opened, Clock::now()).count();
  log_ << "room " << room.code << ": " << (room.full() ? 2 : 1)
       << (room.full() ? " players, " : " player, ") << room.messages << " messages, " << std::fixed
       << std::setprecision(1) << lasted << " s, closed: " << why << std::endl;
  // A copy, since room.code is destroyed by the very erase that uses it as the key.
  const std::string code = room.code;
  for (auto& seat : room.seats)
    if (seat && seat.get() != except) seat->closeWith(told);
  rooms_.erase(code);
}

}  // namespace zorvane::relay
