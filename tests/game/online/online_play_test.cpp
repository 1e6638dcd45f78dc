// online_play_test.cpp: online two-player play as the players run it: a
// relay on loopback, a headless host and a headless guest process playing a
// scripted fight in lockstep, over a plain network and one that delays,
// jitters and reorders; a guest killed halfway; a fight that ends apart; a
// windowed device with a headless one; a greeting from another version; a
// relay that is not there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/text_files.h"
#include "tests/scratch_folder.h"
#include "tests/server/relay/relay_harness.h"

namespace zorvane {
namespace {

namespace fs = std::filesystem;
using testing::readAll;
using testing::scratchFolder;
using testing::writeFile;

// One headless game process, its output in files of the test's folder.
class Game {
 public:
  // `windowed`: in a window (the test's dummy video driver), as a player's
  // device runs, not headless.
  Game(const std::string& name, std::vector<std::string> args, bool windowed = false) {
    static int serial = 0;
    const std::string base = scratchFolder() + name + "-" + std::to_string(++serial);
    out_ = base + ".out";
    err_ = base + ".err";
    data_ = base + "-data";
    args.insert(args.begin(), {ZORVANE_EXE, "--quiet", "--data-dir", data_});
    if (!windowed) args.insert(args.begin() + 1, "--headless");
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (!freopen(out_.c_str(), "w", stdout) || !freopen(err_.c_str(), "w", stderr)) _exit(127);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Game() {
    if (pid_ > 0) kill(pid_, SIGKILL), wait();
  }
  // The exit status (128 + signal when killed).
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void killNow() { kill(pid_, SIGKILL); }
  std::string out() const { return readAll(out_); }
  std::string err() const { return readAll(err_); }
  // The room code the host prints, waiting up to ten seconds for it.
  std::string room() const {
    for (int i = 0; i < 1000; ++i) {
      const std::string text = out();
      if (const size_t at = text.find("room "); at != std::string::npos && text.size() >= at + 11)
        return text.substr(at + 5, 6);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }
  std::vector<fs::path> replays() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data_ + "/replays", ec)) files.push_back(e.path());
    return files;
  }

 private:
  pid_t pid_ = -1;
  std::string out_, err_, data_;
};

// The last line of `text` (the state hash --hash prints).
std::string lastLine(const std::string& text) {
  std::string last;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) last = line;
  return last;
}

// Each side walks, punches and kicks with its own keys (the guest's are
// player 1's keys on its own device): A D V B, and Space for power; the
// guest pauses the fight with Escape and resumes it.
constexpr const char* kHostScript =
    "0.5 key down 127\n3 key up 127\n3.2 key down 145\n3.3 key up 145\n4 key down 125\n"
    "4.1 key up 125\n5 key down 59\n5.1 key up 59\n6 key down 124\n7 key up 124\n";
constexpr const char* kGuestScript =
    "0.3 key down 127\n2.5 key up 127\n2.6 key down 145\n2.7 key up 145\n3.5 key down 145\n"
    "3.6 key up 145\n4.5 key down 124\n6 key up 124\n6.5 key down 125\n6.6 key up 125\n"
    "8 key down 6\n8.1 key up 6\n9 key down 6\n9.1 key up 6\n";  // the guest pauses both

std::vector<std::string> relayUrl(uint16_t port) {
  return {"--relay", "ws://127.0.0.1:" + std::to_string(port) + "/"};
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(OnlinePlay, TwoGamesPlayOneFightToTheSameEndAsItsReplayOverPlainAndBadNetworks) {
  writeFile(scratchFolder() + "host.txt", kHostScript);
  writeFile(scratchFolder() + "guest.txt", kGuestScript);
  struct Case {
    const char* name;
    std::vector<std::string> relay;
  };
  const Case cases[] = {
      {"loopback", {}},
      {"40 ms, 10 ms jitter, 1 % reordered",
       {"--test-delay-ms", "40", "--test-jitter-ms", "10", "--test-reorder-percent", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RelayProcess relay(c.relay);
    const std::vector<std::string> fight = {"--fight", "--seconds", "12", "--hash"};
    Game host("host", with(with({"--host", "--seed", "41", "--input", scratchFolder() + "host.txt"},
                                relayUrl(relay.port())),
                           fight));
    const std::string code = host.room();
    ASSERT_EQ(code.size(), 6u) << host.err();
    Game guest("guest", with(with({"--join", code, "--input", scratchFolder() + "guest.txt"},
                                  relayUrl(relay.port())),
                             fight));
    ASSERT_EQ(guest.wait(), 0) << guest.err();
    ASSERT_EQ(host.wait(), 0) << host.err();
    const std::string hash = lastLine(host.out());
    ASSERT_EQ(hash.size(), 16u) << host.out();
    EXPECT_EQ(lastLine(guest.out()), hash);
    // Replaying either side's recording alone ends in the same world.
    for (const Game* side : {&host, &guest}) {
      const auto files = side->replays();
      ASSERT_EQ(files.size(), 1u);
      Game replay("replay", {"--replay", files[0].string(), "--hash"});
      EXPECT_EQ(replay.wait(), 0) << replay.out() << replay.err();
      EXPECT_EQ(lastLine(replay.out()), hash);
    }
  }
}

TEST(OnlinePlay, AGuestKilledHalfwayEndsTheHostsGameWithOneLineAndItsReplayKept) {
  testing::RelayProcess relay({});
  Game host("host", with({"--host", "--fight", "--seconds", "600"}, relayUrl(relay.port())));
  const std::string code = host.room();
  ASSERT_EQ(code.size(), 6u) << host.err();
  Game guest("guest", with({"--join", code, "--seconds", "600"}, relayUrl(relay.port())));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  guest.killNow();
  EXPECT_EQ(guest.wait(), 128 + SIGKILL) << guest.err();
  EXPECT_EQ(host.wait(), 1);
  const std::string err = host.err();
  EXPECT_TRUE(err.starts_with("zorvane: online play stopped: ")) << err;
  EXPECT_TRUE(err.ends_with("the other player left\n")) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  ASSERT_EQ(host.replays().size(), 1u);
  std::ifstream in(host.replays()[0]);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\nend "), std::string::npos) << "the replay is closed";
}

// A peer speaking the protocol by hand greets as another build; the game
// refuses it, and so does a guest whose host is another build.
TEST(OnlinePlay, AnotherVersionIsRefusedWithOneLine) {
  for (const bool gameHosts : {true, false}) {
    SCOPED_TRACE(gameHosts ? "the game hosts" : "the game joins");
    testing::RelayProcess relay({});
    testing::Peer peer(relay.port());
    std::string code;
    std::unique_ptr<Game> game;
    if (gameHosts) {
      game = std::make_unique<Game>("host", with({"--host", "--fight"}, relayUrl(relay.port())));
      code = game->room();
      peer.send("join " + code);
    } else {
      peer.send("host");
      code = peer.read().value_or("").substr(5);
      game = std::make_unique<Game>("guest", with({"--join", code}, relayUrl(relay.port())));
    }
    ASSERT_EQ(peer.read(), "peer");
    peer.send("hello 1 zorvane-0.1+old 1-0000000000000000");
    const std::string hello = peer.read().value_or("");
    EXPECT_TRUE(hello.starts_with("hello 2 ")) << hello;
    EXPECT_EQ(game->wait(), 1);
    const std::string err = game->err();
    EXPECT_TRUE(err.starts_with("zorvane: online play refused: the host runs build ")) << err;
    EXPECT_NE(err.find("zorvane-0.1+old (simulation 1-0000000000000000, protocol 1)"),
              std::string::npos)
        << err;
    EXPECT_TRUE(err.ends_with("; both need the same version\n")) << err;
  }
}

// A guest spoken by hand: it greets as the game does, answers the pings,
// gives no input (an empty step for each step the game gives its own), and
// at the end says goodbye from another last state than the game's. The
// fight is shorter than the periodic hashes' 10 s, so only the goodbyes can
// tell; the game says so in the desync's words, exits 1 and keeps its replay.
TEST(OnlinePlay, AFightThatEndsApartIsToldSoAtTheGoodbye) {
  testing::RelayProcess relay({});
  testing::Peer peer(relay.port());
  Game host("host",
            with({"--host", "--fight", "--seconds", "3", "--hash"}, relayUrl(relay.port())));
  const std::string code = host.room();
  ASSERT_EQ(code.size(), 6u) << host.err();
  peer.send("join " + code);
  ASSERT_EQ(peer.read(), "peer");
  std::string hostBye;
  while (hostBye.empty()) {
    const std::optional<std::string> message = peer.read();
    ASSERT_TRUE(message) << host.err();
    std::istringstream lines(*message);
    std::string answer;
    for (std::string line; std::getline(lines, line);) {
      std::string reply;
      if (line.starts_with("hello ") || line.starts_with("h ") || line.starts_with("e "))
        reply = line;
      else if (line.starts_with("ping "))
        reply = "pong " + line.substr(5);
      else if (line.starts_with("s "))
        reply = "e " + line.substr(2, line.find(' ', 2) - 2) + " " +
                line.substr(2, line.find(' ', 2) - 2);
      else if (line.starts_with("bye "))
        hostBye = line;
      if (!reply.empty()) answer += (answer.empty() ? "" : "\n") + reply;
    }
    if (!answer.empty()) peer.send(answer);
  }
  // "bye <step> <hash> done": the same step, the last hex digit changed.
  ASSERT_TRUE(hostBye.ends_with(" done")) << hostBye;
  std::string guestBye = hostBye;
  const size_t digit = hostBye.size() - 6;
  guestBye[digit] = hostBye[digit] == '0' ? '1' : '0';
  peer.send(guestBye);
  EXPECT_EQ(host.wait(), 1);
  const std::string step = hostBye.substr(4, hostBye.find(' ', 4) - 4);
  const std::string hostHash = hostBye.substr(step.size() + 5, 16);
  EXPECT_EQ(host.err(), "zorvane: online play stopped: the two games went apart by step " + step +
                            " (host " + hostHash + ", guest " +
                            guestBye.substr(step.size() + 5, 16) + "); both keep their replays\n");
  EXPECT_EQ(lastLine(host.out()), hostHash) << "the goodbye carries the closing state";
  ASSERT_EQ(host.replays().size(), 1u);
}

// Key codes of the menu's online panel: O opens it, H hosts, J joins.
constexpr const char* kMenuHostScript =
    "0.5 key down 138\n0.6 key up 138\n1 key down 131\n1.1 key up 131\n";

// The scenes a run's event log names, in order.
std::vector<std::string> scenesIn(const std::string& events) {
  std::vector<std::string> scenes;
  std::istringstream lines(events);
  const std::string mark = "\"event\":\"scene\",\"class\":\"";
  for (std::string line; std::getline(lines, line);)
    if (size_t at = line.find(mark); at != std::string::npos) {
      at += mark.size();
      scenes.push_back(line.substr(at, line.find('"', at) - at));
    }
  return scenes;
}

// The host picks ONLINE and HOST A ROOM on its main menu, a guest joins
// from the command line, and from the two-player fighter selection the
// guest's Enter presses lead both games through the same screens into the
// fight, ending in the same world.
TEST(OnlinePlay, AGameHostedFromTheMainMenuMeetsItsGuestAndBothPlayInStep) {
  // Each player takes its own turns: the host player 1's fighter, the
  // difficulty and the stage by keys its meeting screen ignores (4 and 1:
  // Jon or a locked one, brutal or easy, stage 1 or a locked one), the guest
  // player 2's fighter by Enter.
  std::string hostKeys = kMenuHostScript;
  for (int i = 2; i <= 14; ++i) {
    const std::string t = std::to_string(i);
    hostKeys +=
        t + " key down 80\n" + t + ".1 key up 80\n" + t + ".5 key down 77\n" + t + ".6 key up 77\n";
  }
  writeFile(scratchFolder() + "menu-host.txt", hostKeys);
  std::string enters;
  for (int i = 2; i <= 14; ++i)
    enters += std::to_string(i) + " key down 10\n" + std::to_string(i) + ".1 key up 10\n";
  writeFile(scratchFolder() + "enters.txt", enters);
  testing::RelayProcess relay({});
  const std::vector<std::string> run = {"--seconds", "16", "--hash"};
  Game host("menu-host", with(with({"--skip-intro", "--input", scratchFolder() + "menu-host.txt",
                                    "--events", scratchFolder() + "menu-host.jsonl"},
                                   relayUrl(relay.port())),
                              run));
  const std::string code = host.room();
  ASSERT_EQ(code.size(), 6u) << host.err();
  Game guest("guest", with(with({"--join", code, "--input", scratchFolder() + "enters.txt",
                                 "--events", scratchFolder() + "guest.jsonl"},
                                relayUrl(relay.port())),
                           run));
  ASSERT_EQ(guest.wait(), 0) << guest.err();
  ASSERT_EQ(host.wait(), 0) << host.err();
  const std::vector<std::string> played = {"ChooseFighter", "ChooseStage", "FightAgainst",
                                           "EndlessFightScene"};
  std::vector<std::string> hosted = {"MenuScene", "MeetingScene"}, joined = {"MeetingScene"};
  hosted.insert(hosted.end(), played.begin(), played.end());
  joined.insert(joined.end(), played.begin(), played.end());
  EXPECT_EQ(scenesIn(readAll(scratchFolder() + "menu-host.jsonl")), hosted);
  EXPECT_EQ(scenesIn(readAll(scratchFolder() + "guest.jsonl")), joined);
  const std::string hash = lastLine(host.out());
  ASSERT_EQ(hash.size(), 16u) << host.out();
  EXPECT_EQ(lastLine(guest.out()), hash);
}

// A meeting begun from the main menu that cannot start ends back at the
// main menu, its line in a message box, and the run goes on.
TEST(OnlinePlay, AMeetingFromTheMenuThatCannotStartGoesBackToTheMenuWithItsLine) {
  testing::RelayProcess relay({});
  struct Case {
    const char* name;
    std::string script;
    std::string relay;
    std::string line;
  };
  const std::string joinUnknown =
      "0.5 key down 138\n0.6 key up 138\n1 key down 133\n1.1 key up 133\n"
      "1.2 key down 126\n1.3 key up 126\n1.4 key down 126\n1.5 key up 126\n"
      "1.6 key down 126\n1.7 key up 126\n1.8 key down 126\n1.9 key up 126\n"
      "2.0 key down 126\n2.1 key up 126\n2.2 key down 126\n2.3 key up 126\n"
      "2.5 key down 10\n2.6 key up 10\n";  // O, J, then CCCCCC and Enter
  const Case cases[] = {
      {"no relay there", kMenuHostScript, "ws://127.0.0.1:1/",
       "cannot reach the relay at 127.0.0.1:1: Connection refused"},
      {"no such room", joinUnknown, "ws://127.0.0.1:" + std::to_string(relay.port()) + "/",
       "no room CCCCCC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = scratchFolder() + "refused.txt";
    const std::string events = scratchFolder() + "refused.jsonl";
    writeFile(script, c.script);
    Game game("refused", {"--skip-intro", "--input", script, "--events", events, "--seconds", "4",
                          "--relay", c.relay});
    EXPECT_EQ(game.wait(), 0) << game.err();
    const std::string err = game.err();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    const std::string log = readAll(events);
    EXPECT_EQ(scenesIn(log), (std::vector<std::string>{"MenuScene", "MeetingScene", "MenuScene"}));
    const size_t box = log.find("\"title\":\"Online play\"");
    ASSERT_NE(box, std::string::npos) << log;
    const size_t start = log.rfind('\n', box) + 1;
    EXPECT_NE(log.substr(start, box - start).find(c.line), std::string::npos) << log;
  }
}

// A device with a window and one without go through the same screens from
// the same input. The first main menu asks for a review in a message box;
// the headless host's Enter, a moment later and again, starts the game from
// the menu. A window's box would take the first Enter on that device alone
// (it closes the box), so the windowed guest would stay behind in the menu
// and the two would end apart; both would be told so at the goodbye.
TEST(OnlinePlay, AWindowedAndAHeadlessDeviceGoThroughTheSameScreens) {
  writeFile(scratchFolder() + "enter.txt",
            "1 key down 10\n1.1 key up 10\n1.5 key down 10\n1.6 key up 10\n");
  testing::RelayProcess relay({});
  const std::vector<std::string> run = {"--seconds", "3", "--hash"};
  Game host("host",
            with(with({"--host", "--input", scratchFolder() + "enter.txt"}, relayUrl(relay.port())),
                 run));
  const std::string code = host.room();
  ASSERT_EQ(code.size(), 6u) << host.err();
  Game guest("guest", with(with({"--join", code}, relayUrl(relay.port())), run), true);
  EXPECT_EQ(guest.wait(), 0) << guest.err();
  EXPECT_EQ(host.wait(), 0) << host.err();
  EXPECT_EQ(lastLine(guest.out()), lastLine(host.out()));
}

// An online game begun from the main menu whose guest is killed goes back
// to the host's main menu with the line, and the host's run goes on there.
TEST(OnlinePlay, AGameFromTheMenuWhoseGuestLeavesGoesBackToTheMenuWithTheLine) {
  writeFile(scratchFolder() + "menu-host.txt", kMenuHostScript);
  testing::RelayProcess relay({});
  const std::string events = scratchFolder() + "left.jsonl";
  Game host("left-host", with({"--skip-intro", "--input", scratchFolder() + "menu-host.txt",
                               "--events", events, "--seconds", "6"},
                              relayUrl(relay.port())));
  const std::string code = host.room();
  ASSERT_EQ(code.size(), 6u) << host.err();
  Game guest("left-guest", with({"--join", code, "--seconds", "600"}, relayUrl(relay.port())));
  // Killed as soon as the two games play, well before the host's 6 s.
  for (int i = 0; i < 1000 && readAll(events).find("ChooseFighter") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  guest.killNow();
  guest.wait();
  EXPECT_EQ(host.wait(), 0) << host.err();
  const std::string err = host.err();
  EXPECT_TRUE(err.ends_with("the other player left\n")) << err;
  const std::string log = readAll(events);
  EXPECT_EQ(scenesIn(log),
            (std::vector<std::string>{"MenuScene", "MeetingScene", "ChooseFighter", "MenuScene"}));
  EXPECT_NE(log.find("the other player left\",\"title\":\"Online play\""), std::string::npos)
      << log;
}

TEST(OnlinePlay, ARelayThatIsNotThereIsOneLineAndStatusOne) {
  Game game("alone", {"--host", "--fight", "--relay", "ws://127.0.0.1:1/"});
  EXPECT_EQ(game.wait(), 1);
  const std::string err = game.err();
  // One mention of the relay, not the session's words around the link's.
  EXPECT_EQ(err, "zorvane: cannot reach the relay at 127.0.0.1:1: Connection refused\n");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace zorvane
