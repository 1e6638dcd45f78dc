// main.cpp: zorvane_balance, the balance report tool. Runs the game's bot in
// independent headless processes, as many at once as asked (all cores by
// default), shows a progress bar with counts and the time left, and writes
// balance.csv and balance.png into the output folder. --compare A.csv B.csv
// writes compare.png there instead, from two earlier runs.
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>  // command-line parsing
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tools/balance/balance.h"

// Three ways to make a report share one Settings object filled from the command line: running
// fights, redrawing an old CSV, or comparing two. A run plans all fights first, then keeps a fixed
// number of game processes going, reaping whichever ends first and starting the next in its place.
// Each process writes its output into its own folder, where collect picks up the result line and
// then deletes the folder. Rows stay in planned order whatever order the fights end in.
extern char** environ;

namespace zorvane::balance {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The values here are the defaults; parsing overwrites only those given on the command line.
struct Settings {
  std::string game;
  std::string out = ".";
  int runs = 20;
  // 0 means one per core for a run, but a single job when an old CSV is redrawn.
  int jobs = 0;
  double seconds = 600;
  uint64_t seed = 1;
  std::vector<int> stages{1, 2, 3, 4, 5, 6, 7};
  std::vector<int> difficulties{1, 2, 3, 4};
  std::vector<int> modes{2, 3};
  std::string style = "human";
  bool saves = true;
  std::vector<std::string> compare;  // two CSV files: compare them instead of running
  std::string redraw;                // a CSV file: draw its report instead of running
};

// The row starts with only the planned stage, difficulty, mode and seed; collect fills in the rest
// once the process has ended.
struct Job {
  FightRow row;
  fs::path folder;  // the fight's own data folder and output files
  Clock::time_point started;
};

std::string gameNextToThisTool() {
  std::error_code ec;
  // The link leads to this tool's own binary on Linux, so the game is found whatever the working
  // directory. If it can't be read, the bare name remains, which posix_spawn takes as a relative
  // path because it does no PATH search.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "zorvane" : (self.parent_path() / "zorvane").string();
}

// Starts one headless bot fight; its output goes to files in its folder.
pid_t spawnFight(const Settings& s, Job& job) {
  fs::create_directories(job.folder);
  const std::vector<std::string> words = {s.game,
                                          "--headless",
                                          "--quiet",
                                          "--fight",
                                          "--bot",
                                          "--bot-fights",
                                          "1",
                                          "--seconds",
                                          std::to_string(s.seconds),
                                          "--stage",
                                          std::to_string(job.row.stage),
                                          "--difficulty",
                                          std::to_string(job.row.difficulty),
                                          "--mode",
                                          std::to_string(job.row.mode),
                                          "--seed",
                                          std::to_string(job.row.seed),
                                          "--bot-style",
                                          s.style,
                                          "--bot-saves",
                                          s.saves ? "on" : "off",
                                          "--data-dir",
                                          job.folder.string()};
  std::vector<char*> argv;
  // argv only points into the strings of `words`, so `words` must stay alive and unchanged until
  // the spawn. The cast is needed because posix_spawn takes non-const pointers.
  for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const std::string out = (job.folder / "out.txt").string(),
                    err = (job.folder / "err.txt").string();
  // Files rather than pipes: nothing has to read while the fight runs, and a talkative game can't
  // block on a full pipe.
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  // posix_spawn returns an error number instead of -1, so failure is turned into the -1 that
  // runAll looks for.
  if (posix_spawn(&pid, s.game.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  job.started = Clock::now();
  return pid;
}

// Reads the fight's result line; a game that printed none is a failed row.
void collect(Job& job) {
  // Measured before the output is read, so the time covers the process and the wait until it was
  // reaped, not the parsing.
  job.row.wallSeconds = std::chrono::duration<double>(Clock::now() - job.started).count();
  std::ifstream in(job.folder / "out.txt");
  FightRow parsed = job.row;
  bool found = false;
  // The whole file is read, and if several lines parse, the last one wins.
  for (std::string line; std::getline(in, line);)
    if (parseBotResult(line, parsed)) found = true;
  if (found) {
    // The planned seed is put back over whatever was parsed, because fights of different
    // difficulties are paired by it.
    parsed.seed = job.row.seed;
    parsed.wallSeconds = job.row.wallSeconds;
    job.row = parsed;
  } else {
    job.row.outcome = "failed";
  }
  std::error_code ec;
  // The error code form doesn't throw, so a folder that can't be deleted doesn't end the run.
  fs::remove_all(job.folder, ec);
}

std::string minutes(double seconds) {
  char text[32];
  // Rounds to whole seconds before splitting, so 89.6 s becomes 90 and prints as 1m30s, never as
  // 1m60s.
  const int s = static_cast<int>(seconds + 0.5);
  std::snprintf(text, sizeof text, "%dm%02ds", s / 60, s % 60);
  return text;
}

void showProgress(size_t done, size_t total, int cleared, double elapsed, bool tty) {
  // Kept between calls so that a log file, unlike a terminal, gets a line only when another tenth
  // is reached. Of 200 fights, the 20th, 40th and so on print, and the last one always does. The
  // total must not be zero, as it is divided by below.
  static size_t lastTenth = 0;
  const size_t tenth = done * 10 / total;
  if (!tty && tenth == lastTenth && done != total) return;
  lastTenth = tenth;
  constexpr int kWidth = 30;
  const int filled = static_cast<int>(kWidth * done / total);
  // Assumes the rest goes at the average pace so far: 50 of 200 fights in 100 s leaves 2 * 150 =
  // 300 s.
  const double left = done ? elapsed / done * (total - done) : 0;
  // On a terminal the carriage return rewrites the same line, and the two spaces at the end wipe
  // what a slightly longer line left behind.
  std::fprintf(stderr, "%s[%s%s] %zu/%zu fights, %d cleared, %s elapsed, ~%s left%s",
               tty ? "\r" : "", std::string(filled, '#').c_str(),
               std::string(kWidth - filled, '.').c_str(), done, total, cleared,
               minutes(elapsed).c_str(), minutes(left).c_str(), tty ? "  " : "\n");
  if (tty && done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

// Every fight of the report, runs outermost so that early results cover every
// cell. Fight r of every cell has the seed base + r: the difficulties (and
// stages and modes) meet the same random numbers, so they compare in pairs.
std::vector<Job> planFights(const Settings& s, const fs::path& scratch) {
  std::vector<Job> jobs;
  // With the default settings one pass covers 2 * 7 * 4 = 56 cells, so 20 runs make 1120 fights.
  for (int r = 0; r < s.runs; ++r)
    for (const int mode : s.modes)
      for (const int stage : s.stages)
        for (const int difficulty : s.difficulties) {
          Job job;
          job.row.stage = stage;
          job.row.difficulty = difficulty;
          job.row.mode = mode;
          job.row.seed = s.seed + uint64_t(r);
          // The number is the job's index in the list, so no two fights share a folder.
          job.folder = scratch / ("fight-" + std::to_string(jobs.size()));
          jobs.push_back(job);
        }
  return jobs;
}

int runAll(const Settings& s) {
  const fs::path out(s.out), scratch = fs::path(s.out) / ".balance-runs";
  fs::create_directories(out);
  std::vector<Job> jobs = planFights(s, scratch);
  // hardware_concurrency may return 0 when the core count is unknown; at least one fight must run
  // or the loop below would have nothing to wait for.
  const int width = s.jobs > 0 ? s.jobs : std::max(1u, std::thread::hardware_concurrency());
  const bool tty = isatty(2);
  const auto start = Clock::now();
  // Maps each live process to its index in jobs, as fights end in any order.
  std::map<pid_t, size_t> running;
  size_t next = 0, done = 0;
  int cleared = 0, failed = 0;
  while (done < jobs.size()) {
    // Tops up the free places before waiting, so the number of processes stays at `width` until no
    // fights are left to start.
    while (next < jobs.size() && running.size() < size_t(width)) {
      const pid_t pid = spawnFight(s, jobs[next]);
      if (pid < 0) {
        std::fprintf(stderr, "zorvane_balance: cannot start '%s'\n", s.game.c_str());
        return 2;
      }
      running[pid] = next++;
    }
    int status = 0;
    // Sleeps until any child ends. The exit status is not looked at: whether a fight counts as
    // failed depends on its result line alone.
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) break;
    const auto it = running.find(pid);
    if (it == running.end()) continue;
    Job& job = jobs[it->second];
    // Removed as soon as it is reaped, because the system may give the same process number to a
    // later fight.
    running.erase(it);
    collect(job);
    cleared += job.row.cleared();
    failed += job.row.outcome == "failed";
    ++done;
    showProgress(done, jobs.size(), cleared,
                 std::chrono::duration<double>(Clock::now() - start).count(), tty);
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);

  std::vector<FightRow> rows;
  std::ofstream csv(out / "balance.csv");
  csv << csvHeader() << '\n';
  // Written from the plan after all fights are over, so the row order doesn't depend on --jobs or
  // on which fight was quickest.
  for (const Job& job : jobs) {
    rows.push_back(job.row);
    csv << csvRow(job.row) << '\n';
  }
  // Closing writes out what is still buffered, so the check of csv below also catches an error in
  // that last write.
  csv.close();
  ReportInfo info;
  info.runsPerCell = s.runs;
  info.fightBudgetSeconds = s.seconds;
  info.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  info.jobs = width;
  info.style = s.style;
  info.saves = s.saves;
  info.stages = s.stages;
  info.modes = s.modes;
  std::string error;
  // If the CSV failed, the picture is not attempted and `error` stays empty, which is how the
  // message below tells the two cases apart.
  if (!csv || !writeReportPng(rows, info, (out / "balance.png").string(), error)) {
    std::fprintf(stderr, "zorvane_balance: %s\n",
                 error.empty() ? "cannot write balance.csv" : error.c_str());
    return 2;
  }
  std::printf("%zu fights, %d cleared, %d failed to report; %s and %s written in %.1f s\n",
              rows.size(), cleared, failed, (out / "balance.csv").c_str(),
              (out / "balance.png").c_str(), info.wallSeconds);
  for (const Column& c : monotoneColumns(rows, info))
    std::printf("falls significantly at every difficulty step: stage %d (mode %d)\n", c.stage,
                c.mode);
  for (const Column& c : trendColumns(rows, info))
    std::printf("never rises, Easy above Brutal significantly: stage %d (mode %d)\n", c.stage,
                c.mode);
  // The exit code is 0 when every fight reported, 1 when the report was written but some fights
  // failed, and 2 when it could not be made.
  return failed ? 1 : 0;
}

// The report of an earlier run's CSV, drawn again (after a change to the
// page); the run's wall time is taken as its fights' wall times over --jobs.
int redrawAll(const Settings& s) {
  std::vector<FightRow> rows;
  std::string error;
  if (!readCsv(s.redraw, rows, error)) {
    std::fprintf(stderr, "zorvane_balance: %s\n", error.c_str());
    return 2;
  }
  ReportInfo info;
  std::map<std::tuple<int, int, int>, int> cells;
  std::set<int> stages, modes;
  for (const FightRow& r : rows) {
    // The fullest cell sets the figure: cells with 18 and 20 rows give 20. The count is raised
    // first, so the current row is included.
    info.runsPerCell = std::max(info.runsPerCell, ++cells[{r.stage, r.difficulty, r.mode}]);
    info.wallSeconds += r.wallSeconds;
    stages.insert(r.stage);
    modes.insert(r.mode);
    // The first row that names a style speaks for the file; if none does, the --style setting is
    // used further down.
    if (info.style.empty()) info.style = r.style;
  }
  info.jobs = s.jobs > 0 ? s.jobs : 1;
  // An estimate, as the CSV doesn't hold the run's own duration: 1200 s of fights over 8 jobs give
  // 150 s.
  info.wallSeconds /= info.jobs;
  info.wallAddedUp = true;
  info.fightBudgetSeconds = s.seconds;
  info.saves = s.saves;
  // The sets hand over each value once and in rising order, so the page shows just the stages and
  // modes in the file.
  info.stages.assign(stages.begin(), stages.end());
  info.modes.assign(modes.begin(), modes.end());
  if (info.style.empty()) info.style = s.style;
  const fs::path out(s.out);
  std::error_code ec;
  fs::create_directories(out, ec);
  const std::string page = (out / "balance.png").string();
  // No modes means no rows at all; testing this first avoids drawing an empty report.
  if (info.modes.empty() || !writeReportPng(rows, info, page, error)) {
    std::fprintf(stderr, "zorvane_balance: %s\n",
                 info.modes.empty() ? "the file holds no fights" : error.c_str());
    return 2;
  }
  std::printf("%zu fights; %s written\n", rows.size(), page.c_str());
  return 0;
}

int compareAll(const Settings& s) {
  std::vector<FightRow> before, after;
  std::string error;
  // The order matters: the first file is "before" and the second "after". Reading stops at the
  // first failure, so the message belongs to that file.
  if (!readCsv(s.compare[0], before, error) || !readCsv(s.compare[1], after, error)) {
    std::fprintf(stderr, "zorvane_balance: %s\n", error.c_str());
    return 2;
  }
  int cells = 0;
  const std::vector<CellChange> changes = compareRuns(before, after, cells);
  const fs::path out(s.out);
  std::error_code ec;
  fs::create_directories(out, ec);
  const std::string page = (out / "compare.png").string();
  if (!writeComparePng(changes, cells, s.compare[0], s.compare[1], page, error)) {
    std::fprintf(stderr, "zorvane_balance: %s\n", error.c_str());
    return 2;
  }
  // Every change is printed here, including those beyond the page's row limit.
  for (const CellChange& c : changes)
    std::printf("stage %d difficulty %d mode %d %s: %.1f -> %.1f (N %d -> %d, p = %.3g)\n", c.stage,
                c.difficulty, c.mode, c.what.c_str(), c.before, c.after, c.beforeN, c.afterN, c.p);
  std::printf("%zu significant changes in %d cells; %s written\n", changes.size(), cells,
              page.c_str());
  return 0;
}

}  // namespace
}  // namespace zorvane::balance

int main(int argc, char** argv) {
  using namespace zorvane::balance;
  Settings s;
  // Set before parsing so that --game can replace it; the check for an existing file applies only
  // to a value given by the user.
  s.game = gameNextToThisTool();
  CLI::App app{"Runs bot fights per stage, difficulty and mode and draws the balance report",
               "zorvane_balance"};
  app.add_option("--game", s.game, "The game executable")->check(CLI::ExistingFile);
  app.add_option("--out", s.out, "Folder for balance.csv and balance.png");
  app.add_option("--runs", s.runs, "Fights per stage, difficulty and mode")
      ->check(CLI::Range(1, 100000));
  app.add_option("--jobs", s.jobs, "Fights at once (default: every core)")
      ->check(CLI::Range(0, 1024));
  app.add_option("--seconds", s.seconds, "Simulated seconds a fight may last")
      ->check(CLI::Range(1.0, 86400.0));
  app.add_option("--seed", s.seed,
                 "Seed of fight 1 of every cell; fight i has seed + i - 1, the same in every cell");
  app.add_option("--stages", s.stages, "Stages (comma-separated)")
      ->delimiter(',')
      ->check(CLI::Range(1, 7));
  app.add_option("--difficulties", s.difficulties, "Difficulties 1 to 4 (comma-separated)")
      ->delimiter(',')
      ->check(CLI::Range(1, 4));
  app.add_option("--modes", s.modes, "Modes 2 (one player) and 3 (two players)")
      ->delimiter(',')
      ->check(CLI::IsMember({2, 3}));
  app.add_option("--style", s.style, "The bot's style: human (the default) or expert")
      ->check(CLI::IsMember({"human", "expert"}));
  // The transformer turns the words into the boolean before it is stored, in upper or lower case,
  // and rejects anything else.
  app.add_option("--saves", s.saves,
                 "on (the default): the bot takes the saves the game grants; off: never")
      ->transform(CLI::CheckedTransformer(std::map<std::string, bool>{{"on", true}, {"off", false}},
                                          CLI::ignore_case));
  // Exactly two files are required, which is what lets compareAll index both entries unchecked.
  app.add_option("--compare", s.compare,
                 "Compare two runs' balance.csv files (before, after): writes compare.png of the "
                 "cells that changed significantly into --out, runs no fights")
      ->expected(2)
      ->check(CLI::ExistingFile);
  app.add_option("--redraw", s.redraw,
                 "Draw balance.png again from an earlier run's balance.csv into --out, running no "
                 "fights (--jobs, --seconds and --saves as that run had them)")
      ->check(CLI::ExistingFile);
  // Returns from main by itself after --help or a bad argument, so nothing below runs then.
  CLI11_PARSE(app, argc, argv);
  // Comparing wins over redrawing if both are given, and fights run only when neither is.
  const int status = !s.compare.empty()  ? compareAll(s)
                     : !s.redraw.empty() ? redrawAll(s)
                                         : runAll(s);
  // Fonts the report's text loaded stay cached otherwise; the leak checker
  // of sanitizer builds counts them.
  cairo_debug_reset_static_data();
  // Must follow the Cairo reset, since Cairo's cached fonts hold fontconfig objects that have to
  // be released first.
  FcFini();
  return status;
}
