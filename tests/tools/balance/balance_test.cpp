// The balance report tool: its result-line reader, and a tiny run of the
// whole tool against the game that leaves the CSV columns and a PNG page.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/balance/balance.h"

namespace zorvane::balance {
namespace {

// Checks the balance tool at two levels. The parser of a bot's result line is called directly on
// good and malformed strings, while the built executable is run through the shell against the game
// executable and judged by its exit status and the files it leaves. That run writes to a temporary
// directory named after the process id, so test processes running side by side keep their output
// apart.
TEST(BalanceTest, ReadsTheBotsResultLineAndNothingElse) {
  FightRow row;
  ASSERT_TRUE(parseBotResult(
      "bot-result {\"stage\":3,\"difficulty\":2,\"mode\":3,\"outcome\":\"cleared\","
      "\"seconds\":181.5,\"falls\":1,\"beaten\":60,\"partnerDefeats\":21,\"level\":7}",
      row));
  EXPECT_EQ(row.stage, 3);
  EXPECT_EQ(row.mode, 3);
  EXPECT_TRUE(row.cleared());
  EXPECT_DOUBLE_EQ(row.seconds, 181.5);
  EXPECT_EQ(row.partnerDefeats, 21);
  // Covers an empty line, another kind of line, cut-off JSON, missing keys, text where a number
  // belongs, and an array instead of an object.
  for (const char* bad : {"", "name = ryu", "bot-result {", "bot-result {\"stage\":1}",
                          "bot-result {\"stage\":\"x\",\"difficulty\":1}", "bot-result []"})
    EXPECT_FALSE(parseBotResult(bad, row)) << bad;
}

// Width and height from a PNG's header chunk.
std::pair<int, int> pngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (in.gcount() != 24 || h[1] != 'P' || h[12] != 'I') return {0, 0};
  // PNG stores integers big-endian: bytes 0, 0, 5, 0 give 5 << 8 = 1280. Width starts at byte 16,
  // after the 8-byte signature and the chunk's length and type.
  auto be = [&](int i) { return (h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]; };
  return {be(16), be(20)};
}

TEST(BalanceTest, TinyRunWritesTheCsvColumnsAndTheReportPage) {
  const std::string out = ::testing::TempDir() + "balance-" + std::to_string(getpid());
  std::filesystem::remove_all(out);
  const std::string command = std::string("'") + BALANCE_EXE + "' --game '" + ZORVANE_EXE +
                              "' --out '" + out +
                              "' --runs 1 --stages 1,7 --difficulties 1 --modes 2,3 --seconds 4 "
                              "--jobs 2 --seed 9 >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, so the exit code is meaningful only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::ifstream csv(out + "/balance.csv");
  std::string header;
  std::getline(csv, header);
  EXPECT_EQ(header, csvHeader());
  EXPECT_EQ(header,
            "stage,difficulty,mode,seed,outcome,cleared,seconds,falls,beaten,partner_defeats,"
            "level,wall_seconds");
  int rows = 0;
  for (std::string line; std::getline(csv, line); ++rows) {
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 11) << line;
    // Each fight must hit the 4-second limit undecided, which is written with two decimals.
    EXPECT_NE(line.find(",unfinished,0,4.00,"), std::string::npos) << line;
  }
  EXPECT_EQ(rows, 4);  // 2 stages x 1 difficulty x 2 modes
  EXPECT_EQ(pngSize(out + "/balance.png"), std::make_pair(kPageWidth, kPageHeight));
  std::filesystem::remove_all(out);
}

}  // namespace
}  // namespace zorvane::balance
