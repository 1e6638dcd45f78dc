// The event log: one JSON line per observed event, flushed as it happens.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/core/log.h"
#include "engine/platform/message_box.h"
#include "game/platform/bridge.h"
#include "game/progress/progress_files.h"
#include "game/record/event_log.h"
#include "tests/scratch_folder.h"

namespace zorvane {
namespace {

// Each line is parsed on its own, so a half-written or malformed line throws and fails the calling
// test. A file that cannot be opened gives an empty vector.
std::vector<nlohmann::json> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(EventLog, EveryObservedKindBecomesOneLine) {
  const std::string path = zorvane::testing::scratchFolder() + "event-log.jsonl";
  const std::string progressFile = zorvane::testing::scratchFolder() + "event-log-progress.txt";
  // Quiet is set before debugLog is called, and the debug line is still expected in the log.
  eng::setDebugQuiet(true);
  eng::SoundEngine::get().startHeadless();
  EventLog log;
  std::string error;
  ASSERT_TRUE(log.open(path, error)) << error;
  // The space after \xff ends the hex escape. The byte 0xff never occurs in valid UTF-8, so the
  // text cannot go into JSON as it stands.
  eng::debugLog("bad \xff byte %d", 7);
  eng::SoundEngine::get().playEffect("sounds/punch1.mp3");
  eng::showMessageBox("Try Later!", "Not now");
  hideAd("abc");
  progress::saveFile(progressFile.c_str(), "12");
  progress::readFile(progressFile.c_str());

  // Each line is on disk before the log closes.
  const auto lines = linesOf(path);
  log.close();
  // An ASSERT, because the checks below index lines[0] to lines[5] and would read past the end of
  // a shorter vector.
  ASSERT_EQ(lines.size(), 6u);
  for (const auto& l : lines) EXPECT_TRUE(l.contains("t") && l.contains("event"));
  EXPECT_EQ(lines[0]["event"], "debug");
  EXPECT_EQ(lines[0]["text"],
            "bad \xef\xbf\xbd byte 7");  // broken UTF-8 replaced, still valid JSON
  EXPECT_EQ(lines[1]["event"], "sound");
  EXPECT_EQ(lines[1]["path"], "sounds/punch1.mp3");
  EXPECT_EQ(lines[2]["event"], "message");
  EXPECT_EQ(lines[2]["title"], "Try Later!");
  EXPECT_EQ(lines[3]["event"], "bridge");
  EXPECT_EQ(lines[3]["function"], "hideAd");
  EXPECT_EQ(lines[4]["event"], "file");
  EXPECT_EQ(lines[4]["kind"], "write");
  EXPECT_EQ(lines[4]["text"], "12");
  EXPECT_EQ(lines[5]["kind"], "read");
  // The same content is logged as the string "12" when written and as the number 12 when read.
  EXPECT_EQ(lines[5]["value"], 12);
  // The full path was passed in, but only its last component is expected here.
  EXPECT_EQ(lines[5]["name"], "event-log-progress.txt");

  // Closed: nothing more is written.
  eng::debugLog("after");
  EXPECT_EQ(linesOf(path).size(), 6u);
}

TEST(EventLog, UnwritablePathIsRefusedWithAMessage) {
  EventLog log;
  std::string error;
  // Neither no-such-dir nor x is created first, so the log file has no folder to go in.
  EXPECT_FALSE(log.open(::testing::TempDir() + "no-such-dir/x/log.jsonl", error));
  EXPECT_NE(error.find("event log"), std::string::npos);
  EXPECT_FALSE(log.isOpen());
}

}  // namespace
}  // namespace zorvane
