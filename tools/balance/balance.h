// balance.h: the balance report. Many independent bot fights (one game
// process each, headless, with its own data folder) per stage x difficulty x
// mode, run in parallel; fight i of every cell has the same seed (base + i),
// so two difficulties are compared on the same fights. Their results become a
// CSV file with one row per fight and a one-page PNG of charts drawn with
// Cairo: clear rate with 95 % intervals and the pairs whose order is
// significant, which wave ends the fight, time to clear, player 1's falls and
// saves, enemies beaten and the partners' share of the defeats, by stage and
// difficulty, one column per mode. --compare reads two CSV files and draws
// the cells that changed significantly between them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane::balance {

// Presses of one fighter's action keys in a fight.
struct Presses {
  int punch = 0, kick = 0, jump = 0, power = 0;
};

// One fight as the bot reported it ("bot-result {...}" on the game's output).
// -1 stands for "none" in the optional numbers.
struct FightRow {
  int stage = 0, difficulty = 0, mode = 0;
  uint64_t seed = 0;
  std::string style;         // the bot's style; empty in files made before styles
  std::string outcome;       // cleared, lost, unfinished; "failed" when the game gave no result
  double seconds = 0;        // simulated, until the fight ended
  double clearSeconds = -1;  // when the opponent fell
  std::vector<double> levelSeconds;  // when levels 2, 3, ... began
  int falls = 0;
  int saves = -1;
  int beaten = 0;          // by player 1's side
  int partnerDefeats = 0;  // of those, by partners (the second player in mode 3)
  int level = 0;
  double player1Taken = -1, teamTaken = -1, enemiesTaken = -1;  // health points lost
  double healthAtClear = -1, opponentHealthLeft = -1;
  Presses player1, player2;
  double wallSeconds = 0;
  bool cleared() const { return outcome == "cleared"; }
  bool failed() const { return outcome == "failed"; }
  // The clear's moment at its real resolution (files before it: the level check's).
  double clearTime() const { return clearSeconds >= 0 ? clearSeconds : seconds; }
};

// Reads a "bot-result {...}" line into `row` (stage .. presses); false when
// the line is not one.
bool parseBotResult(std::string_view line, FightRow& row);

// The CSV header and one row, without the line end.
std::string csvHeader();
std::string csvRow(const FightRow& row);
// Reads a CSV file written by this tool (or an older one: columns are found
// by their names; stage, difficulty, mode and outcome are required). False
// with a message naming the file and line when it cannot be read.
bool readCsv(const std::string& path, std::vector<FightRow>& rows, std::string& error);

// --- statistics ----------------------------------------------------------------------------

struct Interval {
  double low = 0, high = 0;
};
// The 95 % Wilson score interval of `hits` out of `n` (n > 0), as fractions.
Interval wilson(int hits, int n);
// Two-sided exact McNemar test of paired outcomes: `onlyFirst` pairs where
// only the first cleared, `onlySecond` where only the second did.
double mcnemarP(int onlyFirst, int onlySecond);
// Two-sided test of two independent proportions (pooled normal approximation).
double twoProportionP(int hits1, int n1, int hits2, int n2);
// Two-sided Welch test of two means from their sums (normal approximation).
struct Sample {
  int n = 0;
  double sum = 0, squares = 0;
  void add(double v) {
    ++n;
    sum += v;
    squares += v * v;
  }
  double mean() const { return n ? sum / n : 0; }
  double variance() const;  // of the sample, n - 1
};
double welchP(const Sample& a, const Sample& b);
inline constexpr double kSignificance = 0.05;

// One cell's clear counts and the paired comparison of two difficulties.
struct PairedOrder {
  int pairs = 0, onlyEasier = 0, onlyHarder = 0;
  double p = 1;
  bool significant() const { return p < kSignificance; }
};
// Pairs the fights of two difficulties of one stage and mode by seed.
PairedOrder pairedOrder(const std::vector<FightRow>& rows, int stage, int mode, int easier,
                        int harder);

// A value axis: its top and the step between gridlines, both round numbers,
// and a label that shows each gridline's value exactly.
struct Axis {
  double top = 1, step = 0.2;
};
Axis niceAxis(double most);
std::string axisLabel(double value, double step);

// --- pages ---------------------------------------------------------------------------------

// What the report was made from, printed in its header.
struct ReportInfo {
  int runsPerCell = 0;
  double fightBudgetSeconds = 0;
  double wallSeconds = 0;
  bool wallAddedUp = false;  // redrawn: the fights' own wall times over the jobs
  int jobs = 0;
  std::string style;  // the bot style
  bool saves = true;  // the bot took saves when granted
  std::vector<int> stages{1, 2, 3, 4, 5, 6, 7};
  std::vector<int> modes{2, 3};
};

// Page size of the PNG, in pixels.
inline constexpr int kPageWidth = 1800;
inline constexpr int kPageHeight = 2900;

// Draws the one-page report; false with a message when it cannot be written.
bool writeReportPng(const std::vector<FightRow>& rows, const ReportInfo& info,
                    const std::string& path, std::string& error);

// A stage's column of difficulties in one mode.
struct Column {
  int stage = 0, mode = 0;
  bool operator==(const Column&) const = default;
};
// Columns that fall significantly at every step (Easy > Medium > Hard >
// Brutal, each neighbouring pair by the paired test).
std::vector<Column> monotoneColumns(const std::vector<FightRow>& rows, const ReportInfo& info);
// Columns whose clear rate never rises from Easy to Brutal and whose Easy
// clears significantly more than its Brutal (paired test).
std::vector<Column> trendColumns(const std::vector<FightRow>& rows, const ReportInfo& info);

// A cell of the comparison of two runs that changed significantly.
struct CellChange {
  int stage = 0, difficulty = 0, mode = 0;
  std::string what;  // "clear rate" or "time to clear"
  double before = 0, after = 0;
  Interval beforeInterval, afterInterval;
  int beforeN = 0, afterN = 0;
  double p = 1;
};
// Every cell of either run, compared: clear rate (two proportions) and time
// to clear (means of cleared fights); the significant ones, largest change first.
std::vector<CellChange> compareRuns(const std::vector<FightRow>& before,
                                    const std::vector<FightRow>& after, int& cellsCompared);
// The one-page comparison; false with a message when it cannot be written.
bool writeComparePng(const std::vector<CellChange>& changes, int cellsCompared,
                     const std::string& beforeName, const std::string& afterName,
                     const std::string& path, std::string& error);

}  // namespace zorvane::balance
