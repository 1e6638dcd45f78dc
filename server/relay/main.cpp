// zorvane-relay: meets two players in a room by its code and passes their
// messages between them. Stops cleanly on SIGINT or SIGTERM.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <iostream>

#include "relay.h"
#include "server_tls.h"

int main(int argc, char** argv) {
  using namespace zorvane::relay;
  std::string usage, error;
  // No options means a bad command line, with the reason in `error`; that exits with 2, a failure
  // to listen with 1.
  const auto options = parseRelayOptions({argv + 1, argv + argc}, usage, error);
  if (!options) {
    std::cerr << "zorvane-relay: " << error << "\nRun 'zorvane-relay --help' for the options.\n";
    return 2;
  }
  if (options->help) {
    std::cout << usage;
    return 0;
  }
  if (options->version) {
    std::cout << relayVersionLine() << '\n';
    return 0;
  }
  // Declared before io and the relay so that it outlives both: the relay is given only a raw
  // pointer.
  std::unique_ptr<boost::asio::ssl::context> tls;
  if (options->tls()) {
    tls = makeServerTls(options->tlsCert, options->tlsKey, error);
    if (!tls) {
      std::cerr << "zorvane-relay: " << error << '\n';
      return 2;
    }
  }
  // The hint of 1 promises a single thread, which the relay's unlocked state relies on.
  boost::asio::io_context io(1);
  try {
    // Opens the listening socket in its constructor, which throws if the address or port cannot be
    // used.
    Relay relay(io, *options, std::cout, tls.get());
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code&, int) { relay.stop(); });
    std::cout << "zorvane-relay listening on " << options->address << ':' << relay.port()
              << (tls ? " for wss (TLS)" : "") << std::endl;
    // Returns once stop has closed the acceptor, timer and connections and no work is left.
    io.run();
  } catch (const std::exception& e) {
    std::cerr << "zorvane-relay: cannot listen on " << options->address << ':' << options->port
              << ": " << e.what() << '\n';
    return 1;
  }
  std::cout << "zorvane-relay stopped" << std::endl;
  return 0;
}
