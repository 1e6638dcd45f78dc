/*
 * Turns the command line into a RelayOptions or an error text. addOptions binds options to fields,
 * so the parser writes straight into the struct and refuses values out of range; parseRelayOptions
 * then tests the pairs that depend on each other. No file or address is opened here, so a missing
 * certificate goes unnoticed at this point.
 */
#include "relay_options.h"

#include <CLI/CLI.hpp>

#ifndef ZORVANE_VERSION
#define ZORVANE_VERSION "unknown"
#endif

namespace zorvane::relay {

namespace {

// The fields must already hold their defaults, as capture_default_str copies the present value
// into the help text. PositiveNumber refuses 0, so 0 cannot stand for "no limit".
void addOptions(CLI::App& app, RelayOptions& o) {
  app.add_option("--port", o.port, "TCP port to listen on (0: any free port)")
      ->capture_default_str();
  app.add_option("--address", o.address, "address to listen on")->capture_default_str();
  auto& l = o.limits;
  app.add_option("--max-rooms", l.maxRooms, "rooms held at once")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  // Both bounds are inclusive; the smallest still holds "join " and a six-letter code, 11 bytes.
  app.add_option("--max-message", l.maxMessageBytes, "largest message in bytes")
      ->capture_default_str()
      ->check(CLI::Range(16, 1 << 20));
  app.add_option("--rate", l.messagesPerSecond, "messages a second per connection")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--burst", l.burstMessages, "messages allowed above the rate at once")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--queue", l.maxQueuedMessages, "messages waiting for a slow receiver")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--idle-timeout", l.idleSeconds, "seconds a full room may stay silent")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--wait-timeout", l.waitingSeconds, "seconds a room waits for its second player")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--hello-timeout", l.helloSeconds,
                 "seconds a new connection has to ask for a room")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--tls-cert", o.tlsCert,
                 "serve wss:// (TLS) with this certificate chain (PEM); plain ws:// without it")
      ->type_name("FILE");
  app.add_option("--tls-key", o.tlsKey, "the private key of --tls-cert (PEM)")->type_name("FILE");
  auto& t = o.trouble;
  app.add_option("--test-delay-ms", t.delayMs, "testing: hold every message back this long")
      ->check(CLI::Range(0.0, 10000.0));
  app.add_option("--test-jitter-ms", t.jitterMs, "testing: and up to this much more or less")
      ->check(CLI::Range(0.0, 10000.0));
  app.add_option("--test-reorder-percent", t.reorderPercent,
                 "testing: swap this share of messages with the next")
      ->check(CLI::Range(0.0, 100.0));
  app.add_option("--test-seed", t.seed, "testing: seed of the delays and swaps");
  app.add_flag("--version", o.version, "print the version and exit");
}

}  // namespace

std::optional<RelayOptions> parseRelayOptions(const std::vector<std::string>& args,
                                              std::string& usage, std::string& error) {
  RelayOptions options;
  CLI::App app{
      "zorvane-relay: meets two Zorvane players in a room by its code and passes\n"
      "their messages between them over WebSocket. It keeps no game state.",
      "zorvane-relay"};
  addOptions(app, options);
  // Taken before parsing, so that every return below leaves usage filled.
  usage = app.help();
  // CLI11 takes this vector from its back, so the first argument has to come last. The program
  // name must not be in args, or it would be parsed as an argument.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError: with the handlers swapped, --help would come back as an
    // error.
    options.help = true;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return std::nullopt;
  }
  if (options.tlsCert.empty() != options.tlsKey.empty()) {
    error = "--tls-cert and --tls-key go together";
    return std::nullopt;
  }
  // The wait is delay ± jitter: 50 and 80 could give -30 ms, while 50 and 50 spans 0 to 100.
  // Jitter alone is refused too, as the delay defaults to 0.
  if (options.trouble.jitterMs > options.trouble.delayMs) {
    error = "--test-jitter-ms must not exceed --test-delay-ms";
    return std::nullopt;
  }
  return options;
}

std::string relayVersionLine() {
  return std::string("zorvane-relay ") + ZORVANE_VERSION;
}

}  // namespace zorvane::relay
