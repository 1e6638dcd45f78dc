// The desktop edition's answers to the nine bridge calls, made through the
// exported functions: rewarded saves within the daily allowance, pages that
// open only when configured, the clipboard, silent ads, and a notice for
// every answer a player would otherwise not see.
#include "game/platform/desktop_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/platform/writable_path.h"
#include "engine/ui/notice.h"

namespace zorvane {
namespace {

using BridgeFn = int (*)(const char*);

// Each test starts with a new temporary folder as the writable path, no notices and a reset
// director, then installs its own DesktopServices as the back end, through `use` or directly. The
// bridge functions reach that object, and a test judges it by the return value, the last notice,
// `opened` and `copied`. The services are locals of the test body, so TearDown unsets the back end
// before another test can call through it.
class DesktopServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so the template has to be a writable array; `dir` keeps a
    // copy, as the array ends with SetUp.
    char tmpl[] = "/tmp/zorvane-services-XXXXXX";
    dir = mkdtemp(tmpl);
    eng::setWritablePath(dir);
    eng::setDebugQuiet(true);
    eng::clearNoticeCalls();
    eng::Director::get().reset();
  }
  void TearDown() override {
    setPlatformBackend(nullptr);
    eng::setWritablePath("");
    eng::setDebugQuiet(false);
    eng::clearNoticeCalls();
    eng::Director::get().reset();
    std::filesystem::remove_all(dir);
  }
  // Services with the rate and video pages configured, fund and other not.
  void use(DesktopServices& services) {
    // The comma records the address and then yields true, so every page counts as opened.
    services.setOpener([this](const std::string& url) { return opened.push_back(url), true; });
    services.setClipboard([this](const std::string& text) { return copied = text, true; });
    setPlatformBackend(&services);
  }
  // No notice reads as "", the same value the table below uses for a row that shows none.
  std::string lastNotice() const {
    const auto& calls = eng::getNoticeCalls();
    return calls.empty() ? "" : calls.back().text;
  }

  std::string dir;
  // The services ask for the day through a lambda that reads this field at each call, so a test
  // moves to another day by assigning it.
  int today = 20261224;
  std::vector<std::string> opened;
  std::string copied;
};

TEST_F(DesktopServicesTest, TheNineCallsAndTheirAnswers) {
  DesktopServices services({"https://example.org/rate", "", "", "https://example.org/video"},
                           [this] { return today; });
  use(services);
  struct Row {
    const char* what;
    BridgeFn call;
    const char* arg;
    int result;
    const char* notice;  // the notice it shows; "" for none
    const char* opens;   // the page opened at the next step; "" for none
  };
  // The rows share one services object, so their order matters. The first save is good for one
  // look and the next look gets 0; after the second and third saves one look gets 1, and once the
  // fourth save is refused the next gets 0.
  const Row rows[] = {
      {"first save of the day", openURL, kRewardedSaveAddress, 1, "Hero saved: 2 saves left today",
       ""},
      {"the offer's first look", checkVideo, "abc", 1, "", ""},
      {"nothing more to watch", checkVideo, "abc", 0, "", ""},
      {"second save", openURL, kRewardedSaveAddress, 1, "Hero saved: 1 save left today", ""},
      {"third save", openURL, kRewardedSaveAddress, 1, "Hero saved: 0 saves left today", ""},
      {"third revival", checkVideo, "abc", 1, "", ""},
      {"fourth save: refused", openURL, kRewardedSaveAddress, 0, "", ""},
      {"no revival after a refusal", checkVideo, "abc", 0, "", ""},
      {"menu video", openURL, "https://www.vantori.com/zorvane/videos", 1,
       "Opening https://example.org/video", "https://example.org/video"},
      {"rate", rateNow, "abc", 1, "Opening https://example.org/rate", "https://example.org/rate"},
      {"fund", fundNow, "abc", 0, "Funding is not part of this edition", ""},
      {"other game", openListingsURL, "com.Vantori.Skidrune", 0,
       "The other game is not part of this edition", ""},
      {"share", share, "My Progress:\n Stage 1: 2.", 1, "Progress copied to the clipboard", ""},
      {"interstitial ad", displayAd, "abc", 1, "", ""},
      {"show ad", showAd, "abc", 1, "", ""},
      {"hide ad", hideAd, "abc", 1, "", ""},
  };
  for (const Row& r : rows) {
    // Cleared for each row, so that an earlier row's notice or page cannot pass for this one's.
    eng::clearNoticeCalls();
    opened.clear();
    EXPECT_EQ(r.call(r.arg), r.result) << r.what;
    EXPECT_EQ(lastNotice(), r.notice) << r.what;
    EXPECT_TRUE(opened.empty()) << r.what << ": pages wait for the next step";
    eng::Director::get().step();
    // An empty `opens` expects no opener call at all, not a call with an empty address.
    EXPECT_EQ(opened, *r.opens ? std::vector<std::string>{r.opens} : std::vector<std::string>{})
        << r.what;
  }
  EXPECT_EQ(copied, "My Progress:\n Stage 1: 2.");

  // The same object goes on, with its allowance used up; the changed day alone brings it back to
  // three, and this save leaves two.
  today = 20261225;
  EXPECT_EQ(openURL(kRewardedSaveAddress), 1) << "a new day brings three saves again";
  EXPECT_EQ(lastNotice(), "Hero saved: 2 saves left today");
  EXPECT_EQ(checkVideo("abc"), 1);
}

TEST_F(DesktopServicesTest, TheAllowanceOutlivesTheProcess) {
  {
    // No page is configured, and saves are granted all the same. The inner scope ends this object,
    // so the next one can learn of the three saves only from what was stored.
    DesktopServices services({}, [this] { return today; });
    use(services);
    EXPECT_EQ(rewardedSavesLeft(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(openURL(kRewardedSaveAddress), 1);
  }
  DesktopServices restarted({}, [this] { return today; });
  use(restarted);
  EXPECT_EQ(rewardedSavesLeft(), 0);
  EXPECT_EQ(openURL(kRewardedSaveAddress), 0) << "three saves already taken today";
  EXPECT_TRUE(std::filesystem::exists(dir + "/" + DesktopServices::kSaveFileName));
}

TEST_F(DesktopServicesTest, WithoutOpenerOrClipboardNothingLeavesTheProcess) {
  DesktopServices services({"https://example.org/rate", "", "", ""}, [this] { return today; });
  // Installed without `use`, which would set the opener and the clipboard this test has to do
  // without.
  setPlatformBackend(&services);
  EXPECT_EQ(share("text"), 0) << "a copy that did not happen is not reported as done";
  EXPECT_EQ(lastNotice(), "Nothing copied: no clipboard in this run");
  // The answer is 1 because a page is configured; opening it is left to the next step, which has
  // to get by without an opener.
  EXPECT_EQ(rateNow("abc"), 1);
  eng::Director::get().step();
  EXPECT_EQ(openURL("https://www.vantori.com/zorvane/videos"), 0);
  EXPECT_EQ(lastNotice(), "The video page is not part of this edition");
}

TEST_F(DesktopServicesTest, APageThatCannotOpenSaysSo) {
  DesktopServices services({"", "https://example.org/fund", "", ""}, [this] { return today; });
  services.setOpener([](const std::string&) { return false; });
  setPlatformBackend(&services);
  // The call has already answered 1 when the opener fails, so only the notice made during the step
  // can tell the player.
  EXPECT_EQ(fundNow("abc"), 1);
  eng::Director::get().step();
  EXPECT_EQ(lastNotice(), "Cannot open https://example.org/fund");
}

}  // namespace
}  // namespace zorvane
