// The golden fight: a 60 s scripted fight must end in the world whose state
// hash is stored in tests/golden/fight60.hash, in this build and, when the
// environment names one (ZORVANE_OTHER_EXE, set by scripts/ci/determinism.sh
// to the release build), in another build of the same sources too.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/game/text_files.h"
#include "tests/scratch_folder.h"

namespace zorvane {
namespace {

const std::string kGolden = ZORVANE_GOLDEN_DIR;
// Both builds read this build's asset pack, so only the code can differ.
const std::string kAssets = ZORVANE_ASSETS;

using zorvane::testing::readAll;

std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The hash `exe` prints after the golden fight, or what went wrong.
std::string goldenFightHash(const std::string& exe) {
  const std::string dir = zorvane::testing::scratchFolder() + "golden";
  const std::string out = dir + "-out.txt", err = dir + "-err.txt";
  const std::string command =
      "mkdir -p '" + dir + "' && '" + exe + "' --headless --quiet --assets '" + kAssets +
      "' --fight --team ryu --stage 2 --difficulty 2 "
      "--mode 2 --seed 60 --seconds 60 --input '" +
      kGolden + "/fight60.txt' --data-dir '" + dir + "' --hash >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "run failed (status " + std::to_string(status) + "): " + readAll(err);
  return firstLine(readAll(out));
}

void expectGolden(const std::string& exe) {
  const std::string expected = firstLine(readAll(kGolden + "/fight60.hash"));
  ASSERT_EQ(expected.size(), 16u) << "tests/golden/fight60.hash holds no hash";
  const std::string got = goldenFightHash(exe);
  EXPECT_EQ(got, expected)
      << exe << " ended the golden fight in another world. If, and only if, the change of "
      << "behaviour is intended, write " << got << " into tests/golden/fight60.hash and say "
      << "why in the commit message.";
}

TEST(GoldenFight, EndsInTheStoredWorld) {
  expectGolden(ZORVANE_EXE);
}

TEST(GoldenFight, OtherBuildEndsInTheSameWorld) {
  const char* other = std::getenv("ZORVANE_OTHER_EXE");
  if (!other || !*other) GTEST_SKIP() << "ZORVANE_OTHER_EXE names no other build";
  expectGolden(other);
}

}  // namespace
}  // namespace zorvane
