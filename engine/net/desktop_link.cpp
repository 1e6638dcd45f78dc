// desktop_link.cpp: openLink() natively, a Boost.Beast WebSocket client on
// its own io_context that poll() runs in place (io_context::poll, never
// run), so every callback happens inside poll() on the caller's thread.
// Resolving a host name is asynchronous too: Asio does the lookup on a
// private thread of its own and hands the answer to poll(); a numeric
// address skips the lookup altogether.
#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>

#include "engine/net/link.h"
#include "engine/net/relay_address.h"

namespace eng {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// Reaching the relay and its WebSocket answer each get this long.
constexpr auto kConnectTimeout = 10s;
// A relay silent this long is pinged, and given up on after as long again.
constexpr auto kIdleTimeout = 20s;
constexpr std::size_t kSpareMessages = 16;

// Why a working connection ended, in the player's words where they exist.
std::string lossCause(beast::error_code ec) {
  if (ec == asio::error::eof || ec == asio::error::connection_reset ||
      ec == asio::error::broken_pipe)
    return "the connection was cut";
  if (ec == beast::error::timeout) return "the relay stopped answering";
  return ec.message();
}

class DesktopLink final : public Link {
 public:
  explicit DesktopLink(const std::string& address) : resolver_(io_), ws_(io_) {
    RelayAddress parsed;
    if (std::string why = parseRelayAddress(address, parsed); !why.empty()) {
      finish(why);
      return;
    }
    if (parsed.secure) {
      finish("this build cannot open secure relay addresses (wss://); use ws://");
      return;
    }
    where_ = parsed.host + ":" + parsed.port;
    path_ = parsed.path;
    start(parsed);
  }

  void poll() override {
    if (idle_) return;
    if (io_.stopped()) io_.restart();
    io_.poll();
  }
  State state() const override { return state_; }
  bool send(std::string message) override {
    if (state_ == State::Closed || message.size() > kMaxMessageBytes) return false;
    out_.push_back(std::move(message));
    if (state_ == State::Open) write();
    return true;
  }
  bool receive(std::string& message) override {
    if (in_.empty()) return false;
    message.swap(in_.front());  // the caller's old string becomes a spare buffer
    if (spare_.size() < kSpareMessages) spare_.push_back(std::move(in_.front()));
    in_.pop_front();
    return true;
  }
  void close() override {
    if (state_ == State::Closed) return;
    const bool open = state_ == State::Open;
    state_ = State::Closed;
    reason_ = "the link was closed";
    if (!open) return stopAll();
    closing_ = true;  // what was sent goes out first, then the closing handshake
    write();
  }
  const std::string& closeReason() const override { return reason_; }

 private:
  void start(const RelayAddress& address) {
    beast::error_code numeric;
    const auto ip = asio::ip::make_address(address.host, numeric);
    if (!numeric) {
      const tcp::endpoint endpoint(ip, static_cast<unsigned short>(std::stoi(address.port)));
      connect(std::array{endpoint});
      return;
    }
    resolver_.async_resolve(
        address.host, address.port,
        [this, host = address.host](beast::error_code ec, auto results) {
          if (state_ == State::Closed) return;
          if (ec) return finish("cannot find the relay " + host + ": " + ec.message());
          connect(results);
        });
  }

  template <class Endpoints>
  void connect(const Endpoints& endpoints) {
    auto& stream = beast::get_lowest_layer(ws_);
    stream.expires_after(kConnectTimeout);
    stream.async_connect(endpoints, [this](beast::error_code ec, const tcp::endpoint&) {
      if (state_ == State::Closed) return;
      if (ec) return finish("cannot reach the relay at " + where_ + ": " + ec.message());
      handshake();
    });
  }

  void handshake() {
    auto& stream = beast::get_lowest_layer(ws_);
    stream.expires_never();  // the WebSocket keeps its own time from here
    beast::error_code ignored;
    stream.socket().set_option(tcp::no_delay(true), ignored);
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = kConnectTimeout;
    timeout.idle_timeout = kIdleTimeout;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(kMaxMessageBytes);
    ws_.async_handshake(where_, path_, [this](beast::error_code ec) {
      if (state_ == State::Closed) return;
      if (ec) return finish("the relay at " + where_ + " refused the WebSocket: " + ec.message());
      state_ = State::Open;
      read();
      write();
    });
  }

  void read() {
    ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
      if (ec) return lost(ec);
      const auto data = buffer_.data();
      std::string message;
      if (!spare_.empty()) {
        message = std::move(spare_.back());
        spare_.pop_back();
      }
      message.assign(static_cast<const char*>(data.data()), data.size());
      in_.push_back(std::move(message));
      buffer_.consume(buffer_.size());
      read();
    });
  }

  void write() {
    if (writing_ || idle_) return;
    if (out_.empty()) {
      if (closing_) {
        closing_ = false;
        ws_.async_close(websocket::close_code::normal, [this](beast::error_code) { stopAll(); });
      }
      return;
    }
    writing_ = true;
    ws_.text(true);
    ws_.async_write(asio::buffer(out_.front()), [this](beast::error_code ec, std::size_t) {
      writing_ = false;
      if (ec) return lost(ec);
      out_.pop_front();
      write();
    });
  }

  // A read or write ended: the relay closed the link, or the connection died.
  void lost(beast::error_code ec) {
    if (state_ == State::Closed) return;
    if (ec == websocket::error::closed) {
      const auto& why = ws_.reason().reason;
      finish(why.empty() ? "the relay closed the link"
                         : "the relay closed the link: " + std::string(why.data(), why.size()));
    } else {
      finish("lost the connection to the relay: " + lossCause(ec));
    }
  }

  void finish(std::string reason) {
    if (state_ != State::Closed) {
      state_ = State::Closed;
      reason_ = std::move(reason);
    }
    stopAll();
  }

  // Cancels whatever is pending; poll() has nothing left to do afterwards.
  void stopAll() {
    idle_ = true;
    out_.clear();
    resolver_.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  asio::io_context io_{1};
  tcp::resolver resolver_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> out_, in_;
  std::vector<std::string> spare_;
  std::string where_, path_, reason_;
  State state_ = State::Connecting;
  bool writing_ = false, closing_ = false, idle_ = false;
};

}  // namespace

std::unique_ptr<Link> openLink(const std::string& address) {
  return std::make_unique<DesktopLink>(address);
}

}  // namespace eng
