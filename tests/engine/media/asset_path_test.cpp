// Asset paths: refused paths and bounded reads.
#include <gtest/gtest.h>

#include "media_fixture.h"

namespace eng::test {
namespace {

using AssetPathTest = MediaTest;

TEST_F(AssetPathTest, RefusesPathsThatLeaveTheAssetFolder) {
  // Only a whole ".." component is refused: "a/..b/c.png" passes because its dots merely begin a
  // folder name.
  struct Case {
    const char* path;
    bool safe;
  } cases[] = {
      {"images/ryu.png", true}, {"fonts/Marker Felt.TTF", true},
      {"a/..b/c.png", true},    {"/etc/passwd", false},
      {"../secret.png", false}, {"images/../../x", false},
      {"images/..", false},     {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isSafeAssetPath(c.path), c.safe) << c.path;
    // A refused path resolves to an empty string, so the two functions must agree on every case.
    EXPECT_EQ(resolveAssetPath(c.path).empty(), !c.safe) << c.path;
  }
  EXPECT_EQ(resolveAssetPath("images/ryu.png"), root + "/images/ryu.png");
}

TEST_F(AssetPathTest, ReadsWholeFilesWithinTheCap) {
  writeFile("data/small.txt", "hello");
  std::string bytes, error;
  EXPECT_TRUE(readAssetFile("data/small.txt", bytes, error));
  EXPECT_EQ(bytes, "hello");
  // The cap of 4 is one byte short of "hello". The failed read must also clear the buffer, which
  // still holds the text of the read before.
  EXPECT_FALSE(readAssetFile("data/small.txt", bytes, error, 4));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(readAssetFile("data/missing.txt", bytes, error));
  EXPECT_FALSE(readAssetFile("data", bytes, error)) << "a folder is not a file";
}

TEST_F(AssetPathTest, FolderOfAPath) {
  EXPECT_EQ(assetFolderOf("powerParticles/TiaAura.plist"), "powerParticles/");
  // The folder keeps its trailing slash, so a file name can be appended directly; a top-level file
  // gives an empty string.
  EXPECT_EQ(assetFolderOf("top.plist"), "");
}

}  // namespace
}  // namespace eng::test
