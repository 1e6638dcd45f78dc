// The desktop link over TLS (wss://) against relays serving it on loopback
// with certificates made for the test: meeting and talking through a
// trusted relay, and every relay that fails the check (another name, an
// authority not trusted, a certificate self-signed or expired), a plain
// relay asked securely and a secure one asked plainly, each refused at once
// with the line that says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../server/relay/relay_harness.h"
#include "../../server/relay/test_certificates.h"
#include "engine/net/link.h"
#include "link_polling.h"

namespace {

using eng::Link;
using zorvane::testing::MetRoom;
using zorvane::testing::next;
using zorvane::testing::pollUntil;
using zorvane::testing::RelayProcess;
using zorvane::testing::scratchFolder;
using zorvane::testing::TestCertificates;

// Five relays are started once for the suite, four serving TLS with different certificates and one
// plain, and are shared through static members along with the test authority. Each test picks a
// relay, a host name or address to ask for, and the link options, and those three decide whether
// the certificate check passes. Links that pass meet in a room and exchange messages as over plain
// text. Links that fail are polled until they are Closed, then judged by the exact closeReason().
class SecureLink : public ::testing::Test {
 protected:
  // Certificates first, then every relay, before any test starts a thread.
  static void SetUpTestSuite() {
    // The trailing slash matters: file names are appended to this string directly.
    const std::string folder = scratchFolder() + "tls/";
    std::filesystem::create_directories(folder);
    certificates_ = new TestCertificates(folder);
    auto& c = *certificates_;
    trusted_ = serving(c.issue("trusted", "localhost", "127.0.0.1", -1, 30));
    otherName_ = serving(c.issue("other-name", "elsewhere.example", "", -1, 30));
    // Same names and dates as the trusted one; only the signer differs, so the refusal can have no
    // other cause.
    selfSigned_ = serving(c.issue("self-signed", "localhost", "127.0.0.1", -1, 30, true));
    expired_ = serving(c.issue("expired", "localhost", "127.0.0.1", -30, -1));
    plain_ = new RelayProcess({});
    notPem_ = folder + "not-a-certificate.pem";
    // The temporary stream closes at the end of this statement, so the text is on file before a
    // test opens it.
    std::ofstream(notPem_) << "this is not a certificate\n";
  }
  static void TearDownTestSuite() {
    // Relays go before the certificates they were started with, the reverse of set-up.
    for (RelayProcess* relay : {trusted_, otherName_, selfSigned_, expired_, plain_}) delete relay;
    delete certificates_;
  }
  // The caller owns the returned process; TearDownTestSuite() deletes it. These arguments are what
  // turn TLS on, and plain_ is started without them.
  static RelayProcess* serving(const TestCertificates::Files& files) {
    return new RelayProcess({"--tls-cert", files.cert, "--tls-key", files.key});
  }
  static std::string at(const RelayProcess& relay, const std::string& host = "127.0.0.1") {
    return host + ":" + std::to_string(relay.port());
  }
  static eng::LinkOptions trustingTheTestAuthority() {
    // The empty lookUp leaves name lookup to the link itself, which the localhost addresses rely
    // on. Needs certificates_, so it can be called only after the suite's set-up.
    return {.extraCaFile = certificates_->authorityFile(), .lookUp = {}};
  }

  static TestCertificates* certificates_;
  static RelayProcess *trusted_, *otherName_, *selfSigned_, *expired_, *plain_;
  static std::string notPem_;
};
TestCertificates* SecureLink::certificates_ = nullptr;
RelayProcess *SecureLink::trusted_, *SecureLink::otherName_, *SecureLink::selfSigned_,
    *SecureLink::expired_, *SecureLink::plain_;
std::string SecureLink::notPem_;

TEST_F(SecureLink, HostAndGuestMeetThroughATrustedRelayAndTalkInOrder) {
  // The host names the relay (looked up, asked for by name, the name
  // checked); the guest gives its address, which the certificate also names.
  MetRoom room = zorvane::testing::meet("wss://" + at(*trusted_, "localhost") + "/",
                                        "wss://" + at(*trusted_) + "/", trustingTheTestAuthority());
  ASSERT_EQ(room.host->state(), Link::State::Open) << room.host->closeReason();
  ASSERT_EQ(room.guest->state(), Link::State::Open) << room.guest->closeReason();
  std::vector<std::string> fromHost, fromGuest;
  for (int i = 0; i < 150; ++i) {
    fromHost.push_back("s " + std::to_string(i) + " k32+");
    fromGuest.push_back("s " + std::to_string(i) + " tb1:40:80");
  }
  // Puts a message of the largest accepted size through TLS, after the short ones, so a split or
  // reordered delivery would show in the comparison.
  fromGuest.push_back(std::string(eng::kMaxMessageBytes, 'g'));
  for (const auto& m : fromHost) ASSERT_TRUE(room.host->send(m));
  for (const auto& m : fromGuest) ASSERT_TRUE(room.guest->send(m));
  std::vector<std::string> atGuest, atHost;
  ASSERT_TRUE(pollUntil({room.host.get(), room.guest.get()}, [&] {
    for (std::string m; room.guest->receive(m);) atGuest.push_back(m);
    for (std::string m; room.host->receive(m);) atHost.push_back(m);
    return atGuest.size() >= fromHost.size() && atHost.size() >= fromGuest.size();
  }));
  EXPECT_EQ(atGuest, fromHost);
  EXPECT_EQ(atHost, fromGuest);

  room.guest->send("bye");
  // Closing straight after sending must not drop the queued "bye"; the host has to receive it
  // before it sees the close.
  room.guest->close();
  EXPECT_EQ(next(*room.host), "bye");
  ASSERT_TRUE(pollUntil({room.host.get(), room.guest.get()},
                        [&] { return room.host->state() == Link::State::Closed; }));
  EXPECT_EQ(room.host->closeReason(), "the relay closed the link: the other player left");
}

TEST_F(SecureLink, TheRelaysRateLimitHoldsOverTlsAsOverPlainText) {
  MetRoom room = zorvane::testing::meet("wss://" + at(*trusted_) + "/",
                                        "wss://" + at(*trusted_) + "/", trustingTheTestAuthority());
  // With the "join" from meet() the guest sends 601 messages. The results of send() are ignored
  // because the link may close partway.
  for (int i = 0; i < 600; ++i) room.guest->send("flood");  // past the relay's burst of 480
  ASSERT_TRUE(pollUntil({room.host.get(), room.guest.get()}, [&] {
    // Takes and discards whatever part of the flood was passed on; how much arrives is not
    // checked.
    for (std::string m; room.host->receive(m);) {
    }
    return room.host->state() == Link::State::Closed && room.guest->state() == Link::State::Closed;
  }));
  // Only the flooding side is told about the limit; the host just learns that its partner is gone.
  EXPECT_EQ(room.guest->closeReason(), "the relay closed the link: too many messages");
  EXPECT_EQ(room.host->closeReason(), "the relay closed the link: the other player left");
}

TEST_F(SecureLink, ARelayThatFailsTheCheckOrSpeaksTheOtherWayIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::string address;
    eng::LinkOptions options;
    std::string reason;
  };
  const auto trusting = trustingTheTestAuthority();
  const std::string check = " failed the certificate check: its certificate ";
  const std::string untrusted = "is signed by no authority this machine trusts";
  // The third case asks the trusted relay with default options: the certificate is the same one
  // that passes elsewhere, and only the missing extra authority makes it fail.
  const Case cases[] = {
      {"another name", "wss://" + at(*otherName_, "localhost") + "/", trusting,
       "the relay at " + at(*otherName_, "localhost") + check + "is made out to another name"},
      {"an address the certificate does not name", "wss://" + at(*otherName_) + "/", trusting,
       "the relay at " + at(*otherName_) + check + "is made out to another name"},
      {"an authority this machine does not trust",
       "wss://" + at(*trusted_, "localhost") + "/",
       {},
       "the relay at " + at(*trusted_, "localhost") + check + untrusted},
      {"self-signed", "wss://" + at(*selfSigned_) + "/", trusting,
       "the relay at " + at(*selfSigned_) + check + untrusted},
      {"expired", "wss://" + at(*expired_) + "/", trusting,
       "the relay at " + at(*expired_) + check + "has expired"},
      {"a plain relay asked securely", "wss://" + at(*plain_) + "/", trusting,
       "the relay at " + at(*plain_) +
           " did not answer securely (a relay without TLS takes ws:// addresses): stream "
           "truncated"},
      {"a secure relay asked plainly", "ws://" + at(*trusted_) + "/", trusting,
       "the relay at " + at(*trusted_) +
           " refused the WebSocket: this relay takes only secure addresses (wss://)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto link = eng::openLink(c.address, c.options);
    // Sent before the check has finished, so a hello is already waiting when the relay is refused.
    link->send("host");
    ASSERT_TRUE(pollUntil({link.get()}, [&] { return link->state() == Link::State::Closed; }));
    EXPECT_EQ(link->closeReason(), c.reason);
    std::string nothing;
    EXPECT_FALSE(link->receive(nothing));  // nothing of the relay's reached the game
    EXPECT_FALSE(link->send("host"));
  }
  // The secure relay went on serving the links that do pass.
  MetRoom room = zorvane::testing::meet("wss://" + at(*trusted_) + "/",
                                        "wss://" + at(*trusted_) + "/", trusting);
  // Shows that the failed attempts above did not disturb the trusted relay.
  EXPECT_EQ(room.guest->state(), Link::State::Open);
}

TEST_F(SecureLink, AnExtraAuthorityFileThatCannotBeUsedClosesTheLinkAtOnce) {
  const std::string missing = scratchFolder() + "tls/no-such-file.pem";
  // The first file was never created; the second can be read but contains no certificate, which
  // gives a different reason.
  for (const auto& [file, reason] : std::vector<std::pair<std::string, std::string>>{
           {missing, "cannot read the certificate authorities in " + missing},
           {notPem_, notPem_ + " holds no certificate authority this build can read (PEM)"}}) {
    SCOPED_TRACE(file);
    auto link = eng::openLink("wss://" + at(*trusted_) + "/", {.extraCaFile = file, .lookUp = {}});
    // Checked without a single poll: the file must be rejected inside openLink(), before any
    // connection is made.
    EXPECT_EQ(link->state(), Link::State::Closed);
    EXPECT_EQ(link->closeReason(), reason);
  }
  // A plain address has no certificate to check, so the file is not read.
  auto plain = eng::openLink("ws://" + at(*plain_) + "/", {.extraCaFile = missing, .lookUp = {}});
  // Connecting rather than Closed shows that the missing file was no obstacle here.
  EXPECT_EQ(plain->state(), Link::State::Connecting);
}

}  // namespace
