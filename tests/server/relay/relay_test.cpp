// The relay executable on loopback: rooms by code, messages forwarded in
// order, its limits, timeouts and the test option for a bad network, each
// seen by scripted peers and in the relay's log.
#include <algorithm>
#include <filesystem>
#include <numeric>

#include "relay_harness.h"
#include "test_certificates.h"

namespace zorvane::testing {
namespace {

// Both the code and the whole reason text must match. The callers read the peer to its close
// first.
bool closedWith(const Peer& peer, websocket::close_code code, const std::string& reason) {
  return peer.closeReason().code == code && peer.reasonText() == reason;
}

TEST(Relay, MeetsTwoPlayersByCodeAndRefusesOthersClearly) {
  RelayProcess relay({});
  Pair pair(relay.port());
  EXPECT_EQ(pair.code.size(), 6u);

  // The code is accepted as typed in lower case, but the room has two seats.
  Peer third(relay.port());
  std::string lower = pair.code;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  third.send("join " + lower);
  // The refusal comes twice: as a last message with "error " in front, then as the reason in the
  // close itself without it. The code is quoted back in capitals although it was sent in lower
  // case.
  EXPECT_EQ(third.readToClose(), std::vector<std::string>{"error room " + pair.code + " is full"});
  EXPECT_TRUE(
      closedWith(third, websocket::close_code::policy_error, "room " + pair.code + " is full"));

  // ACDEFG is well formed but names no open room, while OOOOOO has six letters of a kind the codes
  // leave out and so counts as malformed. The last entry gives its length, 5, because a plain
  // literal would end at the zero byte and become a valid "host".
  const struct {
    std::string hello;
    std::string error;
  } refusals[] = {
      {"join ACDEFG", "error no room ACDEFG (mistyped, or it has closed)"},
      {"join OOOOOO", "error a room code is six letters"},
      {"join ", "error a room code is six letters"},
      {"hello", "error say \"host\" or \"join CODE\" first"},
      {std::string("host\0", 5), "error say \"host\" or \"join CODE\" first"},
  };
  for (const auto& r : refusals) {
    Peer peer(relay.port());
    peer.send(r.hello);
    EXPECT_EQ(peer.readToClose(), std::vector<std::string>{r.error}) << r.hello;
  }
  EXPECT_TRUE(pair.stillForwards());

  // A guest who leaves closes the room: the host is told, the log says so.
  pair.guest.close();
  EXPECT_EQ(pair.host.readToClose(), std::vector<std::string>{});
  EXPECT_TRUE(closedWith(pair.host, websocket::close_code::normal, "the other player left"));
  const std::string line = relay.waitForLine("room " + pair.code + ":");
  // The two messages are those of stillForwards above, the only traffic this pair has had; the
  // refused peers add neither players nor messages to the room's line.
  EXPECT_NE(line.find("2 players, 2 messages"), std::string::npos) << line;
  EXPECT_NE(line.find("closed: a player left"), std::string::npos) << line;
  EXPECT_EQ(relay.stop(), 0);
  EXPECT_NE(relay.log().find("zorvane-relay stopped"), std::string::npos);
}

TEST(Relay, ForwardsEveryMessageUnchangedAndInOrderBothWays) {
  // The limits are raised because a thousand messages go each way as fast as the sockets take
  // them, and the relay's default limits close a flood, as the next test shows.
  RelayProcess relay({"--rate", "100000", "--burst", "100000"});
  Pair pair(relay.port());
  for (int batch = 0; batch < 10; ++batch) {
    for (int i = 0; i < 100; ++i) {
      const int n = batch * 100 + i;
      pair.host.send("h" + std::to_string(n), n % 2 == 0);
      // Length and content both vary with n: n = 299 is 300 bytes of value 43. The lengths pass
      // 125, where the WebSocket frame header changes form, and the values take in zero and bytes
      // that are not UTF-8, which only a binary message may carry.
      pair.guest.send(std::string(1 + n % 300, static_cast<char>(n % 256)), true);
    }
    for (int i = 0; i < 100; ++i) {
      const int n = batch * 100 + i;
      ASSERT_EQ(pair.guest.read(), "h" + std::to_string(n));
      EXPECT_EQ(pair.guest.lastBinary(), n % 2 == 0);
      ASSERT_EQ(pair.host.read(), std::string(1 + n % 300, static_cast<char>(n % 256)));
    }
  }
}

// What a misbehaving peer does to its own connection, its partner and a
// room beside it.
TEST(Relay, BadInputClosesOnlyTheSender) {
  RelayProcess relay({});
  Pair bystanders(relay.port());
  const struct {
    const char* what;
    std::function<void(Pair&)> misbehave;
    websocket::close_code code;
    const char* reason;
  } cases[] = {
      {"an oversized message", [](Pair& p) { p.guest.send(std::string(5000, 'x'), true); },
       websocket::close_code::too_big, ""},
      {"a flood",
       [](Pair& p) {
         for (int i = 0; i < 2000; ++i) p.guest.send("flood", true);
       },
       websocket::close_code::policy_error, "too many messages"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pair pair(relay.port());
    c.misbehave(pair);
    pair.guest.readToClose();
    EXPECT_EQ(pair.guest.closeReason().code, c.code);
    EXPECT_EQ(pair.guest.reasonText(), c.reason);
    pair.host.readToClose();
    EXPECT_TRUE(closedWith(pair.host, websocket::close_code::normal, "the other player left"));
    EXPECT_TRUE(bystanders.stillForwards());
  }

  // Bytes that are no WebSocket at all, and a host that speaks before a
  // guest has come.
  for (const std::string& junk : {std::string("GET / HTTP/1.1\r\nHost: x\r\n\r\n"),
                                  std::string("\0\xff\x13garbage\r\n\r\n", 14)}) {
    // The first input is sound HTTP that asks for no upgrade, the second is not HTTP. Its length,
    // 14, is 3 odd bytes, 7 letters and 4 line-end bytes; without it the string would be empty,
    // since it begins with a zero byte.
    asio::ip::tcp::socket raw(peerIo());
    raw.connect({asio::ip::make_address("127.0.0.1"), relay.port()});
    asio::write(raw, asio::buffer(junk));
    char reply[512];
    beast::error_code ec;
    while (!ec) raw.read_some(asio::buffer(reply), ec);
    EXPECT_EQ(ec, asio::error::eof);
  }
  Peer early(relay.port());
  early.send("host");
  ASSERT_TRUE(early.read()->starts_with("room "));
  early.send("too soon");
  EXPECT_EQ(early.readToClose(),
            std::vector<std::string>{"error wait for \"peer\" before sending"});
  EXPECT_TRUE(bystanders.stillForwards());
}

// A relay serving wss:// only: a plain client is told so in HTTP, and a
// connection that never finishes its TLS handshake is dropped with the
// first-message timeout.
TEST(Relay, ASecureRelayAnswersPlainClientsAndDropsStalledHandshakes) {
  // The slash at the end matters, as file names are appended to the folder directly. The folder
  // must exist before TestCertificates is built, whose constructor writes authority.pem and throws
  // if it cannot.
  const std::string folder = scratchFolder() + "secure/";
  std::filesystem::create_directories(folder);
  TestCertificates certificates(folder);
  const auto files = certificates.issue("relay", "localhost", "127.0.0.1", -1, 30);
  RelayProcess relay({"--tls-cert", files.cert, "--tls-key", files.key, "--hello-timeout", "0.3"});
  // The plain request gets an HTTP answer, while the other two get none and end only through the
  // 0.3 s timeout. Four bytes are one short of a TLS record header, so the relay is left waiting
  // for more. Content-Length 49 is 47 characters of text and the line end.
  const struct {
    const char* what;
    std::string sent;
    std::string answer;
  } cases[] = {
      {"a WebSocket without TLS",
       "GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
       "HTTP/1.1 426 Upgrade Required\r\nContent-Type: text/plain\r\nContent-Length: 49\r\n"
       "Connection: close\r\n\r\nthis relay takes only secure addresses (wss://)\r\n"},
      {"nothing at all", "", ""},
      {"a TLS hello broken off", std::string("\x16\x03\x01\x00", 4), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    asio::ip::tcp::socket raw(peerIo());
    raw.connect({asio::ip::make_address("127.0.0.1"), relay.port()});
    if (!c.sent.empty()) asio::write(raw, asio::buffer(c.sent));
    std::string answer;
    char reply[512];
    beast::error_code ec;
    while (!ec) answer.append(reply, raw.read_some(asio::buffer(reply), ec));
    EXPECT_EQ(ec, asio::error::eof);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST(Relay, ClosesRoomsAndConnectionsThatOutstayTheirTimeouts) {
  // One peer for each timeout: lonely waits for a guest, mute never speaks, silent is a full room
  // without traffic. All are opened before the first read to the close, so their clocks run
  // together. lonely's reason also shows that the 0.3 s idle limit does not apply to a room still
  // waiting for its second player.
  RelayProcess relay({"--idle-timeout", "0.3", "--wait-timeout", "1", "--hello-timeout", "0.3"});
  Peer lonely(relay.port());
  lonely.send("host");
  ASSERT_TRUE(lonely.read()->starts_with("room "));
  Peer mute(relay.port());
  Pair silent(relay.port());

  EXPECT_EQ(lonely.readToClose(), std::vector<std::string>{});
  EXPECT_EQ(lonely.reasonText(), "no one joined in time");
  EXPECT_EQ(mute.readToClose(), std::vector<std::string>{"error no room was asked for in time"});
  silent.host.readToClose();
  silent.guest.readToClose();
  EXPECT_EQ(silent.host.reasonText(), "the room was idle too long");
  EXPECT_EQ(silent.guest.reasonText(), "the room was idle too long");
  EXPECT_NE(relay.waitForLine("room " + silent.code + ":").find("closed: idle"), std::string::npos);
  // This room's code was not kept, so its line is found by the counts; silent's room has two
  // players and cannot match.
  EXPECT_NE(relay.waitForLine("1 player, 0 messages").find("closed: no second player"),
            std::string::npos);
}

TEST(Relay, TestOptionDelaysAndReordersButLosesNothing) {
  RelayProcess relay({"--test-delay-ms", "40", "--test-jitter-ms", "10", "--test-reorder-percent",
                      "5", "--test-seed", "7"});
  Pair pair(relay.port());
  const auto sent = std::chrono::steady_clock::now();
  pair.host.send("first");
  ASSERT_EQ(pair.guest.read(), "first");
  // 40 ms of delay less 10 of jitter is 30 at the least. The clock starts before the send, so a
  // slow machine can only lengthen the measured time.
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(30));

  // A game's steady stream, 60 a second for 5 s.
  std::vector<int> received;
  for (int n = 0; n < 300; ++n) {
    pair.host.send(std::to_string(n));
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  for (int n = 0; n < 300; ++n) received.push_back(std::stoi(*pair.guest.read()));
  // Counts drops between neighbours, so one late message counts once however far it fell back: 1 3
  // 4 2 5 gives one. Five per cent of 300 is 15, and the bounds leave chance room on both sides.
  int outOfOrder = 0;
  for (std::size_t i = 1; i < received.size(); ++i) outOfOrder += received[i] < received[i - 1];
  EXPECT_GT(outOfOrder, 0);
  EXPECT_LT(outOfOrder, 40);
  // Sorted, the numbers must be exactly 0 to 299, which rules out loss and duplicates alike.
  // Sorting destroys the order, so it comes after the count.
  std::vector<int> expected(300);
  std::iota(expected.begin(), expected.end(), 0);
  std::sort(received.begin(), received.end());
  EXPECT_EQ(received, expected);
}

TEST(Relay, CommandLineErrorsAreClear) {
  TestCertificates certificates(scratchFolder());
  const auto good = certificates.issue("relay", "localhost", "127.0.0.1", -1, 30);
  const auto other = certificates.issue("other", "localhost", "127.0.0.1", -1, 30);
  const std::string junk = scratchFolder() + "junk.pem", missing = scratchFolder() + "none.pem";
  std::ofstream(junk) << "-----BEGIN NOTHING-----\n";
  const auto tls = [](const std::string& cert, const std::string& key) {
    return "--port 0 --tls-cert " + cert + " --tls-key " + key;
  };
  const struct {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"--version", 0, "zorvane-relay 0.1"},
      {"--help", 0, "--tls-cert"},
      {"--port nine", 2, "zorvane-relay: "},
      {"--test-delay-ms 5 --test-jitter-ms 10", 2,
       "--test-jitter-ms must not exceed --test-delay-ms"},
      {"--tls-cert " + good.cert, 2, "zorvane-relay: --tls-cert and --tls-key go together"},
      {tls(missing, good.key), 2,
       "zorvane-relay: cannot read the TLS certificate " + missing + ": No such file or directory"},
      {tls(good.cert, missing), 2,
       "zorvane-relay: cannot read the TLS key " + missing + ": No such file or directory"},
      {tls(junk, good.key), 2,
       "zorvane-relay: the TLS certificate " + junk +
           " is not a PEM certificate this relay can use"},
      {tls(good.cert, junk), 2,
       "zorvane-relay: the TLS key " + junk + " is not a PEM private key this relay can use"},
      {tls(good.cert, other.key), 2,
       "zorvane-relay: the TLS key " + other.key + " does not belong to the certificate " +
           good.cert},
  };
  for (const auto& c : cases) {
    const std::string out = scratchFolder() + "cli.txt";
    // std::system waits for the relay to exit, so arguments it wrongly accepted would leave the
    // test hanging. Both output streams go to one file, written afresh for each case.
    const int status =
        std::system((std::string(RELAY_EXE) + " " + c.args + " >" + out + " 2>&1").c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
    EXPECT_NE(text.str().find(c.says), std::string::npos) << c.args << ": " << text.str();
  }
  // A port already taken.
  RelayProcess first({});
  const std::string out = scratchFolder() + "taken.txt";
  // The relay in first must still be running here, holding the port. Failing to listen exits with
  // 1, apart from the 2 of a bad command line.
  const int status = std::system((std::string(RELAY_EXE) + " --address 127.0.0.1 --port " +
                                  std::to_string(first.port()) + " >" + out + " 2>&1")
                                     .c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.str().find("cannot listen on 127.0.0.1:" + std::to_string(first.port())),
            std::string::npos)
      << text.str();
}

}  // namespace
}  // namespace zorvane::testing
