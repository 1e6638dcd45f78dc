// progress_files_test.cpp: the one-number progress files: names and paths,
// what broken or odd files read as, whole rewrites, refused writes and the
// observers that the event log listens through.
#include "game/progress/progress_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>  // mkfifo

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>  // getpid

#include "engine/core/log.h"
#include "engine/platform/writable_path.h"
#include "game/fight/endless_fight_scene.h"

namespace zorvane::progress {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own, set as the writable path. A save may still be on its way
// to the disk when saveFile returns, so `put` and `contents` flush first and then use plain
// streams, past the progress code. That lets a test set what the code will find, and compare what
// the code reports with what the disk really holds.
class ProgressFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // A slash in a test's name would otherwise split the folder name into two levels.
    for (char& c : name)
      if (c == '/') c = '_';
    // The process id keeps test runs at the same time apart, the test's name keeps the tests of
    // one run apart.
    dir = fs::path(::testing::TempDir()) /
          ("zorvane-progress-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::setWritablePath(dir.string() + "/");
  }
  void TearDown() override {
    // Flushed while the folder still exists, so that no late write meets a removed folder or the
    // next test's path.
    flushWrites();
    eng::setWritablePath("");
    fs::remove_all(dir);
  }
  // Both see the disk itself, once every write handed on is there.
  std::string put(std::string_view name, const std::string& content) {
    flushWrites();
    const std::string path = pathOf(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // A missing file also gives "", so an empty result alone does not prove that the file is there.
  static std::string contents(const std::string& path) {
    flushWrites();
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir;
};

TEST_F(ProgressFiles, NamesKeepTheirLeadingBackslashInsideTheWritableFolder) {
  struct Case {
    int stage;
    const char* name;
  };
  // Stages 1 to 7 have a file; numbers on either side of that range get an empty name.
  for (const Case& c :
       {Case{1, "\\stage1.txt"}, Case{7, "\\stage7.txt"}, Case{0, ""}, Case{8, ""}, Case{-3, ""}})
    EXPECT_EQ(stageFileName(c.stage), c.name) << c.stage;

  const std::string path = pathOf(stageFileName(3));
  EXPECT_EQ(path, eng::getWritablePath() + "\\stage3.txt");
  ASSERT_EQ(saveFile(path.c_str(), "4"), 1);
  flushWrites();
  // One file, named with the backslash, straight inside the folder.
  EXPECT_TRUE(fs::is_regular_file(dir / "\\stage3.txt"));
  // The count also rules out a leftover scratch file and a subfolder made from the name.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ProgressFiles, ReadsTheLeadingNumberOrZero) {
  struct Case {
    std::string content;
    int value;
  };
  // Leading white space and one sign are accepted, and reading stops at the first character that
  // is no digit. A number out of range takes the nearest limit: 2147483648 is one too many and
  // reads as 2147483647. Contents with zero bytes give their length, or the string would end at
  // the first of them.
  const std::vector<Case> cases = {
      {"", 0},
      {"12", 12},
      {"12abc", 12},
      {"abc", 0},
      {"abc12", 0},
      {"  \n\t7", 7},
      {"5\n", 5},
      {"+4", 4},
      {"-3", -3},
      {"-", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999999", INT_MIN},
      {std::string("3\0\xff\xfe", 4), 3},
      {std::string("\0\0\x01", 3), 0},
  };
  for (const Case& c : cases) {
    // Each case rewrites the same path behind the progress code's back, so a reader that
    // remembered the previous number would fail.
    const std::string path = put("\\stage2.txt", c.content);
    EXPECT_EQ(readFile(path.c_str()), c.value) << '"' << c.content << '"';
  }
}

TEST_F(ProgressFiles, MissingOrUnreadableFilesReadAsZero) {
  EXPECT_EQ(readFile(pathOf("\\stage2.txt").c_str()), 0);
  EXPECT_EQ(readFile(nullptr), 0);
  EXPECT_EQ(readFile(""), 0);
  fs::create_directory(dir / "\\stage5.txt");
  EXPECT_EQ(readFile(pathOf("\\stage5.txt").c_str()), 0);
}

TEST_F(ProgressFiles, AHugeFileIsReadOnlyAsFarAsItsStart) {
  // A megabyte of digits: the number saturates, the rest is never read.
  const std::string path = put(kKillCountFile, std::string(1 << 20, '9'));
  // Ten nines are already beyond INT_MAX, so stopping early does not change the result.
  EXPECT_EQ(readFile(path.c_str()), INT_MAX);
}

TEST_F(ProgressFiles, WritesRewriteTheWholeFile) {
  const std::string path = pathOf(kKillCountFile);
  ASSERT_EQ(saveFile(path.c_str(), "12345"), 1);
  EXPECT_EQ(contents(path), "12345");
  // Shorter than the text before it: writing over the old file without cutting it would leave
  // 72345.
  ASSERT_EQ(saveFile(path.c_str(), "7"), 1);
  EXPECT_EQ(contents(path), "7");
  EXPECT_EQ(readFile(path.c_str()), 7);
  // A null text counts as an empty one: the write succeeds and leaves an empty file.
  ASSERT_EQ(saveFile(path.c_str(), nullptr), 1);
  EXPECT_EQ(contents(path), "");
  // No scratch file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ProgressFiles, LongTextsAreCutAt199Characters) {
  const std::string path = pathOf(kMessageFile);
  const std::string text(500, '1');
  // Cutting the text is not a failure; the write still returns 1.
  ASSERT_EQ(saveFile(path.c_str(), text.c_str()), 1);
  EXPECT_EQ(contents(path), std::string(kMaxTextLength, '1'));
}

TEST_F(ProgressFiles, RefusedWritesReturnZeroAndKeepTheOldFile) {
  const std::string missingFolder = (dir / "gone" / "\\stage1.txt").string();
  // The missing folder is not created for the sake of the write.
  EXPECT_EQ(saveFile(missingFolder.c_str(), "1"), 0);
  EXPECT_FALSE(fs::exists(missingFolder));
  EXPECT_EQ(saveFile(nullptr, "1"), 0);
  EXPECT_EQ(saveFile("", "1"), 0);

  // A folder in the file's place cannot be replaced; nothing of it changes.
  fs::create_directory(dir / "\\time.txt");
  // The entry inside keeps the folder from being removed or renamed over as an empty one could be.
  fs::create_directory(dir / "\\time.txt" / "inside");
  EXPECT_EQ(saveFile(pathOf(kTimeFile).c_str(), "31"), 0);
  EXPECT_TRUE(fs::is_directory(dir / "\\time.txt" / "inside"));
  EXPECT_FALSE(fs::exists(pathOf(kTimeFile) + ".new"));

  // A write that cannot be made leaves the previous number whole.
  const std::string kills = put(kKillCountFile, "5");
  // A folder that is not empty takes the scratch name, so the new text has nowhere to go and the
  // old file must stay untouched.
  fs::create_directories(kills + ".new/blocked");
  EXPECT_EQ(saveFile(kills.c_str(), "6000"), 0);
  EXPECT_EQ(contents(kills), "5");
}

TEST_F(ProgressFiles, PipesAndDevicesAreNeverWaitedOn) {
  // Opening a named pipe with no writer would block for ever; a device never ends.
  const std::string pipe = pathOf(stageFileName(2));
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  const std::string device = pathOf(kKillCountFile);
  fs::create_symlink("/dev/zero", device);
  // A reader that opened the pipe and waited would hang the test here rather than fail it.
  EXPECT_EQ(readFile(pipe.c_str()), 0);
  EXPECT_EQ(readFile(device.c_str()), 0);
  // Nor is a pipe written into: a pipe at the scratch name is the game's own
  // leftover and is removed, and a pipe in the file's own place is replaced by
  // the new number.
  const std::string time = pathOf(kTimeFile);
  ASSERT_EQ(mkfifo((time + ".new").c_str(), 0644), 0);
  EXPECT_EQ(saveFile(time.c_str(), "31"), 1);
  flushWrites();
  EXPECT_EQ(contents(time), "31");
  EXPECT_EQ(saveFile(pipe.c_str(), "1"), 1);
  // Read without a flush: a save just made has to be visible to the next read, even if it is not
  // on the disk yet.
  EXPECT_EQ(readFile(pipe.c_str()), 1);
}

TEST_F(ProgressFiles, EachBadFileIsNamedInOneWarning) {
  std::vector<std::string> warnings;
  const int id = eng::addWarningObserver([&](std::string_view w) { warnings.emplace_back(w); });
  struct Case {
    const char* name;
    std::string content;  // empty: a folder in the file's place
  };
  // The kinds of bad content differ on purpose: no number, binary bytes, a negative count, a
  // number out of range, and a folder that cannot be read as a file.
  const Case bad[] = {{"\\stage1.txt", "garbage"},
                      {"\\stage2.txt", std::string("\x7f\0ELF\x02", 6)},
                      {"\\stage3.txt", "-12"},
                      {"\\stage4.txt", "99999999999999999999"},
                      {"\\stage5.txt", ""}};
  for (const Case& c : bad)
    if (c.content.empty())
      fs::create_directory(dir / c.name);
    else
      put(c.name, c.content);
  put("\\stage6.txt", "4");  // good files and missing ones say nothing
  // Repeated so that a warning given at every read, not once for each file, would show in the
  // count.
  for (int round = 0; round < 3; ++round) {
    for (int stage = 1; stage <= kStageCount; ++stage) readProgress(stageFileName(stage));
    // Stage 5 fails both on reading and on writing, and the two together may still give only one
    // warning.
    saveProgress("\\stage5.txt", 2);  // the folder stays; the write is refused
  }
  eng::removeWarningObserver(id);
  ASSERT_EQ(warnings.size(), std::size(bad)) << ::testing::PrintToString(warnings);
  for (const Case& c : bad) {
    // The total alone would also fit two warnings for one file and none for another, so each path
    // is counted by itself.
    const auto named = std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) {
      return w.find(pathOf(c.name)) != std::string::npos;
    });
    EXPECT_EQ(named, 1) << c.name << ": " << ::testing::PrintToString(warnings);
  }
  // Nothing was lost: each file still holds what it held.
  EXPECT_EQ(contents(pathOf("\\stage1.txt")), "garbage");
  // The warning does not change the value: a negative number is still returned as it stands.
  EXPECT_EQ(readProgress("\\stage3.txt"), -12);
  EXPECT_TRUE(fs::is_directory(dir / "\\stage5.txt"));
}

TEST(ProgressFolder, AFolderThatCannotBeMadeIsOneWarningAndTheGameGoesOn) {
  const fs::path blocker = fs::path(::testing::TempDir()) / "zorvane-progress-blocker";
  fs::remove_all(blocker);
  // A regular file as the parent makes the folder impossible to create, whatever rights the test
  // runs with.
  std::ofstream(blocker) << "a file where the folder's parent should be";
  std::vector<std::string> warnings;
  const int id = eng::addWarningObserver([&](std::string_view w) { warnings.emplace_back(w); });
  eng::setWritablePath((blocker / "data").string());
  EXPECT_FALSE(eng::isWritablePathUsable());
  for (int round = 0; round < 3; ++round) {
    // Nothing is stored, so each round starts from 0 again and gets 1, not 2 or 3.
    EXPECT_EQ(addToProgress(stageFileName(1), 1), 1);  // kept for this call only
    EXPECT_EQ(saveProgress(kMessageFile, 1), 0);
    EXPECT_EQ(readProgress(kMessageFile), 0);
  }
  eng::removeWarningObserver(id);
  eng::setWritablePath("");
  fs::remove_all(blocker);
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_NE(warnings[0].find("progress is not saved"), std::string::npos) << warnings[0];
}

TEST_F(ProgressFiles, ObserversHearEveryReadAndWriteUntilRemoved) {
  std::vector<std::string> heard;
  // For a read, `value` is the number read and `found` tells whether the file was there; for a
  // write, `value` is what saveFile returned and `text` is what it was given.
  const int id = addFileObserver([&](const FileEvent& e) {
    heard.push_back(std::string(fileEventName(e.kind)) + " " + std::string(e.path) + " [" +
                    std::string(e.text) + "] " + std::to_string(e.value) + " " +
                    (e.found ? "yes" : "no"));
  });
  const std::string path = pathOf("\\stage1.txt");
  readFile(path.c_str());
  saveFile(path.c_str(), "3");
  readFile(path.c_str());
  // A refused write is reported too, with its text and the result 0.
  saveFile((dir / "gone" / "x").string().c_str(), "9");
  removeFileObserver(id);
  // Read after the removal, so it must not add a fifth entry.
  readFile(path.c_str());

  const std::vector<std::string> expected = {
      "read " + path + " [] 0 no",
      "write " + path + " [3] 1 yes",
      "read " + path + " [] 3 yes",
      "write " + (dir / "gone" / "x").string() + " [9] 0 no",
  };
  EXPECT_EQ(heard, expected);
}

TEST_F(ProgressFiles, TheFightLayerUsesTheSameFiles) {
  const std::string path = pathOf("\\stage4.txt");
  EXPECT_EQ(EndlessFightScene::readScore(path.c_str()), 0);
  // Saved through the fight scene and read back through the progress code, so the two must agree
  // on both path and format.
  EXPECT_EQ(EndlessFightScene::saveFile(path.c_str(), "2"), 1);
  EXPECT_EQ(readFile(path.c_str()), 2);
  EXPECT_EQ(EndlessFightScene::readScore(path.c_str()), 2);
}

TEST_F(ProgressFiles, ClearsAndKillsAddUpAndStayInRange) {
  EXPECT_EQ(addToProgress(stageFileName(2), 1), 1);
  EXPECT_EQ(addToProgress(stageFileName(2), 1), 2);
  EXPECT_EQ(contents(pathOf("\\stage2.txt")), "2");
  // 2147483600 + 100 would be 53 beyond INT_MAX; both the returned total and the stored text stop
  // at the limit.
  put(kKillCountFile, "2147483600");
  EXPECT_EQ(addToProgress(kKillCountFile, 100), INT_MAX);
  EXPECT_EQ(contents(pathOf(kKillCountFile)), "2147483647");
}

TEST(ProgressSums, SaturatingAddStaysInsideTheIntRange) {
  struct Case {
    int a, b, sum;
  };
  // INT_MAX - 5 plus 5 reaches the limit exactly, and the cases around it would overflow. Signed
  // overflow is undefined in C++, so the limit has to be applied without first adding in int.
  for (const Case& c : {Case{1, 2, 3}, Case{0, 0, 0}, Case{INT_MAX, 1, INT_MAX},
                        Case{INT_MAX - 5, 5, INT_MAX}, Case{INT_MIN, -1, INT_MIN}, Case{-4, 10, 6}})
    EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST_F(ProgressFiles, TheFirstReadSettlesWhatAnInterruptedSaveLeft) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> planted;  // name, text
    const char* stage;                                         // "\\stage2.txt" afterwards
    const char* kills;                                         // "\\killcount.txt" afterwards
    size_t warnings;
  };
  // The kill total's scratch file decides. If it is whole, the save is completed: stage 1 becomes
  // 2 and kills 5 become 12, also when the stage file was already renamed. If it is torn or
  // absent, the stage's scratch file is dropped as well and both old numbers stay, so the two
  // files never disagree. The warnings match the scratch files dropped: two, then one.
  const Case cases[] = {
      {"both scratch files whole: the clear is finished",
       {{"\\stage2.txt", "1"},
        {"\\killcount.txt", "5"},
        {"\\stage2.txt.new", "2"},
        {"\\killcount.txt.new", "12"}},
       "2",
       "12",
       0},
      {"the stage renamed, the kill total's scratch whole",
       {{"\\stage2.txt", "2"}, {"\\killcount.txt", "5"}, {"\\killcount.txt.new", "12"}},
       "2",
       "12",
       0},
      {"the kill total's scratch torn: the clear is undone",
       {{"\\stage2.txt", "1"},
        {"\\killcount.txt", "5"},
        {"\\stage2.txt.new", "2"},
        {"\\killcount.txt.new", ""}},
       "1",
       "5",
       2},
      {"the kill total's scratch not made yet",
       {{"\\stage2.txt", "1"}, {"\\killcount.txt", "5"}, {"\\stage2.txt.new", "2"}},
       "1",
       "5",
       1},
  };
  std::vector<std::string> warnings;
  const int id = eng::addWarningObserver([&](std::string_view w) { warnings.emplace_back(w); });
  for (const Case& c : cases) {
    // A folder of its own: the first read in a folder settles it.
    const fs::path folder = dir / std::to_string(&c - cases);
    fs::create_directories(folder);
    eng::setWritablePath(folder.string() + "/");
    // Planted with plain streams before any read in this folder, as an interrupted run would have
    // left them.
    for (const auto& [name, text] : c.planted) std::ofstream(folder / name) << text;
    warnings.clear();
    // This read has to come first: it does the settling, while `contents` only looks at the disk.
    // The kill total is then checked without ever having been read through the progress code, so
    // reading one file must settle both.
    EXPECT_EQ(readProgress(stageFileName(2)), std::stoi(c.stage)) << c.what;
    EXPECT_EQ(contents(pathOf(stageFileName(2))), c.stage) << c.what;
    EXPECT_EQ(contents(pathOf(kKillCountFile)), c.kills) << c.what;
    EXPECT_EQ(warnings.size(), c.warnings) << c.what;
    for (const char* name : {"\\stage2.txt.new", "\\killcount.txt.new"})
      EXPECT_FALSE(fs::exists(folder / name)) << c.what << ": " << name << " left";
  }
  eng::removeWarningObserver(id);
}

}  // namespace
}  // namespace zorvane::progress
