// The settings file: written with the defaults and comments on the first run,
// read back, broken lines reported once with their line number, and the
// desktop flags laid over it. Every test uses a folder of its own as
// XDG_CONFIG_HOME, never the real home.
#include "game/progress/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/key_codes.h"
#include "game/app/desktop_options.h"
#include "game/app/run_options.h"

namespace zorvane {
namespace {

namespace fs = std::filesystem;

// Runs the settings code against a throwaway folder and checks both what it reads and what it
// reports. SetUp points XDG_CONFIG_HOME at a new folder and starts collecting warnings; TearDown
// puts the environment back and deletes the folder. Text given straight to parseSettings reports
// through the caller's list of problems, while loadSettings reports through the warning observer,
// so a test looks at the one that fits its call. The flag tests need no settings file: they parse
// an argument list and check the resulting settings, or the exit status and message.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zorvane-settings-XXXXXX";
    // mkdtemp fills in the X's in place, so the template has to be a writable array. The string
    // copies the result, since the array ends with SetUp.
    dir = mkdtemp(tmpl);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    saved_ = old ? old : "";
    // An unset variable and an empty one both leave saved_ empty; this flag lets TearDown tell
    // them apart and unset the first. Both are taken before setenv, which may invalidate the
    // pointer from getenv.
    hadOld_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    warnId_ = eng::addWarningObserver([this](std::string_view l) { warnings.emplace_back(l); });
  }
  void TearDown() override {
    // The observer holds this fixture's address, so it has to go before the fixture does.
    eng::removeWarningObserver(warnId_);
    hadOld_ ? setenv("XDG_CONFIG_HOME", saved_.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir;
  std::vector<std::string> warnings;

 private:
  std::string saved_;
  bool hadOld_ = false;
  int warnId_ = 0;
};

TEST_F(SettingsTest, TheFirstRunWritesTheDefaultsWithComments) {
  const std::string path = settingsPath();
  EXPECT_EQ(path, dir + "/zorvane/settings.ini");
  const Settings s = loadSettings(path);
  ASSERT_TRUE(fs::exists(path));
  const std::string text = read(path);
  EXPECT_NE(text.find("# Volumes from 0 to 100"), std::string::npos);
  for (const char* line :
       {"music_volume = 80", "effects_volume = 100", "mute = false", "fullscreen = false",
        "window_size = 1280x720", "skip_intro = false", "player1_left = A", "player1_power = Space",
        "player2_jump = .", "player2_pad_up = Left"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(s.musicVolume, 80);
  EXPECT_TRUE(warnings.empty());
  std::vector<std::string> problems;
  Settings again;
  parseSettings(text, again, problems);
  // The message is evaluated only when the check fails, so problems[0] is not touched while the
  // list is empty.
  EXPECT_TRUE(problems.empty()) << "the written file reads back cleanly: " << problems[0];
  // Parsing and formatting again must give the same text, byte for byte, so a change to the writer
  // needs its match in the reader.
  EXPECT_EQ(formatSettings(again), text);
}

TEST_F(SettingsTest, ValuesAreReadAndBrokenLinesKeepTheirDefault) {
  const std::string text =
      "[sound]\n"
      "music_volume = 35   # quieter\n"
      "effects_volume = 140\n"  // line 3: out of range
      "mute = maybe\n"          // line 4
      "fullscreen = yes\n"
      "window_size = 1600x900\n"
      "this line has no equals\n"  // line 7
      "skip_intro = true\n"
      "player1_left = J\n"
      "player1_right = NoSuchKey\n"  // line 10
      "colour = blue\n";             // line 11
  Settings s;
  std::vector<std::string> problems;
  parseSettings(text, s, problems);
  EXPECT_EQ(s.musicVolume, 35);
  EXPECT_EQ(s.effectsVolume, 100);
  EXPECT_FALSE(s.mute);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.windowWidth, 1600);
  EXPECT_EQ(s.windowHeight, 900);
  EXPECT_TRUE(s.skipIntro);
  EXPECT_EQ(s.keys[0], SDL_SCANCODE_J);
  EXPECT_EQ(s.keys[1], SDL_SCANCODE_D) << "a broken key line keeps the default place";
  ASSERT_EQ(problems.size(), 5u);
  const char* lines[] = {"line 3:", "line 4:", "line 7:", "line 10:", "line 11:"};
  // rfind from position 0 can match only at the start, so this is a prefix test.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(problems[i].rfind(lines[i], 0), 0u) << problems[i];

  // Loaded from a file, each broken line is one warning naming file and line.
  fs::create_directories(dir + "/zorvane");
  // The temporary stream closes at the end of this statement, so the text is on the disk before
  // loadSettings opens the file.
  std::ofstream(settingsPath()) << text;
  loadSettings(settingsPath());
  ASSERT_EQ(warnings.size(), 5u);
  EXPECT_NE(warnings[0].find("settings.ini: line 3: bad value '140'"), std::string::npos)
      << warnings[0];
}

// A rebound key moves: with punch on J, J punches and V (typed or at its
// old place) does nothing; the other fight keys stay where they were.
TEST_F(SettingsTest, AReboundActionAnswersOnlyItsNewKey) {
  Settings s;
  std::vector<std::string> problems;
  parseSettings("player1_punch = J\n", s, problems);
  ASSERT_TRUE(problems.empty());
  // The bindings are shared by the whole process. The checks below are EXPECTs, which do not
  // return, so the defaults are put back even after a failure.
  eng::setPositionBindings(s.positionBindings());
  auto heard = [](SDL_Keycode typed, SDL_Scancode place) {
    SDL_Keysym key{};
    key.sym = typed;
    key.scancode = place;
    return eng::keyCodeFromSdl(key);
  };
  // The fight goes on hearing punch as V, so the key J has to arrive as V's code.
  EXPECT_EQ(heard(SDLK_j, SDL_SCANCODE_J), eng::letterKey('V'));
  EXPECT_EQ(heard(SDLK_v, SDL_SCANCODE_V), eng::KeyCode::None);
  EXPECT_EQ(heard(SDLK_b, SDL_SCANCODE_B), eng::letterKey('B'));
  EXPECT_EQ(heard(SDLK_f, SDL_SCANCODE_F), eng::letterKey('F')) << "menu letters stay as typed";
  eng::setPositionBindings(eng::defaultPositionBindings());
  EXPECT_EQ(heard(SDLK_v, SDL_SCANCODE_V), eng::letterKey('V'));
}

TEST_F(SettingsTest, AWindowSizeWithOneBadSideKeepsBothDefaults) {
  for (const char* line : {"window_size = 1600x10", "window_size = 10x900", "window_size = 1600"}) {
    Settings s;
    std::vector<std::string> problems;
    parseSettings(line, s, problems);
    EXPECT_EQ(problems.size(), 1u) << line;
    EXPECT_EQ(s.windowWidth, 1280) << line;
    EXPECT_EQ(s.windowHeight, 720) << line;
  }
}

TEST_F(SettingsTest, AHugeFileIsReadOnlyAsFarAsItsFirst64KiB) {
  fs::create_directories(dir + "/zorvane");
  {
    // The inner block closes the stream, so the whole file is written before it is loaded.
    std::ofstream out(settingsPath(), std::ios::binary);
    out << "music_volume = 40\n";
    // Each line is 1003 bytes, so after the 18 bytes of the first setting, the 64 KiB limit falls
    // inside the 66th comment. The cut piece still starts with # and adds no second warning.
    const std::string comment = "# " + std::string(1000, 'x') + "\n";
    for (int i = 0; i < 2048; ++i) out << comment;  // 2 MiB
    out << "effects_volume = 10\n";
  }
  const Settings s = loadSettings(settingsPath());
  EXPECT_EQ(s.musicVolume, 40);
  EXPECT_EQ(s.effectsVolume, Settings{}.effectsVolume);  // past the cap: not read
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("larger than 64 KiB"), std::string::npos) << warnings[0];
}

TEST_F(SettingsTest, FlagsWinOverTheFileForOneRun) {
  const char* argv[] = {"zorvane",      "--mute",     "--volume", "30",
                        "--skip-intro", "--windowed", "--size",   "1600x900"};
  RunOptions options;
  std::string message;
  // Here -1 means that the run goes on; the statuses 0 and 2 in the next test end it.
  ASSERT_EQ(parseRunOptions(8, argv, options, message), -1) << message;
  Settings s;
  // Fullscreen is off by default, so it is turned on first to let --windowed show an effect.
  s.fullscreen = true;
  applyDesktopFlags(options.desktop, s);
  EXPECT_TRUE(s.mute);
  EXPECT_EQ(s.musicVolume, 30);
  // The one --volume flag sets both volumes, replacing 80 and 100 with 30.
  EXPECT_EQ(s.effectsVolume, 30);
  EXPECT_TRUE(s.skipIntro);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(s.windowWidth, 1600);
  EXPECT_EQ(s.windowHeight, 900);
}

TEST(DesktopFlags, BadValuesAreOneShortLineAndVersionNamesTheBuild) {
  struct Case {
    std::vector<const char*> args;
    int status;
    const char* message;  // start of the message
  };
  // 100x100 is well formed but still refused, with the same message as a word that is no size.
  const Case cases[] = {
      {{"zorvane", "--size", "big"}, 2, "zorvane: --size: give WIDTHxHEIGHT"},
      {{"zorvane", "--size", "100x100"}, 2, "zorvane: --size: give WIDTHxHEIGHT"},
      {{"zorvane", "--volume", "101"}, 2, "zorvane: --volume"},
      {{"zorvane", "--fullscreen", "--windowed"}, 2, "zorvane: --fullscreen excludes --windowed"},
      {{"zorvane", "--version"}, 0, "zorvane 0."},
  };
  for (const Case& c : cases) {
    RunOptions options;
    std::string message;
    EXPECT_EQ(parseRunOptions(int(c.args.size()), c.args.data(), options, message), c.status)
        << c.args[1];
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  const char* help[] = {"zorvane", "--help"};
  RunOptions options;
  std::string message;
  EXPECT_EQ(parseRunOptions(2, help, options, message), 0);
  for (const char* text : {"settings.ini", "XDG_CONFIG_HOME", "ZORVANE_DATA_DIR", "DISPLAY",
                           "--fullscreen", "--skip-intro"})
    EXPECT_NE(message.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace zorvane
