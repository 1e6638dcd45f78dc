// Damaged files, as a player's machine may have them: every kind of asset of
// the pack missing, empty, cut in half or replaced by random bytes, and
// progress files holding garbage or standing where they cannot be read or
// written. The game runs as a process (under the sanitizers in CI) through the
// launch, the menus and fights; it must end normally, say nothing but
// warnings, and name each bad file in exactly one warning.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zorvane {
namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;
  std::vector<std::string> lines;  // standard error
};

// Runs the game with `args`, standard error captured. With `noFileGrowth` no
// file may grow (a full disk): writes fail instead of filling the folder.
GameRun runGame(const std::vector<std::string>& args, bool noFileGrowth = false) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    freopen("/dev/null", "w", stdout);
    if (noFileGrowth) {
      signal(SIGXFSZ, SIG_IGN);  // a refused write fails with EFBIG instead of ending the run
      const rlimit none{0, 0};
      setrlimit(RLIMIT_FSIZE, &none);
    }
    std::vector<const char*> argv{ZORVANE_EXE, "--headless", "--quiet", "--seed", "11"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    execv(ZORVANE_EXE, const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  GameRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

std::string describe(const GameRun& run) {
  std::string text = "status " + std::to_string(run.status) + "\n";
  for (size_t i = 0; i < run.lines.size() && i < 40; ++i) text += run.lines[i] + "\n";
  return text;
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether a warning names `path`: quoted, or as a word of its own.
bool names(const std::string& warning, const std::string& path) {
  for (size_t at = warning.find(path); at != std::string::npos; at = warning.find(path, at + 1)) {
    const char before = at > 0 ? warning[at - 1] : ' ';
    const char after = at + path.size() < warning.size() ? warning[at + path.size()] : ' ';
    if ((before == '"' || before == ' ') && (after == '"' || after == ':' || after == ' '))
      return true;
  }
  return false;
}

// Progress that opens every stage and fighter, so a session can reach them.
void unlockEverything(const fs::path& data) {
  fs::create_directories(data);
  for (int stage = 1; stage <= 6; ++stage)
    writeFile(data / ("\\stage" + std::to_string(stage) + ".txt"), "1");
  writeFile(data / "\\time.txt", "100");
}

// The launch, the menus (one player, the fifth fighter, Brutal, stage 7)
// and the first part of the fight with punches, kicks, jumps and powers.
const char* const kSessionScript =
    "12 key down 59\n12.1 key up 59\n"
    "13.5 key down 81\n13.6 key up 81\n13.8 key down 59\n13.9 key up 59\n"
    "15 key down 80\n15.1 key up 80\n15.3 key down 59\n15.4 key up 59\n"
    "16.5 key down 83\n16.6 key up 83\n16.8 key down 59\n16.9 key up 59\n";
// Fight keys from `start` on: walk, punch, kick, jump, power, over and over.
std::string fightKeys(double start, double end) {
  std::ostringstream s;
  const int keys[] = {127, 145, 125, 137, 59, 145, 59};
  int k = 0;
  for (double t = start; t + 0.3 < end; t += 0.6, ++k)
    s << t << " key down " << keys[k % 7] << "\n" << t + 0.3 << " key up " << keys[k % 7] << "\n";
  return s.str();
}

class BadFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::path(::testing::TempDir()) /
           ("zorvane-bad-files-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(root);
    fs::create_directories(root);
    writeFile(root / "session.txt", kSessionScript + fightKeys(26, 40));
    writeFile(root / "fight.txt", fightKeys(0.5, 16));
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }

  // The runs every damaged pack goes through, each with its own data folder.
  std::vector<std::vector<std::string>> runsWith(const fs::path& assets) const {
    const std::string a = assets.string(), tag = assets.filename().string();
    for (const char* run : {"session", "fight", "pair"}) unlockEverything(root / tag / run);
    return {
        {"--assets", a, "--data-dir", (root / tag / "session").string(), "--seconds", "40",
         "--input", (root / "session.txt").string()},
        {"--assets", a, "--data-dir", (root / tag / "fight").string(), "--fight", "--team",
         "ryu,ryuevil,girl,darkjon,krio", "--opponent", "darkjon", "--stage", "3", "--difficulty",
         "4", "--seconds", "16", "--input", (root / "fight.txt").string()},
        {"--assets", a, "--data-dir", (root / tag / "pair").string(), "--fight", "--team",
         "girl,krio", "--mode", "3", "--stage", "5", "--seconds", "6", "--input",
         (root / "fight.txt").string()},
    };
  }

  fs::path root;
};

struct Asset {
  std::string kind, path;
};

std::vector<Asset> manifest() {
  std::vector<Asset> assets;
  std::istringstream lines(readFile(ZORVANE_ASSET_MANIFEST));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    assets.push_back({line.substr(0, space), line.substr(space + 1)});
  }
  return assets;
}

void damage(const fs::path& file, const std::string& mode, std::mt19937& random) {
  const std::string bytes = readFile(file);
  if (mode == "missing") {
    fs::remove(file);
  } else if (mode == "empty") {
    writeFile(file, "");
  } else if (mode == "half") {
    writeFile(file, bytes.substr(0, bytes.size() / 2));
  } else {
    std::string noise(std::max<size_t>(64, bytes.size()), '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    writeFile(file, noise);
  }
}

// Files of the first group hold the names of the second (a frame list names
// its sheet, a particle definition its texture, a bitmap font its page), so
// each group is damaged with the other whole.
const std::set<std::string> kNamedByOthers = {"sheet-picture", "particle-texture", "bmfont-page"};
// Read only with a window (the icons) or never (the font licence).
const std::set<std::string> kNotReadHeadless = {"icon", "text"};

TEST_F(BadFiles, EveryKindOfDamagedAssetIsNamedOnceAndThePlayGoesOn) {
  const std::vector<Asset> assets = manifest();
  ASSERT_GT(assets.size(), 100u);
  const char* const modes[] = {"missing", "empty", "half", "random"};
  for (bool dependents : {false, true}) {
    std::vector<Asset> damaged;
    for (const Asset& a : assets)
      if (kNamedByOthers.count(a.kind) == size_t(dependents)) damaged.push_back(a);
    std::map<std::string, std::set<std::string>> namedIn;  // mode -> files named
    for (const std::string mode : modes) {
      const std::string what = std::string(dependents ? "second" : "first") + " group, " + mode;
      const fs::path pack = root / ((dependents ? "second-" : "first-") + mode);
      fs::copy(ZORVANE_ASSET_DIR, pack, fs::copy_options::recursive);
      std::mt19937 random(7);
      for (const Asset& a : damaged) damage(pack / a.path, mode, random);
      // One pack's runs go side by side.
      std::vector<std::future<GameRun>> runs;
      for (const auto& args : runsWith(pack))
        runs.push_back(std::async(std::launch::async, [args] { return runGame(args); }));
      for (auto& future : runs) {
        const GameRun run = future.get();
        ASSERT_EQ(run.status, 0) << what << "\n" << describe(run);
        std::map<std::string, int> count;
        for (const std::string& line : run.lines) {
          ASSERT_EQ(line.rfind("warning: ", 0), 0u) << what << ": not a warning: " << line;
          bool named = false;
          for (const Asset& a : damaged)
            if (names(line, a.path)) ++count[a.path], named = true;
          EXPECT_TRUE(named) << what << ": names no damaged file: " << line;
        }
        for (const auto& [path, n] : count) {
          EXPECT_EQ(n, 1) << what << ": " << path << " named " << n << " times";
          namedIn[mode].insert(path);
        }
      }
      fs::remove_all(pack);
    }
    // Whatever the damage, the same files are read, so each mode names the
    // same ones; and the runs reach every kind that is read headless.
    for (const std::string mode : modes)
      EXPECT_EQ(namedIn[mode], namedIn["missing"]) << mode << " and missing name other files";
    for (const Asset& a : damaged) {
      if (kNotReadHeadless.count(a.kind)) continue;
      const bool kindNamed = std::any_of(damaged.begin(), damaged.end(), [&](const Asset& b) {
        return b.kind == a.kind && namedIn["missing"].count(b.path);
      });
      EXPECT_TRUE(kindNamed) << "no run reads any " << a.kind;
    }
  }
}

TEST_F(BadFiles, BrokenProgressFilesAreNamedOnceAndNothingIsLost) {
  const fs::path data = root / "data";
  unlockEverything(data);
  const std::string binary("\x7f\0\xff\xfe progress\x01", 14);
  writeFile(data / "\\stage1.txt", "garbage");
  writeFile(data / "\\stage4.txt", "-7");
  writeFile(data / "\\stage6.txt", "99999999999999999999999");
  writeFile(data / "\\killcount.txt", binary);
  writeFile(data / "\\msg.txt", std::string(3 << 20, '9'));  // huge, and a huge number
  fs::remove(data / "\\stage2.txt");
  fs::create_directories(data / "\\stage2.txt" / "kept");  // a folder in the file's place
  fs::remove(data / "\\stage3.txt");
  ASSERT_EQ(mkfifo((data / "\\stage3.txt").c_str(), 0644), 0);  // would block a plain open
  const GameRun run = runGame(
      {"--data-dir", data.string(), "--seconds", "30", "--input", (root / "session.txt").string()});
  ASSERT_EQ(run.status, 0) << describe(run);
  for (const char* file : {"\\stage1.txt", "\\stage2.txt", "\\stage3.txt", "\\stage4.txt",
                           "\\stage6.txt", "\\killcount.txt", "\\msg.txt"}) {
    const std::string path = (data / file).string();
    EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                            [&](const std::string& l) { return names(l, path); }),
              1)
        << file << "\n"
        << describe(run);
  }
  EXPECT_EQ(run.lines.size(), 7u) << describe(run);
  // Only what the game writes in any session changed (the rating request's
  // flag); the rest is as it was.
  EXPECT_EQ(readFile(data / "\\stage1.txt"), "garbage");
  EXPECT_EQ(readFile(data / "\\stage4.txt"), "-7");
  EXPECT_EQ(readFile(data / "\\killcount.txt"), binary);
  EXPECT_EQ(readFile(data / "\\stage5.txt"), "1");
  EXPECT_TRUE(fs::is_directory(data / "\\stage2.txt" / "kept"));
  EXPECT_TRUE(fs::is_fifo(data / "\\stage3.txt"));
  EXPECT_EQ(readFile(data / "\\msg.txt"), "1");
}

TEST_F(BadFiles, AFullOrMissingDataFolderKeepsNothingWithOneWarningAndThePlayGoesOn) {
  // A full disk: the first visit's day, the rating flag and the fight's
  // replay cannot be written.
  const fs::path full = root / "full";
  fs::create_directories(full);
  writeFile(full / "\\stage1.txt", "2");
  const GameRun fullRun = runGame(
      {"--data-dir", full.string(), "--seconds", "30", "--input", (root / "session.txt").string()},
      true);
  ASSERT_EQ(fullRun.status, 0) << describe(fullRun);
  for (const char* file : {"\\msg.txt", "\\time.txt"})
    EXPECT_EQ(std::count_if(fullRun.lines.begin(), fullRun.lines.end(),
                            [&](const std::string& l) { return names(l, (full / file).string()); }),
              1)
        << file << "\n"
        << describe(fullRun);
  // Nor the fight's replay: one warning, and no empty or cut replay file.
  EXPECT_EQ(std::count_if(fullRun.lines.begin(), fullRun.lines.end(),
                          [&](const std::string& l) {
                            return l.find("replays: cannot write " + (full / "replays").string()) !=
                                   std::string::npos;
                          }),
            1)
      << describe(fullRun);
  EXPECT_EQ(fullRun.lines.size(), 3u) << describe(fullRun);
  EXPECT_EQ(readFile(full / "\\stage1.txt"), "2");
  EXPECT_FALSE(fs::exists(full / "\\msg.txt.new")) << "a scratch file was left behind";
  EXPECT_TRUE(fs::is_empty(full / "replays")) << "a replay file was left behind";

  // A folder the environment chooses that cannot be made (a file where its
  // parent should be), and one that cannot be written (for a user that
  // permissions bind). Named by --data-dir, either would be refused.
  writeFile(root / "blocker", "not a folder");
  std::vector<fs::path> folders = {root / "blocker" / "data"};
  if (geteuid() != 0) {
    fs::create_directories(root / "locked");
    fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    folders.push_back(root / "locked");
  }
  for (const fs::path& folder : folders) {
    setenv("ZORVANE_DATA_DIR", folder.c_str(), 1);
    const GameRun run = runGame({"--seconds", "30", "--input", (root / "session.txt").string()});
    unsetenv("ZORVANE_DATA_DIR");
    ASSERT_EQ(run.status, 0) << folder << "\n" << describe(run);
    const size_t expected = folder.filename() == "locked" ? 2 : 1;  // msg.txt and time.txt
    EXPECT_EQ(run.lines.size(), expected) << folder << "\n" << describe(run);
    for (const std::string& line : run.lines)
      EXPECT_NE(line.find(folder.string()), std::string::npos) << line;
  }
}

// Everything that stands at a name the game writes, in a data folder someone
// else prepared: links (to files outside, and dangling) at every scratch name
// and at some progress names, foreign files, a folder and a link in
// replays/, and a temporary folder holding links and a killed run's leftover
// at the names replay scratch folders once had. After a session and a replay
// of its fight, nothing outside the game's own files was written, created or
// deleted: every planted thing is as it was.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> seen;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string key = fs::relative(p, folder).string();
    if (fs::is_symlink(fs::symlink_status(p)))
      seen[key] = "link to " + fs::read_symlink(p).string();
    else if (fs::is_directory(p))
      seen[key] = "folder";
    else
      seen[key] = "file: " + readFile(p);
  }
  return seen;
}

TEST_F(BadFiles, AHostileDataFolderMakesNothingWrittenOrDeletedOutsideTheGamesOwnFiles) {
  const fs::path data = root / "data", outside = root / "outside", tmp = root / "tmp";
  unlockEverything(data);
  fs::create_directories(outside / "victim-data");
  writeFile(outside / "victim-data" / "\\stage1.txt", "4");
  writeFile(outside / "stage6-elsewhere", "2");
  std::vector<std::string> names = {"\\killcount.txt", "\\time.txt", "\\msg.txt",
                                    "daily_saves.txt"};
  for (int stage = 1; stage <= 7; ++stage)
    names.push_back("\\stage" + std::to_string(stage) + ".txt");
  // A link at every scratch name: half to files outside, half dangling.
  for (size_t i = 0; i < names.size(); ++i) {
    const fs::path target = outside / ("scratch-" + std::to_string(i));
    if (i % 2) writeFile(target, "not the game's");
    fs::create_symlink(target, data / (names[i] + ".new"));
  }
  // A progress file that is a link: read, never replaced.
  fs::remove(data / "\\stage6.txt");
  fs::create_symlink(outside / "stage6-elsewhere", data / "\\stage6.txt");
  // replays/: the player's copies, a folder, a link and old recordings.
  const fs::path replays = data / "replays";
  fs::create_directories(replays / "fight-20000101-000000.000-1-1.zrp");
  writeFile(replays / "fight-my-best-1.zrp", "mine");
  writeFile(outside / "linked.zrp", "linked");
  fs::create_symlink(outside / "linked.zrp", replays / "fight-20000101-000001.000-1-1.zrp");
  for (int i = 0; i < 25; ++i)
    writeFile(replays / ("fight-20000101-0001" + std::to_string(10 + i) + ".000-1-1.zrp"), "old");
  // The temporary folder: links and a leftover at the old scratch names.
  fs::create_directories(tmp / "zorvane-replay-4242");
  writeFile(tmp / "zorvane-replay-4242" / "\\stage1.txt", "9");
  for (int pid = 100; pid < 110; ++pid)
    fs::create_symlink(outside / "victim-data", tmp / ("zorvane-replay-" + std::to_string(pid)));
  const auto outsideBefore = snapshot(outside), tmpBefore = snapshot(tmp);

  const GameRun session = runGame(
      {"--data-dir", data.string(), "--seconds", "40", "--input", (root / "session.txt").string()});
  ASSERT_EQ(session.status, 0) << describe(session);
  EXPECT_EQ(snapshot(outside), outsideBefore) << "something outside the folder changed";
  // The rating flag, written at every start, went through its own scratch file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "\\msg.txt")));
  EXPECT_EQ(readFile(data / "\\msg.txt"), "1");
  EXPECT_FALSE(fs::exists(fs::symlink_status(data / "\\msg.txt.new")));
  EXPECT_TRUE(fs::is_symlink(data / "\\stage6.txt"));

  // Pruning took only the recorder's own regular files, oldest first.
  EXPECT_EQ(readFile(replays / "fight-my-best-1.zrp"), "mine");
  EXPECT_TRUE(fs::is_directory(replays / "fight-20000101-000000.000-1-1.zrp"));
  EXPECT_TRUE(fs::is_symlink(replays / "fight-20000101-000001.000-1-1.zrp"));
  EXPECT_FALSE(fs::exists(replays / "fight-20000101-000110.000-1-1.zrp"));
  EXPECT_EQ(readFile(replays / "fight-20000101-000134.000-1-1.zrp"), "old");
  fs::path recorded;
  for (const auto& e : fs::directory_iterator(replays))
    if (e.path().filename().string().starts_with("fight-2") &&
        !e.path().filename().string().starts_with("fight-2000"))
      recorded = e.path();
  ASSERT_FALSE(recorded.empty()) << "the session's fight was not recorded";

  // Its replay plays in a folder of its own and leaves the planted ones be.
  setenv("TMPDIR", tmp.c_str(), 1);
  const GameRun replay = runGame({"--replay", recorded.string()});
  unsetenv("TMPDIR");
  EXPECT_EQ(replay.status, 0) << describe(replay);
  EXPECT_EQ(snapshot(tmp), tmpBefore) << "the temporary folder changed";
  EXPECT_EQ(snapshot(outside), outsideBefore) << "something outside the folder changed";
}

}  // namespace
}  // namespace zorvane
