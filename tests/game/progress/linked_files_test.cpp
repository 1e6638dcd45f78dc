// Every file the game rewrites (a progress file, the settings, the daily
// saves) against links planted at its scratch name and at its own name: the
// link's target is never written or created, a link in the file's place is
// left as it is with a warning, and the play goes on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/writable_path.h"
#include "game/platform/daily_saves.h"
#include "game/progress/progress_files.h"
#include "game/progress/settings.h"
#include "tests/game/text_files.h"

namespace zorvane {
namespace {

namespace fs = std::filesystem;

using zorvane::testing::readAll;

class LinkedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zorvane-linked-XXXXXX";
    root = mkdtemp(tmpl);
    data = root / "data";
    fs::create_directories(data);
    eng::setWritablePath(data.string() + "/");
    warnId_ = eng::addWarningObserver([this](std::string_view l) { warnings.emplace_back(l); });
  }
  void TearDown() override {
    progress::flushWrites();
    eng::removeWarningObserver(warnId_);
    eng::setWritablePath("");
    fs::remove_all(root);
  }

  fs::path root, data;
  std::vector<std::string> warnings;

 private:
  int warnId_ = 0;
};

TEST_F(LinkedFiles, NoWriteFollowsALinkOutOfItsFolder) {
  struct Writer {
    const char* name;  // the file's name in the data folder
    std::function<void(const fs::path&)> write;
  };
  const Writer writers[] = {
      {"\\stage1.txt",
       [](const fs::path& p) {
         progress::saveFile(p.c_str(), "3");
         progress::flushWrites();
       }},
      {"settings.ini", [](const fs::path& p) { saveSettings(p.string(), Settings{}); }},
      {"daily_saves.txt",
       [](const fs::path& p) {
         DailySaveAllowance(p.string(), [] { return 20270103; }).takeSave();
       }},
  };
  int cases = 0;
  for (const Writer& w : writers) {
    for (const bool atScratch : {true, false}) {
      for (const bool dangling : {false, true}) {
        const std::string what = std::string(w.name) + (atScratch ? ", scratch" : ", file") +
                                 (dangling ? " dangling link" : " link");
        // A folder of its own: each bad file is warned about once a run.
        const fs::path folder = data / std::to_string(++cases);
        fs::create_directories(folder);
        const fs::path file = folder / w.name, scratch = folder / (std::string(w.name) + ".new");
        const fs::path victim = root / ("victim" + std::to_string(cases));
        if (!dangling) std::ofstream(victim) << "not the game's";
        fs::create_symlink(victim, atScratch ? scratch : file);
        warnings.clear();
        w.write(file);
        EXPECT_EQ(fs::exists(victim), !dangling) << what << ": the link's target was made";
        if (!dangling) {
          EXPECT_EQ(readAll(victim), "not the game's") << what;
        }
        if (atScratch) {
          EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << what;
          EXPECT_TRUE(warnings.empty()) << what << ": " << warnings.front();
        } else {
          EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))) << what << ": replaced";
          EXPECT_FALSE(warnings.empty()) << what << ": refused without a word";
        }
      }
    }
  }
}

}  // namespace
}  // namespace zorvane
