// desktop_link.cpp: openLink() natively, a Boost.Beast WebSocket client on
// its own io_context that poll() runs in place (io_context::poll, never
// run), so every callback happens inside poll() on the caller's thread.
// wss:// runs the same WebSocket over Asio's TLS stream (OpenSSL), with the
// relay's certificate checked. A host name is looked up on a short-lived
// thread (name_lookup.h) that poll() asks for the answer; a numeric address
// skips the lookup altogether.
#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <type_traits>

#include "engine/net/desktop_tls.h"
#include "engine/net/link.h"
#include "engine/net/name_lookup.h"
#include "engine/net/relay_address.h"

namespace eng {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

using PlainSocket = websocket::stream<beast::tcp_stream>;
using SecureSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Reaching the relay, its TLS answer and its WebSocket answer each get this
// long.
constexpr auto kConnectTimeout = 10s;
// A relay silent this long is pinged, and given up on after as long again.
constexpr auto kIdleTimeout = 20s;
constexpr std::size_t kSpareMessages = 16;
// The most of a refusing server's own words that a reason quotes.
constexpr std::size_t kMaxQuoted = 160;

// Why a working connection ended, in the player's words where they exist.
std::string lossCause(beast::error_code ec) {
  if (ec == asio::error::eof || ec == asio::error::connection_reset ||
      ec == asio::error::broken_pipe || ec == asio::ssl::error::stream_truncated)
    return "the connection was cut";
  if (ec == beast::error::timeout) return "the relay stopped answering";
  return ec.message();
}

// The first line of a refusing server's answer, printable characters only.
std::string quoted(const std::string& body) {
  std::string line;
  for (char c : body) {
    if (c == '\n' || line.size() == kMaxQuoted) break;
    if (c >= ' ' && c <= '~') line += c;
  }
  return line;
}

template <class Socket>
class DesktopLink final : public Link {
  static constexpr bool kSecure = std::is_same_v<Socket, SecureSocket>;

 public:
  DesktopLink(const RelayAddress& address, NameLookup lookUp) requires(!kSecure) : ws_(io_) {
    start(address, std::move(lookUp));
  }
  DesktopLink(const RelayAddress& address, NameLookup lookUp,
              std::unique_ptr<asio::ssl::context> tls) requires kSecure : tls_(std::move(tls)),
                                                                          ws_(io_, *tls_) {
    start(address, std::move(lookUp));
  }

  void poll() override {
    if (idle_) return;
    if (lookup_) answered();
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
  bool stillClosing() const override { return state_ == State::Closed && !idle_; }

 private:
  void start(const RelayAddress& address, NameLookup lookUp) {
    host_ = address.host;
    port_ = address.port;
    where_ = address.host + ":" + address.port;
    path_ = address.path;
    beast::error_code numeric;
    const auto ip = asio::ip::make_address(address.host, numeric);
    numeric_ = !numeric;
    if (numeric_) return connect(std::array{tcp::endpoint(ip, portNumber())});
    lookup_ = PendingLookup::start(std::move(lookUp), host_, port_);
  }

  unsigned short portNumber() const { return static_cast<unsigned short>(std::stoi(port_)); }

  // The lookup's answer, once it is in.
  void answered() {
    NameAnswer answer;
    if (!lookup_->take(answer)) return;
    lookup_.reset();
    std::vector<tcp::endpoint> endpoints;
    for (const auto& text : answer.addresses) {
      beast::error_code bad;
      const auto ip = asio::ip::make_address(text, bad);
      if (!bad) endpoints.emplace_back(ip, portNumber());
    }
    if (endpoints.empty())
      return finish("cannot find the relay " + host_ + ": " +
                    (answer.error.empty() ? "the name has no address" : answer.error));
    connect(endpoints);
  }

  template <class Endpoints>
  void connect(const Endpoints& endpoints) {
    auto& stream = beast::get_lowest_layer(ws_);
    stream.expires_after(kConnectTimeout);
    stream.async_connect(endpoints, [this](beast::error_code ec, const tcp::endpoint&) {
      if (state_ == State::Closed) return;
      if (ec) return finish("cannot reach the relay at " + where_ + ": " + ec.message());
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
      if constexpr (kSecure) {
        secure();
      } else {
        handshake();
      }
    });
  }

  // The TLS handshake, checking the relay's certificate and name.
  void secure() requires kSecure {
    auto& tls = ws_.next_layer();
    expectPeer(tls.native_handle(), host_, numeric_);
    beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
    tls.async_handshake(asio::ssl::stream_base::client, [this](beast::error_code ec) {
      if (state_ == State::Closed) return;
      if (!ec) return handshake();
      if (ec == beast::error::timeout)
        return finish("cannot reach the relay at " + where_ + ": " + ec.message());
      if (auto problem = certificateProblem(ws_.next_layer().native_handle()); !problem.empty())
        return finish("the relay at " + where_ + " failed the certificate check: " + problem);
      finish(
          "the relay at " + where_ +
          " did not answer securely (a relay without TLS takes ws:// addresses): " + ec.message());
    });
  }

  void handshake() {
    auto& stream = beast::get_lowest_layer(ws_);
    stream.expires_never();  // the WebSocket keeps its own time from here
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = kConnectTimeout;
    timeout.idle_timeout = kIdleTimeout;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(kMaxMessageBytes);
    ws_.async_handshake(answer_, where_, path_, [this](beast::error_code ec) {
      if (state_ == State::Closed) return;
      if (ec) return refused(ec);
      answer_ = {};  // kept only to quote a refusal
      state_ = State::Open;
      read();
      write();
    });
  }

  // The WebSocket handshake failed: the server's own words when it gave a
  // reason in its answer, else the library's.
  void refused(beast::error_code ec) {
    const std::string said = quoted(answer_.body());
    finish("the relay at " + where_ + " refused the WebSocket: " +
           (ec == websocket::error::upgrade_declined && !said.empty() ? said : ec.message()));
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
  // A lookup still running is let go, not waited for.
  void stopAll() {
    idle_ = true;
    out_.clear();
    lookup_.reset();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  asio::io_context io_{1};
  std::unique_ptr<asio::ssl::context> tls_;  // wss:// only; outlives the stream
  Socket ws_;
  std::shared_ptr<PendingLookup> lookup_;
  http::response<http::string_body> answer_;
  beast::flat_buffer buffer_;
  std::deque<std::string> out_, in_;
  std::vector<std::string> spare_;
  std::string host_, port_, where_, path_, reason_;
  State state_ = State::Connecting;
  bool numeric_ = false, writing_ = false, closing_ = false, idle_ = false;
};

// A link that could not start: Closed from the beginning with the reason.
class RefusedLink final : public Link {
 public:
  explicit RefusedLink(std::string reason) : reason_(std::move(reason)) {}
  void poll() override {}
  State state() const override { return State::Closed; }
  bool send(std::string) override { return false; }
  bool receive(std::string&) override { return false; }
  void close() override {}
  const std::string& closeReason() const override { return reason_; }

 private:
  std::string reason_;
};

}  // namespace

std::unique_ptr<Link> openLink(const std::string& address, const LinkOptions& options) {
  RelayAddress parsed;
  if (std::string why = parseRelayAddress(address, parsed); !why.empty())
    return std::make_unique<RefusedLink>(std::move(why));
  if (!parsed.secure) return std::make_unique<DesktopLink<PlainSocket>>(parsed, options.lookUp);
  std::string why;
  auto tls = makeClientTls(options.extraCaFile, why);
  if (!tls) return std::make_unique<RefusedLink>(std::move(why));
  return std::make_unique<DesktopLink<SecureSocket>>(parsed, options.lookUp, std::move(tls));
}

}  // namespace eng
