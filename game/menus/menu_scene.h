// menu_scene.h: the title screen. It shows the title, the running ticker and
// the total of enemies beaten, offers the one- and two-player starts, and
// passes share, rate, fund, other-product and video requests to the platform
// bridge; a help picture opens over it, and quit or the Back key end the
// app. The first visit after the rating flag file is missing asks once for
// a review. Depends on the engine's menus, labels, particles, sound and
// message box, the progress files, the bridge and the scene chain.
#pragma once

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/key_codes.h"
#include "engine/ui/menu.h"
#include "game/menus/online_choice.h"

namespace zorvane {

namespace mainmenu {
inline constexpr int kKillLabelTag = 15;
inline constexpr int kQuestionLayerTag = 987;
inline constexpr int kKeysNoteTag = 988;  // on the help layer, when keys were moved
inline constexpr int kOnlinePanelTag = 989;
inline constexpr int kOnlineButtonTag = 990;
inline constexpr int kMenuZ = 4;
inline constexpr float kFadeSeconds = 0.3f;
// A player's own quit ends the app normally.
inline constexpr int kQuitStatus = 0;
inline constexpr const char* kTicker =
    "Press SPACE / A to Start the game. Or F to fund this game. Press ESC to exit the game "
    "anytime.";
inline constexpr const char* kRequestTitle = "Zorvane Game Request";
inline constexpr const char* kRequestText =
    "Please help us grow this game. Please take a few moment to go back to App Store and give "
    "your review to this game. Thank You friends.";
inline constexpr const char* kOtherProductId = "com.Vantori.Skidrune";
inline constexpr const char* kVideoAddress = "https://www.vantori.com/zorvane/videos";
// The two store pages the share text ends with, as the build configures them
// (ZORVANE_ANDROID_STORE_URL, ZORVANE_OTHER_STORE_URL): a page that is not
// configured is the edition's own (ZORVANE_HOME_URL), else the Android page.
struct StorePages {
  std::string android, other;
};
StorePages storePages();
}  // namespace mainmenu

// The progress text the share button hands to the platform: six stage
// counts and the kill total from the progress files (missing files count 0).
std::string progressShareText();

class MenuScene : public eng::Layer {
 public:
  static eng::Ref<eng::Scene> scene();
  static eng::Ref<MenuScene> create();
  bool init();
  void addLogo();
  static void resizeSprite(eng::Node* node, float width, float height);
  // The loading scene gets the menu ready ahead, so that building it decodes
  // and reads nothing: the pictures start decoding on the texture worker, the
  // buttons' sparkle files are read (on this thread, in a step of their own).
  static void prefetchPictures();
  static void preloadSparkles();

  // Button callbacks.
  void next(eng::Node* sender);
  void nextMulti(eng::Node* sender);
  void videoPlay(eng::Node* sender);
  void quitApp(eng::Node* sender);
  void shareScore(eng::Node* sender);
  void questionDisplay(eng::Node* sender);
  void hideQuestionDisplay(eng::Node* sender);
  void fundGame(eng::Node* sender);
  void rateGame(eng::Node* sender);
  void openApp2(eng::Node* sender);
  // Opens the online panel: host a room, or join one by its code.
  void onlineChoice(eng::Node* sender);

  // Key handlers (installed when the keypad is enabled).
  void onKeyPressed(eng::KeyCode key);
  void onKeyReleased(eng::KeyCode key);

  eng::Layer* questionLayer = nullptr;  // the help picture (tag 987), hidden until asked for
  OnlineChoice* onlinePanel = nullptr;  // the online panel (tag 989), hidden until asked for

 private:
  void addTicker();
  void addKillTotal();
  void askForRating();
  void addQuestionLayer();
  void addKeysNote(eng::Layer& layer);
  void addOnlineChoice();
  bool onlineOpen() const;
  void focusButtons(std::vector<eng::Node*>& out);
  void startGame(int mode);
  eng::Menu* mainMenu_ = nullptr;  // the start, share, help ... buttons
  bool leaving_ = false;
};

}  // namespace zorvane
