// balance.h: the balance report. Many independent bot fights (one game
// process each, headless, with its own seed and data folder) per stage x
// difficulty x mode, run in parallel; their results become a CSV file with
// one row per fight and a one-page PNG of charts drawn with Cairo: clear
// rate, time to clear, player 1's falls, enemies beaten and the partners'
// share of the defeats, by stage and difficulty, one column per mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane::balance {

// One fight as the bot reported it ("bot-result {...}" on the game's output).
struct FightRow {
  int stage = 0, difficulty = 0, mode = 0;
  uint64_t seed = 0;
  std::string outcome;  // cleared, lost, unfinished; "failed" when the game gave no result
  double seconds = 0;   // simulated
  int falls = 0;
  int beaten = 0;          // by player 1's side
  int partnerDefeats = 0;  // of those, by partners (the second player in mode 3)
  int level = 0;
  double wallSeconds = 0;
  bool cleared() const { return outcome == "cleared"; }
};

// Reads a "bot-result {...}" line into `row` (stage .. level); false when the
// line is not one.
bool parseBotResult(std::string_view line, FightRow& row);

// The CSV header and one row, without the line end.
std::string csvHeader();
std::string csvRow(const FightRow& row);

// What the report was made from, printed in its header.
struct ReportInfo {
  int runsPerCell = 0;
  double fightBudgetSeconds = 0;
  double wallSeconds = 0;
  int jobs = 0;
};

// Page size of the PNG, in pixels.
inline constexpr int kPageWidth = 1800;
inline constexpr int kPageHeight = 2300;

// Draws the one-page report; false with a message when it cannot be written.
bool writeReportPng(const std::vector<FightRow>& rows, const ReportInfo& info,
                    const std::string& path, std::string& error);

}  // namespace zorvane::balance
