// desktop_services.h: what the nine bridge calls do in the desktop edition,
// which has no Java side, no store, no ads and no videos:
//
//   openURL (save button)   a rewarded save granted at once, at most three a
//                           calendar day (DailySaveAllowance); then refused
//   checkVideo              1 once after each granted save, else 0
//   openURL (menu video),   the configured web page opens in the browser;
//   rateNow, fundNow,       with no address configured a notice says the
//   openListingsURL         service is not part of this edition
//   share                   the session's share sheet where it has one (the
//                           browser edition), else the clipboard, with a notice
//   displayAd, showAd,      nothing is shown; they succeed silently
//   hideAd
//
// Pages open at the start of the next step, so the menu's Back key, which
// asks for the video just before the game ends, opens nothing. Without an
// opener or a clipboard (headless runs, tests) nothing leaves the process;
// the notices still say what happened.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/platform/bridge.h"
#include "game/platform/daily_saves.h"

namespace zorvane {

// Web pages of the edition's services; empty: not part of this edition.
struct DesktopAddresses {
  std::string rate, fund, otherProduct, video;
};

// The addresses configured at build time.
DesktopAddresses configuredAddresses();

// Offers an invite to the online room `code` ("" takes it away): a browser
// page shows a link to itself with ?join=CODE to copy or share; a desktop
// does nothing more than print and show the code, as it already does.
void offerRoomInvite(const std::string& code);

class DesktopServices final : public PlatformBackend {
 public:
  // The counting file's name in the writable folder.
  static constexpr const char* kSaveFileName = "daily_saves.txt";

  using Opener = std::function<bool(const std::string& url)>;
  using Clipboard = std::function<bool(const std::string& text)>;

  explicit DesktopServices(DesktopAddresses addresses,
                           DailySaveAllowance::Today today = DailySaveAllowance::localDay);
  ~DesktopServices() override;

  JavaCallResult callStaticIntMethod(const char* method, const char* arg) override;
  int rewardedSavesLeft() override { return allowance().leftToday(); }
  void setRewardedSavesLeft(int left) override { allowance().setLeftToday(left); }

  // How pages open and text is copied; empty: not available in this run.
  void setOpener(Opener opener) { opener_ = std::move(opener); }
  void setClipboard(Clipboard clipboard) { clipboard_ = std::move(clipboard); }
  // Hands the text to a share sheet; false: none here, the clipboard is used.
  void setShareSheet(Clipboard sheet) { shareSheet_ = std::move(sheet); }
  // The host's session: on a desktop pages open in its browser and text
  // goes to its clipboard (SDL); in a browser page pages open in a new tab
  // and text goes to the Web Share sheet or the page's clipboard.
  void useSessionServices();

 private:
  int rewardedSave();
  int checkVideo();
  int openPage(const std::string& url, const char* what);
  int share(const std::string& text);
  int copyToClipboard(const std::string& text);
  void openPendingPage();
  DailySaveAllowance& allowance();

  DesktopAddresses addresses_;
  DailySaveAllowance::Today today_;
  std::unique_ptr<DailySaveAllowance> allowance_;  // for the current writable folder
  Opener opener_;
  Clipboard clipboard_;
  Clipboard shareSheet_;
  bool saveGranted_ = false;  // checkVideo answers 1 once
  std::string pendingPage_;   // opens at the start of the next step
  int pageHook_ = 0;          // the director step hook waiting to open it
};

// The desktop back end this build links.
DesktopServices& desktopServices();

}  // namespace zorvane
