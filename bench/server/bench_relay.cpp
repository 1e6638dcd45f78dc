// The relay on one thread (its io_context) and scripted peers on another:
// messages forwarded a second across many rooms, the time one message
// takes from one seat to the other, and that time while the relay carries
// a steady load; each plain (ws://) and over TLS (wss://, a certificate
// made for the run in a temporary folder).
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "../../tests/server/relay/test_certificates.h"
#include "relay.h"
#include "server_tls.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;

// Which kind of relay a benchmark runs against, and its clients' sockets.
struct Plain {
  using Socket = beast::websocket::stream<asio::ip::tcp::socket>;
};
struct Tls {
  using Socket = beast::websocket::stream<beast::ssl_stream<asio::ip::tcp::socket>>;
};

// The relay's certificate for the run, and the context its clients check it
// with.
struct BenchTls {
  BenchTls() {
    char name[] = "/tmp/zorvane-bench-tls.XXXXXX";
    folder = mkdtemp(name);
    folder += "/";
    zorvane::testing::TestCertificates certificates(folder);
    const auto files = certificates.issue("relay", "localhost", "127.0.0.1", -1, 2);
    std::string error;
    server = zorvane::relay::makeServerTls(files.cert, files.key, error);
    if (!server) throw std::runtime_error(error);
    client.load_verify_file(certificates.authorityFile());
    client.set_verify_mode(ssl::verify_peer);
  }
  ~BenchTls() { std::filesystem::remove_all(folder); }
  std::string folder;
  std::unique_ptr<ssl::context> server;
  ssl::context client{ssl::context::tls_client};
};
BenchTls& benchTls() {
  static BenchTls tls;
  return tls;
}

// A client's WebSocket to the relay, open and past its handshakes.
template <class Kind>
typename Kind::Socket openSeat(asio::io_context& io, std::uint16_t port) {
  auto connect = [port](asio::ip::tcp::socket& socket) {
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    socket.set_option(asio::ip::tcp::no_delay(true));
  };
  if constexpr (std::is_same_v<Kind, Tls>) {
    typename Kind::Socket ws(io, benchTls().client);
    connect(beast::get_lowest_layer(ws));
    ws.next_layer().handshake(ssl::stream_base::client);
    ws.handshake("127.0.0.1", "/");
    return ws;
  } else {
    typename Kind::Socket ws(io);
    connect(ws.next_layer());
    ws.handshake("127.0.0.1", "/");
    return ws;
  }
}

template <class Kind>
struct RunningRelay {
  RunningRelay() {
    zorvane::relay::RelayOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.limits.messagesPerSecond = 1e9;  // the benchmark is the flood
    options.limits.burstMessages = 1e9;
    options.limits.maxQueuedMessages = 4096;
    ssl::context* tls = nullptr;
    if constexpr (std::is_same_v<Kind, Tls>) tls = benchTls().server.get();
    relay = std::make_unique<zorvane::relay::Relay>(io, options, log, tls);
    thread = std::thread([this] { io.run(); });
  }
  ~RunningRelay() {
    asio::post(io, [this] { relay->stop(); });
    thread.join();
  }
  // The CPU time the relay's thread has used so far.
  double cpuSeconds() {
    clockid_t clock{};
    timespec used{};
    pthread_getcpuclockid(thread.native_handle(), &clock);
    clock_gettime(clock, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
  }
  asio::io_context io{1};
  std::ostringstream log;
  std::unique_ptr<zorvane::relay::Relay> relay;
  std::thread thread;
};

template <class Socket>
std::string readText(Socket& ws) {
  beast::flat_buffer buffer;
  ws.read(buffer);
  return beast::buffers_to_string(buffer.data());
}

template <class Kind>
struct Room {
  Room(asio::io_context& io, std::uint16_t port)
      : host(openSeat<Kind>(io, port)), guest(openSeat<Kind>(io, port)) {
    host.text(true);
    host.write(asio::buffer(std::string("host")));
    const std::string code = readText(host).substr(5);
    guest.text(true);
    guest.write(asio::buffer("join " + code));
    readText(guest);
    readText(host);
    host.binary(true);
    guest.binary(true);
  }
  typename Kind::Socket host, guest;
};

// A step's input as a game sends it: a few dozen bytes.
const std::string kStep(40, 's');

template <class Kind>
void BM_RelayForwarding(benchmark::State& state) {
  RunningRelay<Kind> relay;
  asio::io_context clients;
  const int rooms = static_cast<int>(state.range(0));
  constexpr int kBatch = 32;
  std::vector<std::unique_ptr<Room<Kind>>> all;
  for (int r = 0; r < rooms; ++r)
    all.push_back(std::make_unique<Room<Kind>>(clients, relay.relay->port()));
  beast::flat_buffer buffer;
  for (auto _ : state) {
    for (auto& room : all)
      for (int i = 0; i < kBatch; ++i) room->host.write(asio::buffer(kStep));
    for (auto& room : all)
      for (int i = 0; i < kBatch; ++i) {
        room->guest.read(buffer);
        buffer.consume(buffer.size());
      }
  }
  state.SetItemsProcessed(state.iterations() * rooms * kBatch);
}
BENCHMARK_TEMPLATE(BM_RelayForwarding, Plain)
    ->Arg(10)
    ->Arg(100)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RelayForwarding, Tls)
    ->Arg(10)
    ->Arg(100)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One message from seat to seat through the relay, with nothing else on it:
// the whole hop, the two clients' work included.
template <class Kind>
void BM_RelayOneMessage(benchmark::State& state) {
  RunningRelay<Kind> relay;
  asio::io_context clients;
  Room<Kind> room(clients, relay.relay->port());
  beast::flat_buffer buffer;
  for (auto _ : state) {
    room.host.write(asio::buffer(kStep));
    room.guest.read(buffer);
    buffer.consume(buffer.size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_RelayOneMessage, Plain)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_RelayOneMessage, Tls)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Under load: hosts send at a fixed total rate spread evenly over the rooms
// (on one client thread), guests read (on another), and each message
// carries the moment its write began, so a guest measures the whole hop.
// The relay keeps its one thread. The rate is open loop: a relay falling
// behind shows as growing latency, not as a slower sender.
using Clock = std::chrono::steady_clock;
constexpr auto kWarmUp = std::chrono::milliseconds(500);
constexpr auto kMeasured = std::chrono::seconds(3);

template <class Kind>
class Load {
 public:
  Load(std::uint16_t port, int rooms, double perSecond) : perSecond_(perSecond) {
    for (int r = 0; r < rooms; ++r)
      rooms_.push_back(std::make_unique<Seats>(hosts_, guests_, port));
    samples_.reserve(static_cast<std::size_t>(perSecond * 5));
  }
  // Runs the load for the warm-up and the measured time; the latencies (ns)
  // of the messages that arrived in the measured time.
  std::vector<std::int64_t>& run() {
    start_ = Clock::now();
    for (auto& seats : rooms_) readNext(*seats);
    tick();
    std::thread guests([this] { guests_.run(); });
    hosts_.run();
    guests.join();
    return samples_;
  }

 private:
  struct Seats {
    Seats(asio::io_context& hosts, asio::io_context& guests, std::uint16_t port)
        : host(openSeat<Kind>(hosts, port)), guest(openSeat<Kind>(guests, port)) {
      host.write(asio::buffer(std::string("host")));
      const std::string code = readText(host).substr(5);
      guest.write(asio::buffer("join " + code));
      readText(guest);
      readText(host);
      host.binary(true);
    }
    typename Kind::Socket host, guest;
    std::string out = kStep;
    beast::flat_buffer in;
    int owed = 0;
    bool writing = false;
  };

  void tick() {
    const auto now = Clock::now();
    if (now - start_ > kWarmUp + kMeasured) return finish();
    credit_ += perSecond_ * std::chrono::duration<double>(now - last_).count();
    if (last_ == Clock::time_point{}) credit_ = 0;
    last_ = now;
    for (; credit_ >= 1; credit_ -= 1) {
      Seats& seats = *rooms_[next_++ % rooms_.size()];
      ++seats.owed;
      writeNext(seats);
    }
    timer_.expires_after(std::chrono::microseconds(250));
    timer_.async_wait([this](beast::error_code) { tick(); });
  }
  void writeNext(Seats& seats) {
    if (seats.writing || seats.owed == 0) return;
    --seats.owed;
    seats.writing = true;
    const std::int64_t stamp = Clock::now().time_since_epoch().count();
    std::memcpy(seats.out.data(), &stamp, sizeof stamp);
    seats.host.async_write(asio::buffer(seats.out),
                           [this, &seats](beast::error_code ec, std::size_t) {
                             seats.writing = false;
                             if (!ec) writeNext(seats);
                           });
  }
  void readNext(Seats& seats) {
    seats.guest.async_read(seats.in, [this, &seats](beast::error_code ec, std::size_t) {
      if (ec) return;
      const auto now = Clock::now();
      std::int64_t stamp = 0;
      std::memcpy(&stamp, seats.in.data().data(), sizeof stamp);
      seats.in.consume(seats.in.size());
      if (now - start_ > kWarmUp && samples_.size() < samples_.capacity())
        samples_.push_back(now.time_since_epoch().count() - stamp);
      readNext(seats);
    });
  }
  // Lets the last messages land, then closes every seat.
  void finish() {
    timer_.expires_after(std::chrono::milliseconds(200));
    timer_.async_wait([this](beast::error_code) {
      for (auto& seats : rooms_) {
        beast::error_code ignored;
        beast::get_lowest_layer(seats->host).close(ignored);
        asio::post(guests_, [&seats] {
          beast::error_code ignored;
          beast::get_lowest_layer(seats->guest).close(ignored);
        });
      }
    });
  }

  asio::io_context hosts_{1}, guests_{1};
  asio::steady_timer timer_{hosts_};
  std::vector<std::unique_ptr<Seats>> rooms_;
  std::vector<std::int64_t> samples_;
  double perSecond_, credit_ = 0;
  Clock::time_point start_, last_;
  std::size_t next_ = 0;
};

// The hop's time at percentiles, in microseconds, at a total rate over 100
// rooms; the added latency is a row's figure less the 1,000-a-second row's.
template <class Kind>
void BM_RelayLatencyUnderLoad(benchmark::State& state) {
  const double perSecond = static_cast<double>(state.range(0));
  for (auto _ : state) {
    RunningRelay<Kind> relay;
    Load<Kind> load(relay.relay->port(), 100, perSecond);
    const double cpuBefore = relay.cpuSeconds();
    const auto wallBefore = Clock::now();
    auto& samples = load.run();
    // The share of one core the relay's thread used over the whole run.
    state.counters["relay_core"] = (relay.cpuSeconds() - cpuBefore) /
                                   std::chrono::duration<double>(Clock::now() - wallBefore).count();
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
      return samples.empty() ? 0.0
                             : samples[static_cast<std::size_t>(q * (samples.size() - 1))] / 1e3;
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p90_us"] = at(0.9);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = at(1.0);
    state.counters["delivered_per_s"] =
        static_cast<double>(samples.size()) / std::chrono::duration<double>(kMeasured).count();
  }
}
// The total rates sent, each measured once over the whole window.
void latencyRates(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(50000)->Arg(70000)->Iterations(1)->UseRealTime()->Unit(
      benchmark::kSecond);
}
BENCHMARK_TEMPLATE(BM_RelayLatencyUnderLoad, Plain)->Apply(latencyRates);
BENCHMARK_TEMPLATE(BM_RelayLatencyUnderLoad, Tls)->Apply(latencyRates);

}  // namespace

BENCHMARK_MAIN();
