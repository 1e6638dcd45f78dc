/*
 * Carries one player's WebSocket from the accepted socket to its end, with one template for the
 * plain and the TLS stream. Incoming messages go one at a time to the Relay, which the stage
 * steers: a hello in the lobby, forwarding once paired. Outgoing ones queue in out_ and are
 * written singly. Each pending operation holds a shared_ptr to the connection, so it lives until
 * its last callback has run. Nothing here is locked, so all of it must run on the one thread that
 * runs the io_context.
 */
#include "connection.h"

#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/core/detect_ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <type_traits>
#include <vector>

#include "relay.h"
#include "token_bucket.h"

namespace zorvane::relay {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {
constexpr std::size_t kSpareBuffers = 16;
constexpr std::size_t kMaxReason = 120;  // a close reason has room for 123 bytes
// A connection silent this long is pinged, and dropped if the ping goes
// unanswered as long again: how a vanished peer is found.
constexpr double kPingAfterSeconds = 10;
// The answer a secure relay gives a client that did not start TLS: a
// WebSocket client shows the body as the reason it was refused.
constexpr std::string_view kPlainRefused =
    "HTTP/1.1 426 Upgrade Required\r\n"
    "Content-Type: text/plain\r\n"
    "Content-Length: 49\r\n"
    "Connection: close\r\n"
    "\r\n"
    "this relay takes only secure addresses (wss://)\r\n";

// Turns fractional seconds into the clock's whole ticks, so 0.5 becomes half a second rather than
// 0.
std::chrono::steady_clock::duration seconds(double s) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(s));
}

using PlainSocket = websocket::stream<beast::tcp_stream>;
using SecureSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

template <class Socket>
class StreamConnection final : public Connection {
  // Chooses which constructor exists and, in start, whether TLS detection comes before the
  // WebSocket handshake.
  static constexpr bool kSecure = std::is_same_v<Socket, SecureSocket>;

 public:
  StreamConnection(Relay& relay, asio::ip::tcp::socket socket) requires(!kSecure)
      : relay_(relay),
        ws_(std::move(socket)),
        heldTimer_(ws_.get_executor()),
        bucket_(makeBucket()) {
    relay_.counted(+1);
  }
  StreamConnection(Relay& relay, asio::ip::tcp::socket socket,
                   asio::ssl::context& tls) requires kSecure
      : relay_(relay),
        ws_(beast::tcp_stream(std::move(socket)), tls),
        heldTimer_(ws_.get_executor()),
        bucket_(makeBucket()) {
    relay_.counted(+1);
  }
  // Balances the +1 of either constructor. A closed connection thus still counts until its last
  // callback lets go of it.
  ~StreamConnection() override { relay_.counted(-1); }

  void start() override {
    boost::system::error_code ignored;
    // Sends small messages at once instead of letting TCP gather them; a failure here only costs
    // delay, so it is ignored.
    beast::get_lowest_layer(ws_).socket().set_option(asio::ip::tcp::no_delay(true), ignored);
    if constexpr (kSecure) {
      detectTls();
    } else {
      accept();
    }
  }
  void deliver(std::string_view payload, bool binary) override;
  void say(std::string_view text) override;
  void refuse(std::string_view why) override;
  void closeWith(std::string_view why, bool policy = false) override;
  void abort() override;

 private:
  struct Message {
    std::string data;
    bool binary = false;
    Clock::time_point due;
  };

  // Runs while the members are being initialised and reads relay_, so relay_ must stay declared
  // before bucket_.
  TokenBucket makeBucket() const {
    const auto& limits = relay_.options().limits;
    return TokenBucket(limits.messagesPerSecond, limits.burstMessages, Clock::now());
  }
  // Works only once a shared_ptr owns the object, so start and whatever else begins an operation
  // must not be called from a constructor.
  std::shared_ptr<StreamConnection> self() {
    return std::static_pointer_cast<StreamConnection>(shared_from_this());
  }

  void detectTls() requires kSecure;
  void refusePlain() requires kSecure;
  void drainThenFinish() requires kSecure;
  void accept();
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
  Socket ws_;
  // Holds one message at a time; on a secure connection, the first bytes of the TLS handshake
  // before that.
  beast::flat_buffer in_;
  std::deque<Message> out_;   // to write, in order
  std::deque<Message> held_;  // held back by the test option, by due time
  // Strings already written, kept for their capacity so that push need not allocate for each
  // message.
  std::vector<std::string> spare_;
  asio::steady_timer heldTimer_;
  TokenBucket bucket_;
  // True while an async_write is under way; its data is then out_.front(), which must stay in
  // place.
  bool writing_ = false;
  // A close is wanted, but waits until out_ is empty.
  bool closeQueued_ = false;
  websocket::close_reason closeReason_;
};

// A secure connection's first bytes say whether it starts TLS; the TLS
// handshake then takes them, and the hello timeout bounds both.
template <class Socket>
void StreamConnection<Socket>::detectTls() requires kSecure {
  beast::get_lowest_layer(ws_).expires_after(seconds(relay_.options().limits.helloSeconds));
  beast::async_detect_ssl(beast::get_lowest_layer(ws_), in_,
                          [self = self()](beast::error_code ec, bool tls) {
                            if (ec) return self->finish("no TLS handshake: " + ec.message());
                            // The sweep or a stop may have aborted the connection while this
                            // callback was on its way.
                            if (self->stage != Stage::Handshake) return;
                            if (!tls) return self->refusePlain();
                            self->ws_.next_layer().async_handshake(
                                asio::ssl::stream_base::server, self->in_.data(),
                                [self](beast::error_code ec, std::size_t) {
                                  if (ec) return self->finish("no TLS handshake: " + ec.message());
                                  if (self->stage != Stage::Handshake) return;
                                  // Left in the buffer, the handshake's bytes would stand in front
                                  // of the first message, as read appends to in_.
                                  self->in_.consume(self->in_.size());
                                  // From here the WebSocket stream's own timeouts take over; the
                                  // old deadline would cut off a running game.
                                  beast::get_lowest_layer(self->ws_).expires_never();
                                  self->accept();
                                });
                          });
}

// A plain client on the secure port is told so in HTTP, then let go once it
// has read the answer (closing with its request unread would reset the
// connection before the answer arrives).
template <class Socket>
void StreamConnection<Socket>::refusePlain() requires kSecure {
  asio::async_write(beast::get_lowest_layer(ws_), asio::buffer(kPlainRefused),
                    [self = self()](beast::error_code ec, std::size_t) {
                      if (ec) return self->finish("a plain client asked a secure relay");
                      boost::system::error_code ignored;
                      // Ends only the sending side: the client sees the answer is complete, while
                      // its request can still be read.
                      beast::get_lowest_layer(self->ws_).socket().shutdown(
                          asio::ip::tcp::socket::shutdown_send, ignored);
                      self->drainThenFinish();
                    });
}

template <class Socket>
void StreamConnection<Socket>::drainThenFinish() requires kSecure {
  // Throws away what came in and reads again until the client closes or the deadline set in
  // detectTls passes. Emptying the buffer first keeps it from growing with each round.
  in_.consume(in_.size());
  beast::get_lowest_layer(ws_).async_read_some(
      in_.prepare(512), [self = self()](beast::error_code ec, std::size_t) {
        if (ec) return self->finish("a plain client asked a secure relay");
        self->drainThenFinish();
      });
}

template <class Socket>
void StreamConnection<Socket>::accept() {
  const auto& limits = relay_.options().limits;
  // Dead peers are found by pings when a connection falls silent.
  websocket::stream_base::timeout timeout;
  timeout.handshake_timeout = seconds(limits.helloSeconds);
  // Beast pings after half the idle timeout without traffic: 20 s here means a ping at 10 s and a
  // drop at 20 s.
  timeout.idle_timeout = seconds(2 * kPingAfterSeconds);
  timeout.keep_alive_pings = true;
  ws_.set_option(timeout);
  // A longer message fails the read, which ends the connection through finish.
  ws_.read_message_max(limits.maxMessageBytes);
  auto done = [self = self()](beast::error_code ec) {
    if (ec) return self->finish("no WebSocket handshake: " + ec.message());
    if (self->stage != Stage::Handshake) return;
    self->stage = Stage::Lobby;
    self->read();
  };
  ws_.async_accept(done);
}

template <class Socket>
void StreamConnection<Socket>::read() {
  // Only onRead starts the next read, so no two are ever under way and in_ belongs to one message.
  ws_.async_read(in_, [self = self()](beast::error_code ec, std::size_t) { self->onRead(ec); });
}
template <class Socket>
void StreamConnection<Socket>::onRead(beast::error_code ec) {
  if (ec) {
    const bool closed = ec == websocket::error::closed;
    return finish(closed ? "a player left" : ec.message());
  }
  const auto data = in_.data();
  // A view into in_, good only until the consume below; whoever keeps the text must copy it, as
  // push does.
  const std::string_view text(static_cast<const char*>(data.data()), data.size());
  switch (stage) {
    case Stage::Lobby:
      if (ws_.got_binary()) {
        refuse("say \"host\" or \"join CODE\" first");
      } else {
        relay_.hello(shared_from_this(), text);
      }
      break;
    case Stage::Waiting:
      // left closes the room but skips this connection, which the refusal then tells why and
      // closes.
      relay_.left(*this, "the host spoke before a peer came");
      refuse("wait for \"peer\" before sending");
      break;
    case Stage::Paired:
      // Only messages of a paired connection use up the rate limit.
      if (!bucket_.take(Clock::now())) {
        relay_.left(*this, "too many messages");
        closeWith("too many messages", true);
      } else {
        relay_.forward(*this, text, ws_.got_binary());
      }
      break;
    default:
      break;  // closing: what still comes in is dropped
  }
  in_.consume(in_.size());
  // Reading goes on while Closing, so that the other end's close is noticed: the read then fails
  // and finish closes the socket.
  if (stage != Stage::Done) read();
}

// Copies the payload into a reused string if there is one. `due` matters only in held_; for
// messages put straight into out_ it is left at its default.
template <class Socket>
void StreamConnection<Socket>::push(std::deque<Message>& queue, std::string_view payload,
                                    bool binary, Clock::time_point due) {
  std::string buffer;
  if (!spare_.empty()) {
    buffer = std::move(spare_.back());
    spare_.pop_back();
  }
  buffer.assign(payload);
  queue.push_back(Message{std::move(buffer), binary, due});
}

template <class Socket>
void StreamConnection<Socket>::say(std::string_view text) {
  push(out_, text, false, {});
  write();
}

template <class Socket>
void StreamConnection<Socket>::deliver(std::string_view payload, bool binary) {
  if (stage != Stage::Paired) return;
  // Counts the message being written as well as those held back. With a limit of 100, a message
  // that finds 100 waiting ends this connection, and left tells the other player.
  if (out_.size() + held_.size() >= relay_.options().limits.maxQueuedMessages) {
    relay_.left(*this, "a player could not keep up");
    return abort();
  }
  if (relay_.options().trouble.any()) return hold(payload, binary);
  push(out_, payload, binary, {});
  write();
}

template <class Socket>
void StreamConnection<Socket>::hold(std::string_view payload, bool binary) {
  const auto& trouble = relay_.options().trouble;
  std::uniform_real_distribution<double> jitter(-trouble.jitterMs, trouble.jitterMs);
  // With a delay of 100 ms and a jitter of 20, a message falls due 80 to 120 ms from now.
  auto due = Clock::now() + seconds((trouble.delayMs + jitter(relay_.random())) / 1000);
  // Never earlier than the message before it, so held_ stays sorted by due time and the timer need
  // only watch the front. If the last is due in 120 ms and this one drew 90, it gets 120.
  if (!held_.empty()) due = std::max(due, held_.back().due);
  push(held_, payload, binary, due);
  std::uniform_real_distribution<double> roll(0, 100);
  // The roll is from 0 up to 100, so 5 swaps about one message in twenty and 0 none. Only the
  // contents trade places; the due times stay in order.
  if (held_.size() >= 2 && roll(relay_.random()) < trouble.reorderPercent) {
    auto& last = held_[held_.size() - 1];
    auto& before = held_[held_.size() - 2];
    std::swap(last.data, before.data);
    std::swap(last.binary, before.binary);
  }
  // With more than one held, a wait is already running and arms itself again for the rest.
  if (held_.size() == 1) waitForHeld();
}

template <class Socket>
void StreamConnection<Socket>::waitForHeld() {
  heldTimer_.expires_at(held_.front().due);
  heldTimer_.async_wait([self = self()](beast::error_code ec) {
    // closeWith and abort cancel the timer, which arrives here as an error.
    if (ec || self->stage == Stage::Done) return;
    const auto now = Clock::now();
    // Several can be due at once, as a clamped message shares the due time of the one before.
    while (!self->held_.empty() && self->held_.front().due <= now) {
      self->out_.push_back(std::move(self->held_.front()));
      self->held_.pop_front();
    }
    self->write();
    if (!self->held_.empty()) self->waitForHeld();
  });
}

// Starts the next write if none is under way, and each finished write calls it again until out_ is
// empty. Only then does a queued close go out, so it cannot overtake a message.
template <class Socket>
void StreamConnection<Socket>::write() {
  if (writing_ || stage == Stage::Done) return;
  if (out_.empty()) {
    if (closeQueued_) {
      // Cleared so that a later call with nothing to send does not start the close again.
      closeQueued_ = false;
      ws_.async_close(closeReason_, [self = self()](beast::error_code) {});
    }
    return;
  }
  writing_ = true;
  ws_.binary(out_.front().binary);
  // The buffer is only borrowed: the string must live until the callback. Pushing onto the back of
  // a deque leaves its front element where it is.
  ws_.async_write(asio::buffer(out_.front().data),
                  [self = self()](beast::error_code ec, std::size_t) {
                    self->writing_ = false;
                    if (ec) return self->finish(ec.message());
                    self->release();
                    self->write();
                  });
}

template <class Socket>
void StreamConnection<Socket>::release() {
  // Past kSpareBuffers the string is freed with its message, which bounds the memory kept after a
  // burst.
  if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(out_.front().data));
  out_.pop_front();
}

template <class Socket>
void StreamConnection<Socket>::refuse(std::string_view why) {
  // Before the WebSocket handshake is done there is no channel for an error text, so the
  // connection just ends.
  if (stage == Stage::Done || stage == Stage::Handshake) return abort();
  push(out_, std::string("error ").append(why), false, {});
  closeWith(why, true);
}

template <class Socket>
void StreamConnection<Socket>::closeWith(std::string_view why, bool policy) {
  if (stage == Stage::Done || closeQueued_) return;
  if (stage == Stage::Handshake) return abort();
  // From now on deliver drops new messages and onRead ignores incoming ones.
  stage = Stage::Closing;
  // What the test option still holds back goes out before the close.
  heldTimer_.cancel();
  while (!held_.empty()) {
    out_.push_back(std::move(held_.front()));
    held_.pop_front();
  }
  closeQueued_ = true;
  closeReason_ = websocket::close_reason(
      policy ? websocket::close_code::policy_error : websocket::close_code::normal, [&] {
        // Cuts by bytes: of a 200-byte reason the first 120 are sent.
        const auto cut = why.substr(0, kMaxReason);
        return beast::string_view(cut.data(), cut.size());
      }());
  write();
}

template <class Socket>
void StreamConnection<Socket>::abort() {
  // Set before the socket closes: the pending operations then fail, and their callbacks find Done
  // and stop. The relay is not told, so a caller whose room must end calls left first.
  stage = Stage::Done;
  heldTimer_.cancel();
  boost::system::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

// The common end for failed operations. Several may fail for one cause, but only the first gets
// past the Done check and reports to the relay.
template <class Socket>
void StreamConnection<Socket>::finish(std::string_view why) {
  if (stage == Stage::Done) return;
  relay_.left(*this, why);
  abort();
}

}  // namespace

// The result must be held and then started by the caller; nothing is read before start.
std::shared_ptr<Connection> makeConnection(Relay& relay, asio::ip::tcp::socket socket,
                                           asio::ssl::context* tls) {
  if (tls) return std::make_shared<StreamConnection<SecureSocket>>(relay, std::move(socket), *tls);
  return std::make_shared<StreamConnection<PlainSocket>>(relay, std::move(socket));
}

}  // namespace zorvane::relay
