// The balance report tool: its result-line reader, its CSV written and read
// back (and an older file's), the statistics and axes the pages show, the
// comparison of two runs, and tiny runs of the whole tool against the game.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/scratch_folder.h"
#include "tools/balance/balance.h"

namespace zorvane::balance {
namespace {

TEST(BalanceTest, ReadsTheBotsResultLineAndNothingElse) {
  FightRow row;
  ASSERT_TRUE(parseBotResult(
      "bot-result {\"stage\":3,\"difficulty\":2,\"mode\":3,\"style\":\"human\","
      "\"outcome\":\"cleared\",\"seconds\":181.5,\"clearSeconds\":178.25,"
      "\"levelSeconds\":[15,35,60,100,150,181.5],\"falls\":1,\"saves\":1,\"beaten\":60,"
      "\"partnerDefeats\":21,\"level\":7,\"player1Taken\":60,\"teamTaken\":10,"
      "\"enemiesTaken\":6000,\"healthAtClear\":40,\"opponentHealthLeft\":null,"
      "\"player1\":{\"punch\":5,\"kick\":4,\"jump\":3,\"power\":2},"
      "\"player2\":{\"punch\":1,\"kick\":0,\"jump\":0,\"power\":9}}",
      row));
  EXPECT_EQ(row.stage, 3);
  EXPECT_EQ(row.mode, 3);
  EXPECT_EQ(row.style, "human");
  EXPECT_TRUE(row.cleared());
  EXPECT_DOUBLE_EQ(row.clearTime(), 178.25);
  EXPECT_EQ(row.levelSeconds.size(), 6u);
  EXPECT_EQ(row.saves, 1);
  EXPECT_DOUBLE_EQ(row.opponentHealthLeft, -1);
  EXPECT_EQ(row.player1.kick, 4);
  EXPECT_EQ(row.player2.power, 9);
  // The line of a build before styles and detail still reads.
  ASSERT_TRUE(parseBotResult(
      "bot-result {\"stage\":1,\"difficulty\":1,\"mode\":2,\"outcome\":\"lost\",\"seconds\":90,"
      "\"falls\":1,\"beaten\":20,\"partnerDefeats\":5,\"level\":3}",
      row));
  // The first line had set this to 1, so parsing starts the row afresh and marks a missing field
  // with -1. With no clearSeconds, clearTime falls back to seconds, 90.
  EXPECT_EQ(row.saves, -1);
  EXPECT_DOUBLE_EQ(row.clearTime(), 90);
  for (const char* bad :
       {"", "name = ryu", "bot-result {", "bot-result {\"stage\":1}",
        "bot-result {\"stage\":\"x\",\"difficulty\":1}", "bot-result []",
        "bot-result {\"stage\":1,\"difficulty\":1,\"mode\":2,\"outcome\":\"won\",\"seconds\":9,"
        "\"falls\":0,\"beaten\":0,\"partnerDefeats\":0,\"level\":1}"})
    EXPECT_FALSE(parseBotResult(bad, row)) << bad;
}

std::string writeText(const std::string& name, const std::string& text) {
  const std::string path = zorvane::testing::scratchFolder() + name;
  // The unnamed stream is closed at the end of this statement, so the file is complete when the
  // path is returned. A second call with the same name replaces the file.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(BalanceTest, CsvRowsReadBackAsWrittenAndOlderFilesStillRead) {
  FightRow a;
  a.stage = 2;
  a.difficulty = 4;
  a.mode = 3;
  a.seed = 17;
  a.style = "expert";
  a.outcome = "cleared";
  a.seconds = 180;
  a.clearSeconds = 176.72;
  a.levelSeconds = {15, 35, 65, 105, 155, 180};
  a.falls = 2;
  a.saves = 2;
  a.beaten = 137;
  a.level = 7;
  a.player1Taken = 195;
  a.healthAtClear = 55;
  a.player2.power = 125;
  FightRow b;
  b.stage = 7;
  b.difficulty = 1;
  b.mode = 2;
  b.outcome = "lost";
  b.level = 6;
  b.opponentHealthLeft = 43;
  const std::string path =
      writeText("rows.csv", csvHeader() + "\n" + csvRow(a) + "\n" + csvRow(b) + "\n");
  std::vector<FightRow> rows;
  std::string error;
  ASSERT_TRUE(readCsv(path, rows, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(csvRow(rows[0]), csvRow(a));
  EXPECT_EQ(csvRow(rows[1]), csvRow(b));
  EXPECT_DOUBLE_EQ(rows[0].clearSeconds, 176.72);
  EXPECT_DOUBLE_EQ(rows[1].clearSeconds, -1);  // an empty cell is none

  const std::string old = writeText(
      "old.csv",
      "stage,difficulty,mode,seed,outcome,cleared,seconds,falls,beaten,partner_defeats,level,"
      "wall_seconds\n1,2,2,5,cleared,1,145.00,0,122,8,7,1.131\n");
  ASSERT_TRUE(readCsv(old, rows, error)) << error;
  // One row, not three: readCsv replaces what the vector held.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].difficulty, 2);
  EXPECT_TRUE(rows[0].cleared());
  EXPECT_DOUBLE_EQ(rows[0].clearTime(), 145);
  EXPECT_EQ(rows[0].saves, -1);

  // Line numbers count the header as 1, so the second row is bad.csv:3. In that case the first row
  // is good, yet rows must end up empty: a refused file leaves nothing half read.
  const struct {
    const char* text;
    const char* says;
  } bad[] = {{"", "no header"},
             {"stage,mode,outcome\n1,2,lost\n", "no 'difficulty' column"},
             {"stage,difficulty,mode,outcome\n1,2,2,lost\n9,2,2,lost\n", "bad.csv:3: the stage"},
             {"stage,difficulty,mode,outcome\n1,2,2,won\n", "bad.csv:2: unknown outcome"}};
  for (const auto& c : bad) {
    EXPECT_FALSE(readCsv(writeText("bad.csv", c.text), rows, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(rows.empty());
  }
  EXPECT_FALSE(readCsv(path + ".missing", rows, error));
}

TEST(BalanceTest, IntervalsAndTestsGiveTheTextbookFigures) {
  // The bounds are those of the 95 % Wilson score interval. It is not centred on 0.90: it reaches
  // 0.074 down and 0.045 up, because a rate near 1 has less room above it.
  const Interval ninety = wilson(90, 100);
  EXPECT_NEAR(ninety.low, 0.8256, 1e-4);
  EXPECT_NEAR(ninety.high, 0.9448, 1e-4);
  // 0 of 10 is not "no data": its interval still reaches 28 %.
  EXPECT_DOUBLE_EQ(wilson(0, 10).low, 0);
  EXPECT_NEAR(wilson(0, 10).high, 0.2775, 1e-4);
  EXPECT_NEAR(wilson(10, 10).low, 0.7225, 1e-4);

  // The arguments are the pairs that went one way and the other. The p-value is the doubled
  // binomial tail: 10 to 0 gives 2 x (1/2)^10 = 2/1024, while at 5 to 5 the doubled tail would
  // pass 1 and is held there.
  EXPECT_DOUBLE_EQ(mcnemarP(0, 0), 1);
  EXPECT_DOUBLE_EQ(mcnemarP(5, 5), 1);
  EXPECT_NEAR(mcnemarP(10, 0), 2.0 / 1024, 1e-12);
  EXPECT_DOUBLE_EQ(mcnemarP(10, 0), mcnemarP(0, 10));
  EXPECT_NEAR(mcnemarP(2000, 1900), 0.114, 0.002);  // large counts stay finite

  EXPECT_NEAR(twoProportionP(86, 100, 71, 100), 0.0099, 0.0005);
  // No clears in either group means no variance, where the plain formula would divide 0 by 0.
  EXPECT_DOUBLE_EQ(twoProportionP(0, 100, 0, 100), 1);
  Sample a, b;
  for (int i = 0; i < 50; ++i) {
    a.add(150 + i % 10);
    b.add(170 + i % 10);
  }
  EXPECT_LT(welchP(a, b), 1e-6);
  EXPECT_DOUBLE_EQ(welchP(a, a), 1);
}

// Sets just the fields the pairing and comparison tests depend on; the rest keep their defaults.
// Every cleared fight takes 170 s, so two groups can differ in clear rate but not in clear time.
FightRow fight(int stage, int difficulty, uint64_t seed, bool cleared, int mode = 2) {
  FightRow r;
  r.stage = stage;
  r.difficulty = difficulty;
  r.mode = mode;
  r.seed = seed;
  r.outcome = cleared ? "cleared" : "lost";
  r.seconds = cleared ? 170 : 90;
  r.level = cleared ? 7 : 3;
  return r;
}

TEST(BalanceTest, DifficultiesArePairedBySeedAndAStrictlyFallingColumnIsNamed) {
  std::vector<FightRow> rows;
  // Stage 1: each harder difficulty loses the fights the easier one cleared
  // on 12 more seeds out of 40. Stage 2: a coin toss in every cell.
  for (uint64_t seed = 0; seed < 40; ++seed)
    for (int d = 1; d <= 4; ++d) {
      // Seed 39 is lost everywhere, so the clears out of 40 are 39, 27, 15 and 3: at difficulty 2,
      // for example, seeds 12 to 38. Each step takes away 12 seeds and gives none back.
      rows.push_back(fight(1, d, seed, seed >= uint64_t(12 * (d - 1)) && seed < 39));
      // Each difficulty clears 20 of the 40 seeds, the even and the odd ones in turn, so the rate
      // never falls.
      rows.push_back(fight(2, d, seed, (seed + d) % 2 == 0));
    }
  rows.push_back(fight(1, 2, 999, true));  // no partner at Easy: not a pair
  FightRow failed = fight(1, 1, 5, false);
  failed.outcome = "failed";
  rows.push_back(failed);  // left out, the same seed counts once

  // The pairs are seeds 0 to 39; 999 has no Easy fight and the failed row is passed over. Seeds 0
  // to 11 are cleared at Easy alone, and 12 to 0 gives p = 2/4096 by the doubled tail.
  const PairedOrder easyMedium = pairedOrder(rows, 1, 2, 1, 2);
  EXPECT_EQ(easyMedium.pairs, 40);
  EXPECT_EQ(easyMedium.onlyEasier, 12);
  EXPECT_EQ(easyMedium.onlyHarder, 0);
  EXPECT_TRUE(easyMedium.significant());
  ReportInfo info;
  info.stages = {1, 2};
  info.modes = {2};
  const std::vector<Column> stageOne = {Column{1, 2}};
  EXPECT_EQ(monotoneColumns(rows, info), stageOne);
  EXPECT_EQ(trendColumns(rows, info), stageOne);
}

// A change on purpose and a cell that stays put.
TEST(BalanceTest, ComparisonKeepsTheCellsThatChangedSignificantly) {
  // Stage 1 loses seeds 60 to 89, 30 changes all one way. Stage 2 gains only seeds 50 and 51, too
  // few to stand out from chance.
  std::vector<FightRow> before, after;
  for (uint64_t seed = 0; seed < 100; ++seed) {
    before.push_back(fight(1, 1, seed, seed < 90));
    after.push_back(fight(1, 1, seed, seed < 60));
    before.push_back(fight(2, 1, seed, seed < 50));
    after.push_back(fight(2, 1, seed, seed < 52));
  }
  after.push_back(fight(3, 1, 1, true));  // only in one run: not compared
  int cells = 0;
  const std::vector<CellChange> changes = compareRuns(before, after, cells);
  EXPECT_EQ(cells, 2);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].stage, 1);
  EXPECT_EQ(changes[0].what, "clear rate");
  EXPECT_DOUBLE_EQ(changes[0].before, 90);
  EXPECT_DOUBLE_EQ(changes[0].after, 60);
  EXPECT_LT(changes[0].p, 0.001);
}

TEST(BalanceTest, AxisLabelsNameTheirGridlinesExactly) {
  for (const double most : {0.75, 0.8, 0.95, 1.0, 1.2, 3.3, 7.0, 12.0, 100.0, 240.0, 0.016}) {
    const Axis axis = niceAxis(most);
    // The top gridline is at or above the data but less than one step beyond it, so no whole band
    // of the chart stays empty.
    EXPECT_GE(axis.top, most);
    EXPECT_LT(axis.top - axis.step, most) << most;
    const int lines = int(std::lround(axis.top / axis.step));
    EXPECT_GE(lines, 2) << most;
    EXPECT_LE(lines, 6) << most;
    for (int i = 0; i <= lines; ++i) {
      const double v = i * axis.step;
      // The label is read back as a number and must equal its gridline. The tolerance scales with
      // the axis, so it stays strict for a value such as 0.016 as well as for 240.
      EXPECT_NEAR(std::stod(axisLabel(v, axis.step)), v, 1e-9 * axis.top)
          << most << ": gridline " << v << " labelled " << axisLabel(v, axis.step);
    }
  }
  EXPECT_EQ(axisLabel(0.16, 0.04), "0.16");  // not 0.2
}

// Width and height from a PNG's header chunk.
std::pair<int, int> pngSize(const std::string& path) {
  // A PNG starts with 8 signature bytes, then the first chunk's length, its type at 12, width at
  // 16 and height at 20, high byte first: 0, 0, 7, 8 is 1800. A missing or short file gives 0 by
  // 0, which matches no page.
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (in.gcount() != 24 || h[1] != 'P' || h[12] != 'I') return {0, 0};
  auto be = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
  return {be(16), be(20)};
}

// Gives the tool's exit status, or -1 if the shell did not exit normally. The tool's path is
// quoted here, but args goes to the shell as it stands, so callers quote their own paths.
int runTool(const std::string& args) {
  const std::string command = std::string("'") + BALANCE_EXE + "' " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<FightRow> csvOf(const std::string& path) {
  std::vector<FightRow> rows;
  std::string error;
  // EXPECT, since ASSERT cannot be used in a function that returns a value. After a refused file
  // the rows are empty, so the callers' size checks fail too.
  EXPECT_TRUE(readCsv(path, rows, error)) << error;
  return rows;
}

TEST(BalanceTest, TinyRunPairsTheSeedsAcrossDifficultiesAndWritesTheReportPage) {
  const std::string out = zorvane::testing::scratchFolder() + "balance-run";
  EXPECT_EQ(runTool(std::string("--game '") + ZORVANE_EXE + "' --out '" + out +
                    "' --runs 2 --stages 1,7 --difficulties 1,2 --modes 2,3 --seconds 4 "
                    "--jobs 2 --seed 9 --style expert"),
            0);
  std::ifstream csv(out + "/balance.csv");
  std::string header;
  std::getline(csv, header);
  EXPECT_EQ(header, csvHeader());
  const std::vector<FightRow> rows = csvOf(out + "/balance.csv");
  ASSERT_EQ(rows.size(), 16u);  // 2 runs x 2 stages x 2 difficulties x 2 modes
  for (const FightRow& r : rows) {
    EXPECT_EQ(r.outcome, "unfinished");
    EXPECT_EQ(r.style, "expert");
    EXPECT_TRUE(r.seed == 9 || r.seed == 10) << r.seed;  // fight i of every cell: 9 + i
  }
  EXPECT_EQ(pngSize(out + "/balance.png"), std::make_pair(kPageWidth, kPageHeight));

  // Drawn again from its CSV.
  std::filesystem::remove(out + "/balance.png");
  // The picture was removed first, so the size check can only pass on a newly drawn one.
  EXPECT_EQ(runTool("--redraw '" + out + "/balance.csv' --out '" + out + "'"), 0);
  EXPECT_EQ(pngSize(out + "/balance.png"), std::make_pair(kPageWidth, kPageHeight));

  // Compared with itself, nothing changed.
  EXPECT_EQ(
      runTool("--compare '" + out + "/balance.csv' '" + out + "/balance.csv' --out '" + out + "'"),
      0);
  EXPECT_EQ(pngSize(out + "/compare.png").first, 1800);
  EXPECT_NE(runTool("--compare '" + out + "/balance.csv'"), 0) << "one file is not a comparison";
}

// A game that prints no result: every fight is a failed run, counted apart.
TEST(BalanceTest, RunsThatFailToReportAreCountedApart) {
  const std::string out = zorvane::testing::scratchFolder() + "balance-failed";
  // /bin/true exits with 0 and prints nothing, so a status of 0 does not count as a result. The
  // tool returns 1 but still writes the CSV and the page.
  EXPECT_EQ(runTool("--game /bin/true --out '" + out +
                    "' --runs 1 --stages 3 --difficulties 1 --modes 2 --jobs 1"),
            1);
  const std::vector<FightRow> rows = csvOf(out + "/balance.csv");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].failed());
  EXPECT_FALSE(rows[0].cleared());
  EXPECT_EQ(pngSize(out + "/balance.png").first, kPageWidth);
}

}  // namespace
}  // namespace zorvane::balance
