// browser_link.cpp: openLink() in the page, on the browser's own WebSocket.
// The browser calls back between frames on the page's one thread; the
// callbacks only note what happened, and poll() makes it visible, so the
// link changes state and takes messages at the same point of a frame as the
// desktop one. Secure addresses (wss://) work here: the browser does TLS.
#include <emscripten/websocket.h>

#include <deque>

#include "engine/net/link.h"
#include "engine/net/relay_address.h"

namespace eng {
namespace {

class BrowserLink final : public Link {
 public:
  explicit BrowserLink(const std::string& address) {
    RelayAddress parsed;
    if (std::string why = parseRelayAddress(address, parsed); !why.empty()) {
      finish(why);
      return;
    }
    where_ = parsed.host + ":" + parsed.port;
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = address.c_str();
    attributes.createOnMainThread = EM_TRUE;
    socket_ = emscripten_websocket_new(&attributes);
    if (socket_ <= 0) {
      socket_ = 0;
      finish("the browser would not open " + address +
             (parsed.secure ? "" : " (a page on https:// needs a wss:// relay)"));
      return;
    }
    emscripten_websocket_set_onopen_callback(socket_, this, onOpen);
    emscripten_websocket_set_onmessage_callback(socket_, this, onMessage);
    emscripten_websocket_set_onclose_callback(socket_, this, onClose);
  }
  ~BrowserLink() override { release(); }

  void poll() override {
    while (!arrived_.empty()) {
      in_.push_back(std::move(arrived_.front()));
      arrived_.pop_front();
    }
    if (state_ == State::Connecting && opened_) {
      state_ = State::Open;
      for (const auto& message : out_)
        emscripten_websocket_send_utf8_text(socket_, message.c_str());
      out_.clear();
    }
    if (state_ != State::Closed && !closedWhy_.empty()) finish(closedWhy_);
  }
  State state() const override { return state_; }
  bool send(std::string message) override {
    if (state_ == State::Closed || message.size() > kMaxMessageBytes) return false;
    if (state_ == State::Connecting) {
      out_.push_back(std::move(message));
    } else {
      emscripten_websocket_send_utf8_text(socket_, message.c_str());
    }
    return true;
  }
  bool receive(std::string& message) override {
    if (in_.empty()) return false;
    message.swap(in_.front());
    in_.pop_front();
    return true;
  }
  void close() override {
    if (state_ == State::Closed) return;
    finish("the link was closed");
  }
  const std::string& closeReason() const override { return reason_; }

 private:
  static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    static_cast<BrowserLink*>(self)->opened_ = true;
    return EM_TRUE;
  }
  static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
    // A text message comes with its terminating zero counted.
    const std::uint32_t length =
        event->isText && event->numBytes > 0 ? event->numBytes - 1 : event->numBytes;
    static_cast<BrowserLink*>(self)->arrived_.emplace_back(
        reinterpret_cast<const char*>(event->data), length);
    return EM_TRUE;
  }
  static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
    auto& link = *static_cast<BrowserLink*>(self);
    const std::string why = event->reason;
    if (!link.opened_) {
      // The browser tells a page nothing more about a failed connection.
      link.closedWhy_ = "cannot reach the relay at " + link.where_;
    } else if (!why.empty()) {
      link.closedWhy_ = "the relay closed the link: " + why;
    } else if (event->wasClean) {
      link.closedWhy_ = "the relay closed the link";
    } else {
      link.closedWhy_ = "lost the connection to the relay: the connection was cut";
    }
    return EM_TRUE;
  }

  void finish(std::string reason) {
    state_ = State::Closed;
    reason_ = std::move(reason);
    out_.clear();
    release();
  }
  // Closes the page's socket and stops its callbacks; what arrived stays.
  void release() {
    if (socket_ <= 0) return;
    unsigned short ready = 0;
    emscripten_websocket_get_ready_state(socket_, &ready);
    if (ready <= 1) emscripten_websocket_close(socket_, 1000, "");  // connecting or open
    emscripten_websocket_delete(socket_);
    socket_ = 0;
    while (!arrived_.empty()) {
      in_.push_back(std::move(arrived_.front()));
      arrived_.pop_front();
    }
  }

  EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
  std::deque<std::string> out_, in_, arrived_;
  std::string where_, reason_, closedWhy_;
  State state_ = State::Connecting;
  bool opened_ = false;
};

}  // namespace

// The browser checks certificates against its own trust store and looks
// names up itself, so the options have nothing to change here.
std::unique_ptr<Link> openLink(const std::string& address, const LinkOptions&) {
  return std::make_unique<BrowserLink>(address);
}

}  // namespace eng
