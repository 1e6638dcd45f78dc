// The daily save allowance: three a day, a new day resets, the count
// survives a restart, and damaged or unwritable files never crash or lock
// the player out.
#include "game/platform/daily_saves.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace zorvane {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder and a day it can set, so the count starts with no file and the
// date changes without waiting for the clock.
class DailySavesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zorvane-saves-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so tmpl must be a writable array and
    // not a pointer to a literal.
    dir = mkdtemp(tmpl);
    file = (dir / "daily_saves.txt").string();
    warnId_ = eng::addWarningObserver([this](std::string_view l) { warnings.emplace_back(l); });
  }
  void TearDown() override {
    eng::removeWarningObserver(warnId_);
    // A test may have taken away write permission on the folder, and without it remove_all could
    // not delete the entries inside.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  DailySaveAllowance allowance() {
    // The lambda reads today at each call, so assigning today moves the date for an allowance that
    // already exists.
    return DailySaveAllowance(file, [this] { return today; });
  }
  void writeFile(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string fileText() {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir;
  std::string file;
  int today = 20261224;
  std::vector<std::string> warnings;

 private:
  int warnId_ = 0;
};

TEST_F(DailySavesTest, ThreeADayThenRefusedUntilTheNextDay) {
  DailySaveAllowance saves = allowance();
  EXPECT_EQ(saves.leftToday(), 3);
  EXPECT_TRUE(saves.takeSave());
  EXPECT_TRUE(saves.takeSave());
  EXPECT_TRUE(saves.takeSave()) << "the third save of a day";
  EXPECT_FALSE(saves.takeSave()) << "the fourth save of a day";
  EXPECT_FALSE(saves.takeSave());
  EXPECT_EQ(saves.usedToday(), 3);
  EXPECT_EQ(fileText(), "20261224 3\n");
  today = 20261225;
  EXPECT_EQ(saves.leftToday(), 3) << "a new day";
  EXPECT_TRUE(saves.takeSave());
  EXPECT_EQ(fileText(), "20261225 1\n");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(DailySavesTest, TheCountOutlivesARestartAndAClockSetBack) {
  EXPECT_TRUE(allowance().takeSave());
  EXPECT_TRUE(allowance().takeSave());
  // Each allowance() call builds a new object, so the 2 has to come from the file that the two
  // earlier objects wrote.
  EXPECT_EQ(allowance().usedToday(), 2) << "a new run reads the file";
  today = 20261223;  // the clock went back: another day, so a fresh count
  EXPECT_EQ(allowance().usedToday(), 0);
}

TEST_F(DailySavesTest, DamagedFilesCountAsNoSavesAndAreRewritten) {
  const std::string cases[] = {
      "garbage",
      "20261224",
      "20261224 -1\n",
      "20261224 99\n",
      "20261224 2 x\n",
      std::string(200, '7'),
      std::string("\0\1\2", 3),
      "",
  };
  // A missing file gives no warning, as the first test shows, but an empty one counts as damaged.
  // The 200 sevens exceed the range of int, and 99 is above the limit of three.
  for (const std::string& text : cases) {
    warnings.clear();
    writeFile(text);
    DailySaveAllowance saves = allowance();
    EXPECT_EQ(saves.usedToday(), 0) << text;
    EXPECT_TRUE(saves.takeSave()) << text;
    EXPECT_EQ(fileText(), "20261224 1\n") << text;
    // Reading the count and then taking a save must warn once together, not once each.
    EXPECT_EQ(warnings.size(), 1u) << "one warning for " << text;
  }
}

TEST_F(DailySavesTest, AFolderInThePlaceOfTheFileNeverBlocksOrCrashes) {
  fs::create_directory(file);
  DailySaveAllowance saves = allowance();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(saves.takeSave());
  EXPECT_FALSE(saves.takeSave()) << "the limit holds for the run, counted in memory";
}

TEST_F(DailySavesTest, AnUnwritableFolderStillLimitsTheRun) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  // Without the write bit no file can be created here, so the count has to be kept in memory. Root
  // ignores these bits, hence the skip above.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  DailySaveAllowance saves = allowance();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(saves.takeSave());
  EXPECT_FALSE(saves.takeSave());
  EXPECT_FALSE(warnings.empty());
}

TEST(DailySaveDay, LocalDayIsACalendarDate) {
  // The date is packed as year, month, day: 20261224 / 10000 is 2026, 20261224 / 100 % 100 is 12
  // and 20261224 % 100 is 24.
  const int day = DailySaveAllowance::localDay();
  EXPECT_GE(day / 10000, 2000);
  EXPECT_GE(day / 100 % 100, 1);
  EXPECT_LE(day / 100 % 100, 12);
  EXPECT_GE(day % 100, 1);
  EXPECT_LE(day % 100, 31);
}

}  // namespace
}  // namespace zorvane
