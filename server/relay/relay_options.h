// relay_options.h: what the relay is told on its command line, with the
// limits that keep one relay safe to share among thousands of rooms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorvane::relay {

struct Limits {
  std::size_t maxMessageBytes = 4096;   // larger frames close the sender
  double messagesPerSecond = 240;       // sustained, per connection
  double burstMessages = 480;           // above the sustained rate
  std::size_t maxQueuedMessages = 256;  // a receiver further behind is closed
  std::size_t maxRooms = 10000;
  double idleSeconds = 30;      // a full room with no traffic is closed
  double waitingSeconds = 600;  // a room whose second seat stays empty
  double helloSeconds = 10;     // to say "host" or "join CODE"
};

// For tests of clients over a bad network: every forwarded message is held
// back by delay ± jitter, and a share of them swapped with the next one.
struct NetworkTrouble {
  double delayMs = 0;
  double jitterMs = 0;
  double reorderPercent = 0;
  std::uint64_t seed = 1;
  bool any() const { return delayMs > 0 || jitterMs > 0 || reorderPercent > 0; }
};

struct RelayOptions {
  std::string address = "0.0.0.0";
  std::uint16_t port = 8787;
  Limits limits;
  NetworkTrouble trouble;
  // PEM files of the certificate (its chain) and its private key: with
  // both, the relay serves wss:// instead of ws://.
  std::string tlsCert, tlsKey;
  bool tls() const { return !tlsCert.empty(); }
  bool help = false;
  bool version = false;
};

// The parsed options, or nullopt with `error` filled (and `usage` the help
// text either way).
std::optional<RelayOptions> parseRelayOptions(const std::vector<std::string>& args,
                                              std::string& usage, std::string& error);

std::string relayVersionLine();

}  // namespace zorvane::relay
