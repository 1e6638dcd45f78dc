// file_writes_test.cpp: whole-file writes against what may stand in the
// folder (links at the scratch name or the file's own name, a dangling link,
// a folder, a stale scratch file): nothing outside the folder is written or
// created, and a refused write leaves everything as it was.
#include "engine/platform/file_writes.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// Reads through a stream, so a link is followed and a file that can't be opened comes back as an
// empty string, just like an empty file. The caller therefore checks separately that the file
// exists.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on. It follows links, so a case that needs an old file writes it before
// planting a link.
void put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class FileWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zorvane-file-writes-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "data");
    fs::create_directories(root / "elsewhere");
    file = root / "data" / "count.txt";
    scratch = root / "data" / "count.txt.new";
    outside = root / "elsewhere" / "victim.txt";
  }
  void TearDown() override { fs::remove_all(root); }

 public:  // what the cases plant things at
  // Public because the test body is a class derived from this one: it may not reach protected
  // members through a plain FileWrites&, which is what the plant functions take.
  fs::path root, file, scratch, outside;
};

TEST_F(FileWrites, PlantedNamesAreNeverFollowed) {
  struct Case {
    const char* what;
    std::function<void(FileWrites&)> plant;
    int error;             // what writeFileDurably returns
    const char* fileText;  // the file afterwards (null: a link still)
  };
  const Case cases[] = {
      {"nothing in the way", [](FileWrites&) {}, 0, "42"},
      {"an old file", [](FileWrites& t) { put(t.file, "7"); }, 0, "42"},
      {"a stale scratch file", [](FileWrites& t) { put(t.scratch, "stale and long"); }, 0, "42"},
      {"a link at the scratch name",
       [](FileWrites& t) {
         put(t.file, "7");
         fs::create_symlink(t.outside, t.scratch);
       },
       0, "42"},
      {"a dangling link at the scratch name",
       [](FileWrites& t) {
         // The loop has just written the target, so it has to be removed here for the link to
         // dangle.
         fs::remove(t.outside);
         fs::create_symlink(t.outside, t.scratch);
       },
       0, "42"},
      {"a link in the file's place", [](FileWrites& t) { fs::create_symlink(t.outside, t.file); },
       ELOOP, nullptr},
      {"a dangling link in the file's place",
       [](FileWrites& t) {
         fs::remove(t.outside);
         fs::create_symlink(t.outside, t.file);
       },
       ELOOP, nullptr},
      {"a folder at the scratch name",
       [](FileWrites& t) {
         put(t.file, "7");
         // The inner folder keeps the scratch folder from being empty, so a plain rmdir could not
         // clear it away, and it is what the check below looks for.
         fs::create_directories(t.scratch / "kept");
       },
       EINVAL, "7"},
  };
  for (const Case& c : cases) {
    fs::remove_all(root / "data");
    fs::create_directories(root / "data");
    put(outside, "not the game's");
    c.plant(*this);
    // Taken after planting: false in the two dangling cases, where the write must not create the
    // target.
    const bool outsideWas = fs::exists(outside);
    EXPECT_EQ(writeFileDurably(file.string(), "42"), c.error) << c.what;
    EXPECT_EQ(fs::exists(outside), outsideWas) << c.what << ": a link's target was made";
    if (outsideWas) {
      EXPECT_EQ(contents(outside), "not the game's") << c.what;
    }
    if (c.fileText) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << c.what;
      EXPECT_EQ(contents(file), c.fileText) << c.what;
    } else {
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))) << c.what;
    }
    if (c.error == EINVAL) {
      EXPECT_TRUE(fs::is_directory(scratch / "kept")) << c.what;
    } else {
      // Looked up without following, so that even a dangling link left at the scratch name counts
      // as existing.
      EXPECT_FALSE(fs::exists(fs::symlink_status(scratch))) << c.what << ": scratch left";
    }
  }
}

TEST_F(FileWrites, ReadsStopAtTheirLimitAndSayTheFileWasCut) {
  put(file, std::string(100000, 'x'));
  std::string text;
  bool cut = false;
  EXPECT_EQ(readFileStart(file.string(), 4096, text, cut), 0);
  EXPECT_EQ(text.size(), 4096u);
  EXPECT_TRUE(cut);
  // A limit equal to the size is not a cut: all 100000 bytes are read and the flag, true from the
  // call before, must go back to false.
  EXPECT_EQ(readFileStart(file.string(), 100000, text, cut), 0);
  EXPECT_EQ(text.size(), 100000u);
  EXPECT_FALSE(cut);
  EXPECT_EQ(readFileStart((root / "missing").string(), 10, text, cut), ENOENT);
  EXPECT_EQ(readFileStart((root / "data").string(), 10, text, cut), EINVAL);
}

}  // namespace
}  // namespace eng::test
