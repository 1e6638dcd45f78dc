// The relay on one thread (its io_context) and scripted peers on another:
// messages forwarded a second across many rooms, the time one message
// takes from one seat to the other, and that time while the relay carries
// a steady load.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "relay.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using Socket = beast::websocket::stream<asio::ip::tcp::socket>;

struct RunningRelay {
  RunningRelay() {
    zorvane::relay::RelayOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.limits.messagesPerSecond = 1e9;  // the benchmark is the flood
    options.limits.burstMessages = 1e9;
    options.limits.maxQueuedMessages = 4096;
    relay = std::make_unique<zorvane::relay::Relay>(io, options, log);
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

std::string readText(Socket& ws) {
  beast::flat_buffer buffer;
  ws.read(buffer);
  return beast::buffers_to_string(buffer.data());
}

struct Room {
  Room(asio::io_context& io, std::uint16_t port) : host(io), guest(io) {
    for (Socket* ws : {&host, &guest}) {
      ws->next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
      ws->next_layer().set_option(asio::ip::tcp::no_delay(true));
      ws->handshake("127.0.0.1", "/");
      ws->binary(true);
    }
    host.text(true);
    host.write(asio::buffer(std::string("host")));
    const std::string code = readText(host).substr(5);
    guest.text(true);
    guest.write(asio::buffer("join " + code));
    readText(guest);
    readText(host);
    host.binary(true);
  }
  Socket host, guest;
};

// A step's input as a game sends it: a few dozen bytes.
const std::string kStep(40, 's');

void BM_RelayForwarding(benchmark::State& state) {
  RunningRelay relay;
  asio::io_context clients;
  const int rooms = static_cast<int>(state.range(0));
  constexpr int kBatch = 32;
  std::vector<std::unique_ptr<Room>> all;
  for (int r = 0; r < rooms; ++r)
    all.push_back(std::make_unique<Room>(clients, relay.relay->port()));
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
BENCHMARK(BM_RelayForwarding)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

// One message from seat to seat through the relay, with nothing else on it:
// the whole hop, the two clients' work included.
void BM_RelayOneMessage(benchmark::State& state) {
  RunningRelay relay;
  asio::io_context clients;
  Room room(clients, relay.relay->port());
  beast::flat_buffer buffer;
  for (auto _ : state) {
    room.host.write(asio::buffer(kStep));
    room.guest.read(buffer);
    buffer.consume(buffer.size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RelayOneMessage)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Under load: hosts send at a fixed total rate spread evenly over the rooms
// (on one client thread), guests read (on another), and each message
// carries the moment its write began, so a guest measures the whole hop.
// The relay keeps its one thread. The rate is open loop: a relay falling
// behind shows as growing latency, not as a slower sender.
using Clock = std::chrono::steady_clock;
constexpr auto kWarmUp = std::chrono::milliseconds(500);
constexpr auto kMeasured = std::chrono::seconds(3);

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
        : host(hosts), guest(guests) {
      for (Socket* ws : {&host, &guest}) {
        ws->next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
        ws->next_layer().set_option(asio::ip::tcp::no_delay(true));
        ws->handshake("127.0.0.1", "/");
      }
      host.write(asio::buffer(std::string("host")));
      const std::string code = readText(host).substr(5);
      guest.write(asio::buffer("join " + code));
      readText(guest);
      readText(host);
      host.binary(true);
    }
    Socket host, guest;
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
        seats->host.next_layer().close(ignored);
        asio::post(guests_, [&seats] {
          beast::error_code ignored;
          seats->guest.next_layer().close(ignored);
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
void BM_RelayLatencyUnderLoad(benchmark::State& state) {
  const double perSecond = static_cast<double>(state.range(0));
  for (auto _ : state) {
    RunningRelay relay;
    Load load(relay.relay->port(), 100, perSecond);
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
BENCHMARK(BM_RelayLatencyUnderLoad)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(70000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
