// desktop_services.cpp: the desktop edition's answers to the bridge calls.
#include "game/platform/desktop_services.h"

#include <string_view>

#include <utility>

#include "engine/core/director.h"
#include "engine/platform/writable_path.h"
#include "engine/ui/notice.h"

// Build-time addresses (CMake cache variables); empty when not configured.
#ifndef ZORVANE_RATE_URL
#define ZORVANE_RATE_URL ""
#endif
#ifndef ZORVANE_FUND_URL
#define ZORVANE_FUND_URL ""
#endif
#ifndef ZORVANE_OTHER_PRODUCT_URL
#define ZORVANE_OTHER_PRODUCT_URL ""
#endif
#ifndef ZORVANE_VIDEO_URL
#define ZORVANE_VIDEO_URL ""
#endif

namespace zorvane {

DesktopAddresses configuredAddresses() {
  // The values are matched by position, so their order must follow the fields of DesktopAddresses.
  return {ZORVANE_RATE_URL, ZORVANE_FUND_URL, ZORVANE_OTHER_PRODUCT_URL, ZORVANE_VIDEO_URL};
}

DesktopServices::DesktopServices(DesktopAddresses addresses, DailySaveAllowance::Today today)
    : addresses_(std::move(addresses)), today_(std::move(today)) {}

DesktopServices::~DesktopServices() {
  // The hook captures `this`, so it must not outlive the object.
  if (pageHook_) eng::Director::get().removeStepHook(pageHook_);
}

JavaCallResult DesktopServices::callStaticIntMethod(const char* method, const char* arg) {
  // The view makes the comparisons below compare text, not pointers; `method` must not be null.
  const std::string_view m = method;
  const std::string text = arg ? arg : "";
  auto returned = [](int value) { return JavaCallResult{JavaCallOutcome::Returned, value}; };
  // Two requests share this method name and only the argument tells them apart. For the menu's
  // video the passed address is not opened; the configured one is.
  if (m == "playVideo")
    return returned(text == kRewardedSaveAddress ? rewardedSave()
                                                 : openPage(addresses_.video, "The video page"));
  if (m == "checkFinishedVideo") return returned(checkVideo());
  if (m == "rateNow") return returned(openPage(addresses_.rate, "Rating"));
  if (m == "fundNow") return returned(openPage(addresses_.fund, "Funding"));
  if (m == "openListingsURL") return returned(openPage(addresses_.otherProduct, "The other game"));
  if (m == "share") return returned(share(text));
  if (m == "displayInterAds" || m == "showAd" || m == "hideAd") return returned(1);
  return {JavaCallOutcome::MethodMissing, 0};
}

DailySaveAllowance& DesktopServices::allowance() {
  const std::string path = eng::getWritablePath() + kSaveFileName;
  // A changed writable folder gets a new allowance, which drops the count held in memory and
  // starts from that folder's file. References returned earlier are then dangling.
  if (!allowance_ || allowance_->path() != path)
    allowance_ = std::make_unique<DailySaveAllowance>(path, today_);
  return *allowance_;
}

// Granted at once while today's allowance lasts; the caller then shows
// "Try Later!" for a refusal.
int DesktopServices::rewardedSave() {
  if (!allowance().takeSave()) return 0;
  saveGranted_ = true;
  // Asked after the save was taken, so the first save of a day reports 2 left and the third 0.
  const int left = allowance().leftToday();
  eng::showNotice(left == 1 ? "Hero saved: 1 save left today"
                            : "Hero saved: " + std::to_string(left) + " saves left today");
  return 1;
}

int DesktopServices::checkVideo() {
  const bool granted = saveGranted_;
  // Reading the grant uses it up; two grants before one check still answer 1 only once.
  saveGranted_ = false;
  return granted ? 1 : 0;
}

int DesktopServices::openPage(const std::string& url, const char* what) {
  if (url.empty()) {
    eng::showNotice(std::string(what) + " is not part of this edition");
    return 0;
  }
  eng::showNotice("Opening " + url);
  // 1 tells the caller that the page is waiting, not that it opened. A second request before the
  // next step replaces the address and shares the hook already set, so only the last page opens.
  pendingPage_ = url;
  if (!pageHook_) pageHook_ = eng::Director::get().addStepHook([this] { openPendingPage(); });
  return 1;
}

void DesktopServices::openPendingPage() {
  // The hook is removed first so that it runs once, and the zero lets a later openPage() set a new
  // one.
  eng::Director::get().removeStepHook(pageHook_);
  pageHook_ = 0;
  const std::string url = std::move(pendingPage_);
  // A moved-from string has no guaranteed content, so it is emptied explicitly. Both members are
  // reset before the opener runs.
  pendingPage_.clear();
  if (opener_ && !opener_(url)) eng::showNotice("Cannot open " + url);
}

// A share sheet, where the session has one, says the rest itself.
int DesktopServices::share(const std::string& text) {
  // An empty std::function throws when called, so it is tested first. A sheet that returns false
  // falls through to the clipboard.
  if (shareSheet_ && shareSheet_(text)) return 1;
  return copyToClipboard(text);
}

int DesktopServices::copyToClipboard(const std::string& text) {
  if (!clipboard_ || !clipboard_(text)) {
    eng::showNotice("Nothing copied: no clipboard in this run");
    return 0;
  }
  eng::showNotice("Progress copied to the clipboard");
  return 1;
}

DesktopServices& desktopServices() {
  static DesktopServices services(configuredAddresses());
  return services;
}

PlatformBackend& defaultPlatformBackend() {
  // The bridge gets the same object as desktopServices(), so an opener or clipboard set there also
  // serves the exported calls.
  return desktopServices();
}

}  // namespace zorvane
