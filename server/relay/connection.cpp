#include "connection.h"

#include <boost/asio/write.hpp>
#include <boost/beast/websocket.hpp>

#include "relay.h"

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

std::chrono::steady_clock::duration seconds(double s) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(s));
}
}  // namespace

Connection::Connection(Relay& relay, asio::ip::tcp::socket socket)
    : relay_(relay),
      ws_(std::move(socket)),
      heldTimer_(ws_.get_executor()),
      bucket_(relay.options().limits.messagesPerSecond, relay.options().limits.burstMessages,
              Clock::now()) {
  relay_.counted(+1);
}

Connection::~Connection() {
  relay_.counted(-1);
}

void Connection::start() {
  const auto& limits = relay_.options().limits;
  boost::system::error_code ignored;
  beast::get_lowest_layer(ws_).socket().set_option(asio::ip::tcp::no_delay(true), ignored);
  // Dead peers are found by pings when a connection falls silent.
  websocket::stream_base::timeout timeout;
  timeout.handshake_timeout = seconds(limits.helloSeconds);
  timeout.idle_timeout = seconds(2 * kPingAfterSeconds);
  timeout.keep_alive_pings = true;
  ws_.set_option(timeout);
  ws_.read_message_max(limits.maxMessageBytes);
  ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->finish("no WebSocket handshake: " + ec.message());
    if (self->stage != Stage::Handshake) return;
    self->stage = Stage::Lobby;
    self->read();
  });
}

void Connection::read() {
  ws_.async_read(
      in_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
}

void Connection::onRead(beast::error_code ec) {
  if (ec) {
    const bool closed = ec == websocket::error::closed;
    return finish(closed ? "a player left" : ec.message());
  }
  const auto data = in_.data();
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
      relay_.left(*this, "the host spoke before a peer came");
      refuse("wait for \"peer\" before sending");
      break;
    case Stage::Paired:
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
  if (stage != Stage::Done) read();
}

void Connection::push(std::deque<Message>& queue, std::string_view payload, bool binary,
                      Clock::time_point due) {
  std::string buffer;
  if (!spare_.empty()) {
    buffer = std::move(spare_.back());
    spare_.pop_back();
  }
  buffer.assign(payload);
  queue.push_back(Message{std::move(buffer), binary, due});
}

void Connection::say(std::string_view text) {
  push(out_, text, false, {});
  write();
}

void Connection::deliver(std::string_view payload, bool binary) {
  if (stage != Stage::Paired) return;
  if (out_.size() + held_.size() >= relay_.options().limits.maxQueuedMessages) {
    relay_.left(*this, "a player could not keep up");
    return abort();
  }
  if (relay_.options().trouble.any()) return hold(payload, binary);
  push(out_, payload, binary, {});
  write();
}

void Connection::hold(std::string_view payload, bool binary) {
  const auto& trouble = relay_.options().trouble;
  std::uniform_real_distribution<double> jitter(-trouble.jitterMs, trouble.jitterMs);
  auto due = Clock::now() + seconds((trouble.delayMs + jitter(relay_.random())) / 1000);
  if (!held_.empty()) due = std::max(due, held_.back().due);
  push(held_, payload, binary, due);
  std::uniform_real_distribution<double> roll(0, 100);
  if (held_.size() >= 2 && roll(relay_.random()) < trouble.reorderPercent) {
    auto& last = held_[held_.size() - 1];
    auto& before = held_[held_.size() - 2];
    std::swap(last.data, before.data);
    std::swap(last.binary, before.binary);
  }
  if (held_.size() == 1) waitForHeld();
}

void Connection::waitForHeld() {
  heldTimer_.expires_at(held_.front().due);
  heldTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (ec || self->stage == Stage::Done) return;
    const auto now = Clock::now();
    while (!self->held_.empty() && self->held_.front().due <= now) {
      self->out_.push_back(std::move(self->held_.front()));
      self->held_.pop_front();
    }
    self->write();
    if (!self->held_.empty()) self->waitForHeld();
  });
}

void Connection::write() {
  if (writing_ || stage == Stage::Done) return;
  if (out_.empty()) {
    if (closeQueued_) {
      closeQueued_ = false;
      ws_.async_close(closeReason_, [self = shared_from_this()](beast::error_code) {});
    }
    return;
  }
  writing_ = true;
  ws_.binary(out_.front().binary);
  ws_.async_write(asio::buffer(out_.front().data),
                  [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    self->writing_ = false;
                    if (ec) return self->finish(ec.message());
                    self->release();
                    self->write();
                  });
}

void Connection::release() {
  if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(out_.front().data));
  out_.pop_front();
}

void Connection::refuse(std::string_view why) {
  if (stage == Stage::Done || stage == Stage::Handshake) return abort();
  push(out_, std::string("error ").append(why), false, {});
  closeWith(why, true);
}

void Connection::closeWith(std::string_view why, bool policy) {
  if (stage == Stage::Done || closeQueued_) return;
  if (stage == Stage::Handshake) return abort();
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
        const auto cut = why.substr(0, kMaxReason);
        return beast::string_view(cut.data(), cut.size());
      }());
  write();
}

void Connection::abort() {
  stage = Stage::Done;
  heldTimer_.cancel();
  boost::system::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

void Connection::finish(std::string_view why) {
  if (stage == Stage::Done) return;
  relay_.left(*this, why);
  abort();
}

}  // namespace zorvane::relay
