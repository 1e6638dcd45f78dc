// display_probe.cpp: parsing DISPLAY and connecting to it under a deadline.
#include "engine/platform/display_probe.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace eng {

namespace {

// Connects to the local socket, by path or in the abstract namespace.
bool connectLocal(int number, std::string& why) {
  // For display 0 this is /tmp/.X11-unix/X0, 17 bytes long. The longest number the parser lets
  // through has five digits, so the name fits well inside sun_path.
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  for (bool abstract : {false, true}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;  // abstract names start with a zero byte
    std::memcpy(addr.sun_path + offset, path.c_str(), path.size());
    // A path counts its closing zero byte, but an abstract name is exactly the bytes given, so a
    // counted trailing zero would name another socket. For X0 both come to 18 bytes past the
    // offset: 17 + 1 closing zero, or 1 leading zero + 17.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               path.size() + (abstract ? 0 : 1));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
    // Read before close(), which may change errno.
    if (!ok) why = std::strerror(errno);
    close(fd);
    if (ok) return true;
  }
  return false;
}

bool connectTcp(const std::string& host, int number, std::string& why) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(6000 + number);
  if (const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    why = gai_strerror(rc);
    return false;
  }
  bool ok = false;
  // A host can resolve to several addresses; they are tried in turn until one accepts, and `why`
  // keeps the error of the last connect that failed.
  for (addrinfo* a = found; a && !ok; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    ok = connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    if (!ok) why = std::strerror(errno);
    close(fd);
  }
  freeaddrinfo(found);
  return ok;
}

}  // namespace

bool parseDisplayName(const std::string& display, DisplayAddress& out) {
  // The last colon splits host from number, so a host may hold colons itself. "localhost:10.0"
  // gives host "localhost" and number 10, hence port 6010.
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  out.host = display.substr(0, colon);
  if (out.host == "unix") out.host.clear();
  const char* first = display.data() + colon + 1;
  const char* last = display.data() + display.size();
  const auto [end, error] = std::from_chars(first, last, out.number);
  // 59535 is the highest number whose port still fits: 6000 + 59535 = 65535. `out` may already be
  // changed when this returns false.
  if (error != std::errc() || end == first || out.number < 0 || out.number > 59535) return false;
  return end == last || *end == '.';
}

bool probeDisplay(const std::string& display, double timeoutSeconds, std::string& why) {
  DisplayAddress address;
  if (!parseDisplayName(display, address)) {
    why = "not a display name";
    return false;
  }
  // The connection runs on a thread of its own, which is left behind when it
  // does not finish in time (a dead address can hold connect for minutes).
  struct Outcome {
    std::promise<bool> done;
    std::string why;
  };
  // Shared with the thread, so the promise and its text outlive this call if the wait gives up
  // first. The address is copied into the lambda for the same reason.
  auto outcome = std::make_shared<Outcome>();
  // A future taken from a promise does not block when destroyed, unlike one from std::async, so
  // the early return below is immediate.
  std::future<bool> result = outcome->done.get_future();
  std::thread([outcome, address] {
    const bool ok = address.host.empty() ? connectLocal(address.number, outcome->why)
                                         : connectTcp(address.host, address.number, outcome->why);
    outcome->done.set_value(ok);
  }).detach();
  const auto limit = std::chrono::duration<double>(timeoutSeconds);
  // On a timeout outcome->why is left alone, since the thread may still be writing it. Once the
  // future is ready, set_value has made that text visible here.
  if (result.wait_for(limit) != std::future_status::ready) {
    why = "no answer within " + std::to_string(int(timeoutSeconds * 1000)) + " ms";
    return false;
  }
  const bool ok = result.get();
  if (!ok) why = outcome->why;
  return ok;
}

}  // namespace eng
