// Replays as the player uses them: a scripted fight run as a process leaves a
// replay in the data folder, --replay plays it back to the same closing state,
// and a replay that does not hold the fight it recorded is reported as such.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/text_files.h"
#include "tests/scratch_folder.h"

#include "game/record/replay_file.h"

namespace zorvane {
namespace {

namespace fs = std::filesystem;

std::string tempPath(const std::string& name) {
  return zorvane::testing::scratchFolder() + "replay-" + name;
}

using zorvane::testing::readAll;

using zorvane::testing::writeFile;

struct GameRun {
  int status = -1;
  std::string out, err;
};

// Headless unless `mode` names another ("--windowed": a window of the test's
// dummy video driver, stepped in real time).
GameRun runGame(const std::string& args, const std::string& mode = "--headless") {
  const std::string out = tempPath("out.txt"), err = tempPath("err.txt");
  const std::string command = std::string("'") + ZORVANE_EXE + "' " + mode + " --quiet " + args +
                              " >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out), readAll(err)};
}

std::vector<fs::path> replaysIn(const std::string& dataDir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dataDir + "/replays", ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The one line of `text` that starts with `item`.
std::string lineOf(const std::string& text, const std::string& item) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(item, 0) == 0) return line;
  return "";
}

std::string replaceLine(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

constexpr const char* kScript =
    "0.5 key down 127\n4 key up 127\n4.2 key down 145\n4.3 key up 145\n5 key down 59\n"
    "5.1 key up 59\n6 key down 77\n6.1 key up 77\n8 key down 124\n9 key up 124\n";

class ReplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = tempPath("data");
    fs::remove_all(data_);
    writeFile(tempPath("fight.txt"), kScript);
  }
  void TearDown() override { fs::remove_all(data_); }

  // Records the scripted fight with `seed`; returns the newest replay's text
  // (and what the run printed in `printed`).
  std::string record(int seed, const std::string& dataDir, const std::string& flags = "",
                     std::string* printed = nullptr) {
    const GameRun run = runGame("--fight --team ryu --stage 2 --difficulty 3 --seed " +
                                std::to_string(seed) + " --seconds 22 --input '" +
                                tempPath("fight.txt") + "' --data-dir '" + dataDir + "' " + flags);
    EXPECT_EQ(run.status, 0) << run.err;
    if (printed) *printed = run.out;
    const auto files = replaysIn(dataDir);
    return files.empty() ? "" : readAll(files.back());
  }

  GameRun replay(const std::string& text) {
    const std::string path = tempPath("edited.zrp");
    writeFile(path, text);
    return runGame("--replay '" + path + "'");
  }

  std::string data_;
};

TEST_F(ReplayRun, ScriptedFightPlaysBackToTheRecordedClosingState) {
  std::string recordedHash;
  const std::string text = record(5, data_, "--hash", &recordedHash);
  ASSERT_EQ(replaysIn(data_).size(), 1u);
  ASSERT_NE(text.find("start 0 launch"), std::string::npos) << text;
  const std::string end = lineOf(text, "end ");
  EXPECT_EQ(end.substr(0, 9), "end 1320 ");  // the run's last step
  EXPECT_NE(lineOf(text, "check 600 "), "");
  const GameRun run = runGame("--replay '" + replaysIn(data_).back().string() + "' --hash");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("matches the recording: " + end.substr(9)), std::string::npos) << run.out;
  // One state, one hash: the recording's --hash, its closing line and the
  // replay's --hash (printed last) all name the world the fight ended in.
  EXPECT_EQ(recordedHash, end.substr(9) + "\n");
  EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1), end.substr(9) + "\n")
      << run.out;
  // The replay kept out of the data folder: no second replay, no progress.
  EXPECT_EQ(replaysIn(data_).size(), 1u);
}

// A window steps on the real clock, several steps in a slow frame, and its
// pads' events come through SDL; the fight it records still plays back
// headless to the same closing state.
TEST_F(ReplayRun, AFightRecordedInAWindowPlaysBackHeadless) {
  const GameRun window =
      runGame("--fight --stage 3 --difficulty 2 --monkey 21 --seconds 8 --data-dir '" + data_ + "'",
              "--windowed");
  ASSERT_EQ(window.status, 0) << window.err;
  const auto files = replaysIn(data_);
  ASSERT_EQ(files.size(), 1u);
  const GameRun run = runGame("--replay '" + files.back().string() + "'");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("matches the recording"), std::string::npos) << run.out;
}

TEST_F(ReplayRun, EditedEventOrOtherSeedIsReportedAsNotMatching) {
  const std::string text = record(5, data_);
  const std::string other = record(6, tempPath("data6"));
  fs::remove_all(tempPath("data6"));

  // One event changed: the walk to the right becomes a walk to the left.
  ASSERT_NE(text.find(" key down 127 D"), std::string::npos) << text;
  GameRun run = replay(replaceLine(text, " key down 127 D", " key down 124 A"));
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("NOT MATCHING"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("same build"), std::string::npos) << run.out;
  // It stops where the fight departs from the recording: the first check.
  EXPECT_NE(run.out.find("at step 600 "), std::string::npos) << run.out;

  // Recorded by another build: said so, instead of playing a different fight.
  run = replay(replaceLine(replaceLine(text, lineOf(text, "build "), "build 0.0.1+elder"),
                           " key down 127 D", " key down 124 A"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("recorded by build 0.0.1+elder"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("no longer plays that fight the same way"), std::string::npos);
}

// The seed and random lines are checked against what they claim: the sum
// line covers them, and a file without one (format 1) still has its random
// state checked against the state the fight's building reached.
TEST_F(ReplayRun, EditedSeedOrRandomLinesAreRefused) {
  const std::string text = record(5, data_);
  const std::string other = record(6, tempPath("data6"));
  fs::remove_all(tempPath("data6"));
  for (const char* item : {"seed ", "random "}) {
    const GameRun run = replay(replaceLine(text, lineOf(text, item), lineOf(other, item)));
    EXPECT_EQ(run.status, 2) << item << run.out;
    EXPECT_NE(run.err.find("were edited after the fight was recorded"), std::string::npos)
        << item << run.err;
  }
  const std::string unsummed = replaceLine(text, lineOf(text, "sum ") + "\n", "");
  GameRun run = replay(unsummed);
  EXPECT_EQ(run.status, 0) << "a file without a sum line still plays: " << run.out << run.err;
  run = replay(replaceLine(unsummed, lineOf(text, "random "), lineOf(other, "random ")));
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("does not reach its 'random-after' state"), std::string::npos) << run.out;
}

// A replay names the asset folders that differ from the pack it was recorded with.
TEST_F(ReplayRun, AReplayOnAnotherAssetPackSaysWhichFolderDiffers) {
  Replay recorded;
  ReplayError error;
  ASSERT_TRUE(parseReplay(record(5, data_), recorded, error)) << error.message;
  const auto images = std::find_if(recorded.pack.begin(), recorded.pack.end(),
                                   [](const auto& folder) { return folder.first == "images"; });
  ASSERT_NE(images, recorded.pack.end());
  EXPECT_EQ(std::count_if(recorded.pack.begin(), recorded.pack.end(),
                          [](const auto& folder) { return folder.first == "sounds"; }),
            0);
  images->second ^= 1;  // as if its pictures were others
  for (ReplayEvent& e : recorded.events)
    if (e.isKey() && e.code == 127) e.code = 124;  // and so the fight goes another way
  const GameRun run = replay(formatReplay(recorded));
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("recorded with another asset pack (images differs here)"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("does not hold the fight"), std::string::npos) << run.out;
}

TEST_F(ReplayRun, FightReachedThroughTheMenusPlaysBackFromItsOwnStart) {
  // Menu at 11.2 s: Space, fighter 4 (Jon), Easy, stage 1; the versus screen
  // starts the fight 8.5 s later; walk, punch, then pause and back out.
  writeFile(tempPath("menus.txt"),
            "12 key down 59\n12.1 key up 59\n13.5 key down 80\n13.6 key up 80\n"
            "15 key down 77\n15.1 key up 77\n17 key down 77\n17.1 key up 77\n"
            "28 key down 127\n30 key up 127\n30.1 key down 145\n30.2 key up 145\n"
            "37 key down 6\n37.1 key up 6\n37.5 key down 125\n");
  GameRun run = runGame("--seed 3 --seconds 40 --input '" + tempPath("menus.txt") +
                        "' --data-dir '" + data_ + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto files = replaysIn(data_);
  ASSERT_EQ(files.size(), 1u);
  const std::string text = readAll(files[0]);
  EXPECT_NE(text.find(" fade 0.5"), std::string::npos) << text;
  // The menus pass mode 1 for the first one-player fight; it is recorded as
  // the 2 that --mode takes.
  EXPECT_EQ(lineOf(text, "fight ").substr(0, 11), "fight 1 1 2") << text;
  run = runGame("--replay '" + files[0].string() + "'");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("matches the recording"), std::string::npos) << run.out;
}

// The versus screen starts the fight at step 1545 with a half-second fade.
// A run that ends inside that fade still shows the versus screen, and its
// closing state names it: the replay's stand-in for that screen carries its
// name (format 4's lead-in line), or the replay could never match. A run
// that ends after the fade needs nothing of it.
TEST_F(ReplayRun, ARecordingThatEndsInsideTheFightsOpeningFadePlaysBackToItsEnd) {
  writeFile(tempPath("versus.txt"),
            "12 key down 59\n12.1 key up 59\n13.5 key down 80\n13.6 key up 80\n"
            "15 key down 77\n15.1 key up 77\n17 key down 77\n17.1 key up 77\n");
  struct Case {
    const char* seconds;
    const char* end;
    const char* format;
    const char* leadIn;
  };
  const Case cases[] = {
      {"25.92", "end 1555 ", "zorvane-replay 4", "lead-in FightAgainst"},
      {"26.5", "end 1590 ", "zorvane-replay 2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const std::string dataDir = data_ + "/" + c.seconds;
    const GameRun run = runGame("--seed 3 --seconds " + std::string(c.seconds) + " --input '" +
                                tempPath("versus.txt") + "' --data-dir '" + dataDir + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto files = replaysIn(dataDir);
    ASSERT_EQ(files.size(), 1u);
    const std::string text = readAll(files[0]);
    EXPECT_EQ(lineOf(text, "start "), "start 1545 fade 0.5") << text;
    EXPECT_EQ(lineOf(text, "end ").substr(0, 9), c.end) << text;
    EXPECT_EQ(lineOf(text, "zorvane-replay "), c.format) << text;
    EXPECT_EQ(lineOf(text, "lead-in "), c.leadIn) << text;
    const GameRun played = runGame("--replay '" + files[0].string() + "'");
    EXPECT_EQ(played.status, 0) << played.out << played.err;
    EXPECT_NE(played.out.find("matches the recording"), std::string::npos) << played.out;
  }
}

// A finger put down on the versus screen and still down when the fight
// starts is moved onto the pad's right arrow in the fight and lifted there:
// the fight hears its move and end, and so must the replay.
TEST_F(ReplayRun, ATouchHeldAcrossTheFightsStartPlaysBackTheSame) {
  const std::string menus =
      "12 key down 59\n12.1 key up 59\n13.5 key down 80\n13.6 key up 80\n"
      "15 key down 77\n15.1 key up 77\n17 key down 77\n17.1 key up 77\n";
  const std::string finger =
      "23 touch began 0 0.6 0.6\n27 touch moved 0 0.163 0.175\n29.5 touch ended 0 0.163 0.175\n";
  const std::string after = "30.1 key down 145\n30.2 key up 145\n";
  const auto recordRun = [&](const std::string& script, const std::string& dataDir) {
    writeFile(tempPath("touch.txt"), script);
    const GameRun run = runGame("--seed 3 --seconds 34 --input '" + tempPath("touch.txt") +
                                "' --data-dir '" + dataDir + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    const auto files = replaysIn(dataDir);
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? fs::path() : files[0];
  };
  const fs::path held = recordRun(menus + finger + after, data_);
  const std::string text = readAll(held);
  EXPECT_EQ(text.substr(0, 17), "zorvane-replay 3\n") << text;
  EXPECT_NE(lineOf(text, "held-touches 0 0 768 "), "") << text;
  // The finger steers the fighter: without it the fight ends elsewhere.
  const std::string without = data_ + "/without";
  const std::string plain = readAll(recordRun(menus + after, without));
  EXPECT_NE(lineOf(plain, "end "), lineOf(text, "end ")) << text;
  EXPECT_EQ(plain.substr(0, 17), "zorvane-replay 2\n");
  EXPECT_EQ(lineOf(plain, "held-touches"), "");

  const GameRun run = runGame("--replay '" + held.string() + "'");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::string end = lineOf(text, "end ");
  EXPECT_NE(run.out.find("matches the recording: " + end.substr(end.rfind(' ') + 1)),
            std::string::npos)
      << run.out << text;
}

TEST_F(ReplayRun, PlaysInANewPrivateFolderAndFollowsNothingPlanted) {
  const std::string replayFile = tempPath("planted.zrp");
  writeFile(replayFile, record(5, data_));
  const std::string tmp = tempPath("tmp"), victim = tempPath("victim");
  fs::create_directories(tmp);
  fs::create_directories(victim);
  writeFile(victim + "/\\stage1.txt", "4");
  // The child waits until the name a scratch folder of its process number
  // would have is planted: a link to another data folder.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(gate[1]);
    char go = 0;
    if (read(gate[0], &go, 1) != 1) _exit(126);
    setenv("TMPDIR", tmp.c_str(), 1);
    freopen("/dev/null", "w", stdout);
    execl(ZORVANE_EXE, ZORVANE_EXE, "--headless", "--quiet", "--replay", replayFile.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(gate[0]);
  const std::string planted = tmp + "/zorvane-replay-" + std::to_string(child);
  fs::create_symlink(victim, planted);
  EXPECT_EQ(write(gate[1], "x", 1), 1);
  close(gate[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(fs::is_symlink(planted)) << "the planted link was removed";
  std::vector<std::string> inVictim, inTmp;
  for (const auto& e : fs::directory_iterator(victim)) inVictim.push_back(e.path().filename());
  for (const auto& e : fs::directory_iterator(tmp)) inTmp.push_back(e.path().filename());
  EXPECT_EQ(inVictim, std::vector<std::string>{"\\stage1.txt"});
  EXPECT_EQ(readAll(victim + "/\\stage1.txt"), "4");
  // The run's own folder is gone with it.
  EXPECT_EQ(inTmp, std::vector<std::string>{"zorvane-replay-" + std::to_string(child)});
  fs::remove_all(tmp);
  fs::remove_all(victim);
}

TEST_F(ReplayRun, KeepsItsOwnNewestTwentyAndRefusesBadFiles) {
  const std::string folder = data_ + "/replays/";
  fs::create_directories(folder);
  // 25 older recordings, named out of time order by their process numbers.
  for (int i = 0; i < 25; ++i)
    writeFile(folder + "fight-20000101-0000" + std::to_string(10 + i) + ".000-" +
                  std::to_string(99 - i) + "-1.zrp",
              "old");
  // What the recorder did not write: the player's copies, names that sort
  // after every time stamp, a folder and a link (to a file outside).
  const std::vector<std::string> foreign = {"fight-my-best-1.zrp", "fight-20000101-000000.000.zrp",
                                            "fight-20000101-000000.000-1-1.zrp.txt"};
  for (const std::string& name : foreign) writeFile(folder + name, "mine");
  for (int i = 0; i < 20; ++i) writeFile(folder + "fight-zz-" + std::to_string(i) + ".zrp", "mine");
  fs::create_directories(folder + "fight-20000101-000001.000-1-1.zrp");
  writeFile(tempPath("outside.zrp"), "outside");
  fs::create_symlink(tempPath("outside.zrp"), folder + "fight-20000101-000002.000-1-1.zrp");
  record(5, data_);

  std::vector<std::string> own;
  for (const fs::path& file : replaysIn(data_)) {
    const std::string name = file.filename().string();
    if (fs::is_regular_file(fs::symlink_status(file)) && readAll(file) != "mine")
      own.push_back(name);
  }
  ASSERT_EQ(own.size(), 20u);
  EXPECT_EQ(own.front(), "fight-20000101-000016.000-93-1.zrp");  // the six oldest went
  EXPECT_NE(readAll(folder + own.back()).find("zorvane-replay 2"), std::string::npos);
  for (const std::string& name : foreign) EXPECT_EQ(readAll(folder + name), "mine") << name;
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(fs::exists(folder + "fight-zz-" + std::to_string(i) + ".zrp"));
  EXPECT_TRUE(fs::is_directory(folder + "fight-20000101-000001.000-1-1.zrp"));
  EXPECT_TRUE(fs::is_symlink(folder + "fight-20000101-000002.000-1-1.zrp"));
  EXPECT_EQ(readAll(tempPath("outside.zrp")), "outside");

  const GameRun bad = replay("zorvane-replay 1\nbuild x\nseed 1\nfight 9 1 2 ~ ryu\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find(":4: the stage is 1 to 7"), std::string::npos) << bad.err;
  const std::string whole = readAll(folder + own.back());
  const GameRun cut = replay(whole.substr(0, whole.rfind('\n', 400) + 1));
  EXPECT_EQ(cut.status, 2);
  EXPECT_NE(cut.err.find("cut short"), std::string::npos) << cut.err;
}

}  // namespace
}  // namespace zorvane
