// manifest_test.cpp: the manifest parser, the manifest against the recipes
// the generator knows, and the manifest against every asset path the game's
// sources name.
#include "tools/assetgen/manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tools/assetgen/pack.h"

namespace assetgen {
namespace {

std::vector<ManifestEntry> projectManifest() {
  std::ifstream in(ZORVANE_TEST_MANIFEST);
  std::vector<ManifestEntry> entries;
  std::string error;
  EXPECT_TRUE(parseManifest(in, entries, error)) << error;
  return entries;
}

std::set<std::string> manifestPaths() {
  std::set<std::string> paths;
  for (const ManifestEntry& e : projectManifest()) paths.insert(e.path);
  return paths;
}

TEST(ManifestParser, ReadsKindsAndPathsWithSpacesSkippingComments) {
  std::istringstream in("# comment\n\nfont fonts/Marker Felt.TTF\n  picture images/a.png  \n");
  std::vector<ManifestEntry> entries;
  std::string error;
  ASSERT_TRUE(parseManifest(in, entries, error)) << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].kind, "font");
  EXPECT_EQ(entries[0].path, "fonts/Marker Felt.TTF");
  EXPECT_EQ(entries[0].line, 3);
  EXPECT_EQ(entries[1].path, "images/a.png");
  EXPECT_EQ(entries[1].line, 4);
}

TEST(ManifestParser, RejectsMalformedLinesNamingTheLine) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"picture\n", "expected"},
      {"drawing images/a.png\n", "unknown kind"},
      {"picture /etc/passwd\n", "bad path"},
      {"picture images/../../x.png\n", "bad path"},
      {"picture images//a.png\n", "bad path"},
      {"picture images\\a.png\n", "bad path"},
      {"picture images/\n", "bad path"},
      {"picture images/a.png\nsound images/a.png\n", "duplicate path"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    std::vector<ManifestEntry> entries;
    std::string error;
    EXPECT_FALSE(parseManifest(in, entries, error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
  }
}

// Every manifest entry has a recipe of its kind, and every recipe is listed,
// so the pack can neither miss a file nor carry one nobody asked for.
TEST(ManifestCatalog, EntriesAndRecipesMatchOneToOne) {
  Catalog catalog = fullCatalog();
  std::set<std::string> listed;
  for (const ManifestEntry& e : projectManifest()) {
    listed.insert(e.path);
    const CatalogEntry* recipe = catalog.find(e.path);
    ASSERT_NE(recipe, nullptr) << "no recipe for " << e.path;
    EXPECT_EQ(recipe->kind, e.kind) << e.path;
  }
  for (const auto& [path, entry] : catalog.entries()) {
    EXPECT_TRUE(listed.count(path)) << "recipe not in the manifest: " << path;
  }
}

// Quoted asset paths in the game's sources: a known top folder, then a name
// with a file extension. Folder-only prefixes ("images/cops/") are glued to
// other strings at run time and are not files, so they are skipped.
std::vector<std::string> assetLiterals(const std::string& text) {
  static const std::regex literal(
      "\"((?:images|sounds|fonts|Particles|powerParticles|newPowerParticles)/[^\"]*"
      "\\.(?:png|jpg|plist|mp3|wav|fnt|TTF|ttf))\"");
  std::vector<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

// A literal with "%s" stands for every fighter; one with "%d" must exist at
// least for 1 (frame, stage and level numbers all start there).
std::vector<std::string> expand(const std::string& literal) {
  std::vector<std::string> out = {literal};
  auto replaceAll = [](std::vector<std::string> in, const std::string& from,
                       const std::vector<std::string>& to) {
    std::vector<std::string> result;
    for (const std::string& s : in) {
      size_t at = s.find(from);
      if (at == std::string::npos) {
        result.push_back(s);
        continue;
      }
      for (const std::string& t : to) result.push_back(s.substr(0, at) + t + s.substr(at + 2));
    }
    return result;
  };
  out = replaceAll(out, "%s", {"ryu", "ryuevil", "girl", "darkjon", "krio"});
  out = replaceAll(out, "%d", {"1"});
  return out;
}

TEST(ManifestCoverage, ExpandsFighterAndNumberPatterns) {
  EXPECT_EQ(expand("images/%s.plist").size(), 5u);
  EXPECT_EQ(expand("images/%s.plist")[2], "images/girl.plist");
  EXPECT_EQ(expand("images/backscape/frame%d.png"),
            std::vector<std::string>{"images/backscape/frame1.png"});
  EXPECT_EQ(assetLiterals("a(\"images/cops/\" + s); b(\"sounds/zap.mp3\");"),
            std::vector<std::string>{"sounds/zap.mp3"});
}

TEST(ManifestCoverage, EveryAssetPathInTheGameSourcesIsListed) {
  std::set<std::string> listed = manifestPaths();
  std::filesystem::path game = std::filesystem::path(ZORVANE_TEST_SOURCE_DIR) / "game";
  int literals = 0;
  for (const auto& file : std::filesystem::recursive_directory_iterator(game)) {
    std::string ext = file.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(file.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& literal : assetLiterals(text)) {
      ++literals;
      for (const std::string& path : expand(literal)) {
        EXPECT_TRUE(listed.count(path)) << file.path().filename().string() << " names \"" << path
                                        << "\", which the asset manifest does not list";
      }
    }
  }
  EXPECT_GT(literals, 0) << "no asset paths found under " << game.string();
}

}  // namespace
}  // namespace assetgen
