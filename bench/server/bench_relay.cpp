// The relay on one thread (its io_context) and scripted peers on another:
// messages forwarded a second across many rooms, and the time one message
// takes from one seat to the other.
#include <benchmark/benchmark.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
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

}  // namespace

BENCHMARK_MAIN();
