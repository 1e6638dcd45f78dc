// relay_harness.h: the relay executable run on loopback with its log in the
// test's scratch folder, and scripted peers speaking WebSocket to it.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../scratch_folder.h"

namespace zorvane::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

inline asio::io_context& peerIo() {
  static asio::io_context io;
  return io;
}

// The relay as a child process listening on a free loopback port.
class RelayProcess {
 public:
  explicit RelayProcess(std::vector<std::string> args, const char* asanOptions = nullptr) {
    static int serial = 0;
    logPath_ = scratchFolder() + "relay-" + std::to_string(++serial) + ".log";
    args.insert(args.begin(), {RELAY_EXE, "--address", "127.0.0.1", "--port", "0"});
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // no relay outlives a crashed test
      if (!freopen(logPath_.c_str(), "w", stdout)) _exit(127);
      if (asanOptions) setenv("ASAN_OPTIONS", asanOptions, 1);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    const std::string listening = waitForLine("listening on 127.0.0.1:");
    if (listening.empty()) throw std::runtime_error("the relay did not start");
    port_ = static_cast<std::uint16_t>(std::stoi(listening.substr(listening.rfind(':') + 1)));
  }
  ~RelayProcess() {
    if (pid_ > 0) stop();
  }
  // SIGTERM; the exit status.
  int stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string log() const {
    std::ifstream in(logPath_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The first log line containing `part`, waiting up to five seconds for it.
  std::string waitForLine(const std::string& part) const {
    for (int i = 0; i < 500; ++i) {
      std::istringstream lines(log());
      for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) return line;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  // Resident memory in KiB, from /proc.
  long residentKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return -1;
  }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string logPath_;
};

// One scripted player: a blocking WebSocket client.
class Peer {
 public:
  explicit Peer(std::uint16_t port) : ws_(peerIo()) {
    ws_.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
    ws_.next_layer().set_option(asio::ip::tcp::no_delay(true));
    ws_.handshake("127.0.0.1", "/");
  }
  void send(const std::string& text, bool binary = false) {
    ws_.binary(binary);
    ws_.write(asio::buffer(text));
  }
  // The next message, or nullopt when the relay closed the connection
  // (closeReason() then says why).
  std::optional<std::string> read() {
    beast::flat_buffer buffer;
    beast::error_code ec;
    ws_.read(buffer, ec);
    if (ec) {
      closedBy_ = ec;
      return std::nullopt;
    }
    lastBinary_ = ws_.got_binary();
    return beast::buffers_to_string(buffer.data());
  }
  // Reads until the connection closes; the messages read on the way.
  std::vector<std::string> readToClose() {
    std::vector<std::string> seen;
    while (auto m = read()) seen.push_back(*m);
    return seen;
  }
  websocket::close_reason closeReason() const { return ws_.reason(); }
  std::string reasonText() const {
    return {ws_.reason().reason.data(), ws_.reason().reason.size()};
  }
  beast::error_code closedBy() const { return closedBy_; }
  bool lastBinary() const { return lastBinary_; }
  void close() { ws_.close(websocket::close_code::normal); }
  // Drops the connection without a closing handshake, as a killed process.
  void drop() { ws_.next_layer().close(); }
  asio::ip::tcp::socket& socket() { return ws_.next_layer(); }

 private:
  websocket::stream<asio::ip::tcp::socket> ws_;
  beast::error_code closedBy_;
  bool lastBinary_ = false;
};

// A host and a guest in one room; code() is the room's.
struct Pair {
  explicit Pair(std::uint16_t port) : host(port), guest(port) {
    host.send("host");
    const auto room = host.read();
    if (!room || !room->starts_with("room ")) throw std::runtime_error("no room for the host");
    code = room->substr(5);
    guest.send("join " + code);
    if (guest.read() != "peer" || host.read() != "peer")
      throw std::runtime_error("the room did not fill");
  }
  // One message each way arrives unchanged.
  bool stillForwards() {
    host.send("ping-h");
    guest.send("ping-g");
    return guest.read() == "ping-h" && host.read() == "ping-g";
  }
  Peer host, guest;
  std::string code;
};

// Enough descriptors for a thousand rooms of peers in one process.
inline void raiseDescriptorLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace zorvane::testing
