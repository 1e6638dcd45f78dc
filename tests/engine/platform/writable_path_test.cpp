// writable_path_test.cpp: which folder is chosen from odd environment values,
// how it is normalised, and what happens when it cannot be created.
#include "engine/platform/writable_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/log.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// Sets the variables a case names and restores them all afterwards.
class WritablePathTest : public ::testing::Test {
 protected:
  // Clearing the variables first keeps the machine's own settings out of the results. HOME then
  // points to a new temporary folder, so default paths land there.
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = getenv(name);
      // An unset variable is kept as nullopt, apart from one set to an empty text, so that
      // TearDown can restore either state exactly.
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/zorvane-data-XXXXXX";
    root = mkdtemp(tmpl);
    setenv("HOME", root.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    setWritablePath("");
    fs::remove_all(root);
  }
  static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "ZORVANE_DATA_DIR"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  std::string root;
};

// The setter wins over ZORVANE_DATA_DIR, which wins over XDG_DATA_HOME, and the home folder comes
// last. In the rows, nullptr leaves a variable unset.
TEST_F(WritablePathTest, ChoosesByPrecedenceAndIgnoresOddValues) {
  const std::string cwd = fs::current_path().string();
  struct Case {
    const char* what;
    const char* override;
    const char* zorvane;
    const char* xdg;
    std::string expected;  // "~" stands for the home folder
  };
  const Case cases[] = {
      {"default", "", nullptr, nullptr, "~/.local/share/zorvane/"},
      {"xdg", "", nullptr, "/srv/data", "/srv/data/zorvane/"},
      {"relative xdg ignored", "", nullptr, "data", "~/.local/share/zorvane/"},
      {"empty xdg ignored", "", nullptr, "", "~/.local/share/zorvane/"},
      {"env beats xdg", "", "/srv/z//", "/srv/data", "/srv/z/"},
      {"empty env ignored", "", "", "/srv/data", "/srv/data/zorvane/"},
      {"setter beats env", "/opt/a/../b", "/srv/z", nullptr, "/opt/b/"},
      {"relative setter", "saves", nullptr, nullptr, cwd + "/saves/"},
      {"tilde", "~/games/z", nullptr, nullptr, "~/games/z/"},
      {"root", "/", nullptr, nullptr, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both variables are set or unset for each row, so no value carries over from the row before.
    c.zorvane ? setenv("ZORVANE_DATA_DIR", c.zorvane, 1) : unsetenv("ZORVANE_DATA_DIR");
    c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
    std::string expected = c.expected;
    // The home folder's name is known only at run time: with root /tmp/x, "~/games/z/" becomes
    // "/tmp/x/games/z/".
    if (expected[0] == '~') expected = root + expected.substr(1);
    EXPECT_EQ(chooseWritablePath(c.override), expected);
  }
}

TEST_F(WritablePathTest, RelativeHomeFallsBackToThePasswordDatabase) {
  setenv("HOME", "not/absolute", 1);
  // The home folder found this way depends on the user running the test, so only the start and the
  // end of the path are checked.
  const std::string chosen = chooseWritablePath("");
  EXPECT_EQ(chosen.front(), '/');
  EXPECT_TRUE(chosen.ends_with("/.local/share/zorvane/")) << chosen;
}

TEST_F(WritablePathTest, FolderIsCreatedOnFirstUse) {
  setWritablePath(root + "/deep/er/zorvane");
  const std::string& path = getWritablePath();
  EXPECT_EQ(path, root + "/deep/er/zorvane/");
  EXPECT_TRUE(fs::is_directory(path));
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next check. On POSIX a backslash is an ordinary character in a name, not a separator.
  std::ofstream(path + "\\stage1.txt") << 1;  // the game's names start with a backslash
  EXPECT_TRUE(fs::exists(root + "/deep/er/zorvane/\\stage1.txt"));
}

TEST_F(WritablePathTest, FolderThatCannotBeCreatedWarnsOnceAndKeepsThePath) {
  // A regular file takes the place of a parent folder, so creating the folder fails even for a
  // user whom permissions would not stop.
  std::ofstream(root + "/file") << "in the way";
  std::vector<std::string> warnings;
  const int id = addWarningObserver([&](std::string_view w) { warnings.emplace_back(w); });
  setWritablePath(root + "/file/zorvane");
  EXPECT_EQ(getWritablePath(), root + "/file/zorvane/");
  // The second call must return the same path without adding a second warning.
  EXPECT_EQ(getWritablePath(), root + "/file/zorvane/");
  removeWarningObserver(id);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("progress is not saved"), std::string::npos) << warnings[0];
  std::string error;
  EXPECT_FALSE(ensureWritablePath(error));
  // Here the path itself names the regular file, a different failure from a parent that blocks
  // creation.
  setWritablePath(root + "/file");
  EXPECT_FALSE(ensureWritablePath(error));
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace eng::test
