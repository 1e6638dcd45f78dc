// menu_scene.cpp: the title screen's layout, ticker, kill total, rating
// request, buttons and keys.
// Depends on the engine's menus, labels, particles, sound and message box,
// the progress files, the platform bridge, the runner and the scene chain.
#include "game/menus/menu_scene.h"
#include "game/state/screen.h"

#include <cstdio>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/input/input_dispatcher.h"
#include "engine/input/key_codes.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "engine/platform/message_box.h"
#include "game/menus/scene_chain.h"
#include "game/menus/selection_helpers.h"
#include "game/platform/bridge.h"
#include "game/progress/progress_files.h"
#include "game/progress/settings.h"
#include "game/state/online_request.h"
#include "game/state/run_end.h"

namespace zorvane {
namespace {

// A particle emitter sparkling on a button, placed at fractions of the
// button's content size.
struct Sparkle {
  // Also the switch for the whole effect: sparkle() and preloadSparkles() test this pointer, while
  // prefetchPictures() tests the texture, so a row that sets one must set the other.
  const char* plist = nullptr;  // none when null
  const char* texture = nullptr;
  float xShare = 0, yShare = 0;
};

// The shares 1 and 0.5 put the emitter at the button's full width and half its height: on a 200 x
// 100 button that is the point (200, 50).
const Sparkle kFightSparkle{"Particles/fightParticle.plist", "Particles/fightParticle.png", 1,
                            0.5f};

Sparkle helpSparkle(float xShare, float yShare) {
  return {"Particles/helpParticle.plist", "Particles/helpParticle.png", xShare, yShare};
}

// The emitter becomes a child of the button, so it moves and pulses with it. Its size follows the
// button's content height: 100 units high gives a scale of 0.6. A row with an empty Sparkle adds
// nothing.
void sparkle(eng::Node& button, const Sparkle& s) {
  if (!s.plist) return;
  const eng::Size content = button.getContentSize();
  auto emitter = eng::ParticleSystem::create(s.plist);
  emitter->setScale(0.006f * content.height);
  emitter->setTexture(eng::TextureCache::get().addImage(s.texture).get());
  emitter->setPosition(s.xShare * content.width, s.yShare * content.height);
  button.addChild(emitter.get(), 1);
}

// Scale by the factor, then back, for ever.
void pulse(eng::Node& button, float factor) {
  // The second step reverses a ScaleBy of the same factor, so every round ends at the scale it
  // began with and the size does not drift. Growing takes 0.4 s and the way back 0.5 s.
  button.runAction(eng::RepeatForever::create(eng::Sequence::create(
      {eng::ScaleBy::create(0.4, factor), eng::ScaleBy::create(0.5, factor)->reverse()})));
}

using Callback = void (MenuScene::*)(eng::Node*);
using Placement = eng::Vec2 (*)(const Screen&, eng::Size);

// One main-menu button. A box of 0 x 0 means a scale of H/500 instead.
struct ButtonRow {
  const char* normal;
  const char* selected;
  Callback call;
  float boxW, boxH;  // in visible heights
  // Gets the screen and the button's box as it stands after scaling, so a placement can keep a
  // button against an edge whatever its size.
  Placement place;
  bool pulses;
  Sparkle sparkle;
};

const ButtonRow kButtons[] = {
    {"images/buttons/stageButton1.png", "images/buttons/stageButton2.png", &MenuScene::next, 0.5f,
     0.25f,
     [](const Screen& v, eng::Size) {
       return eng::Vec2{v.ox + 0.5f * v.W, v.oy + 0.8f * v.H};
     },
     true, kFightSparkle},
    {"images/buttons/multiplayerButton1.png", "images/buttons/multiplayerButton2.png",
     &MenuScene::nextMulti, 0.5f, 0.25f,
     [](const Screen& v, eng::Size) {
       return eng::Vec2{v.ox + 0.5f * v.W, v.oy + 0.63f * v.H};
     },
     true, kFightSparkle},
    {"images/buttons/skidruneicon.png",
     "images/buttons/skidruneicon2.png",
     &MenuScene::openApp2,
     0.25f,
     0.25f,
     [](const Screen& v, eng::Size b) {
       return eng::Vec2{v.ox + v.W - b.width / 2, v.oy + 0.65f * b.height};
     },
     false,
     {}},
    {"images/buttons/videoButton.png", "images/buttons/videoButton2.png", &MenuScene::videoPlay,
     0.1f, 0.1f,
     [](const Screen& v, eng::Size b) {
       // At a visible height of 1000 the box is 100 x 100, so the middle lies 65 in from the right
       // edge, leaving a gap of 15, and at 800 - 50 = 750 above the bottom.
       return eng::Vec2{v.ox + v.W - 0.65f * b.width, v.oy + 0.8f * v.H - 0.5f * b.height};
     },
     false, helpSparkle(-0.2f, 0.5f)},
    {"images/buttons/fundGameButton1.png", "images/buttons/fundGameButton2.png",
     &MenuScene::fundGame, 0.3f, 0.15f,
     [](const Screen& v, eng::Size) {
       return eng::Vec2{v.ox + 0.5f * v.W, v.oy + 0.44f * v.H};
     },
     true, helpSparkle(0.5f, 0.5f)},
    {"images/buttons/rateGameButton1.png", "images/buttons/rateGameButton2.png",
     &MenuScene::rateGame, 0.3f, 0.15f,
     [](const Screen& v, eng::Size) {
       return eng::Vec2{v.ox + 0.5f * v.W, v.oy + 0.25f * v.H};
     },
     true, helpSparkle(1, 0.5f)},
    {"images/buttons/shareIcon.png", "images/buttons/shareIcon.png", &MenuScene::shareScore, 0, 0,
     [](const Screen& v, eng::Size b) {
       return eng::Vec2{v.ox + v.W - 0.65f * b.width, v.oy + 0.9f * v.H};
     },
     true, helpSparkle(-0.2f, 0.5f)},
    {"images/buttons/question1.png", "images/buttons/question2.png", &MenuScene::questionDisplay,
     0.15f, 0.15f,
     [](const Screen& v, eng::Size b) {
       return eng::Vec2{v.ox + 0.65f * b.width, v.oy + b.height / 1.5f};
     },
     true, helpSparkle(0.5f, 1.2f)},
    {"images/buttons/close1.png", "images/buttons/close2.png", &MenuScene::quitApp, 0.06f, 0.06f,
     [](const Screen& v, eng::Size b) {
       return eng::Vec2{v.ox + b.width / 2, v.oy + v.H - b.height / 2};
     },
     true, helpSparkle(0.5f, 1.2f)},
    // Beside the two-player button: the same game on two devices.
    {"images/buttons/onlineButton1.png",
     "images/buttons/onlineButton2.png",
     &MenuScene::onlineChoice,
     0.26f,
     0.13f,
     [](const Screen& v, eng::Size b) {
       return eng::Vec2{v.ox + 0.5f * v.W + 0.28f * v.H + b.width / 2, v.oy + 0.63f * v.H};
     },
     true,
     {}},
};
constexpr size_t kOnlineRow = 9;

eng::Ref<eng::MenuItemImage> makeButton(MenuScene* layer, const ButtonRow& row, float pulseFactor) {
  const Screen v = screen();
  // The callback copies the member pointer out of the row, because a row may be a local that is
  // gone before the button is pressed, as the help picture's close row is. The layer is held as a
  // plain pointer and is not kept alive by the button.
  auto item = eng::MenuItemImage::create(
      row.normal, row.selected,
      [layer, call = row.call](eng::MenuItem* sender) { (layer->*call)(sender); });
  // Boxes are given in visible heights for both directions: 0.5 x 0.25 on a screen 800 high gives
  // 400 x 200, whatever the screen's width. Without a box the picture keeps its proportions and is
  // scaled by 1.6 at that height.
  if (row.boxW > 0)
    MenuScene::resizeSprite(item.get(), row.boxW * v.H, row.boxH * v.H);
  else
    item->setScale(v.H / 500);
  // Has to follow the scaling, since the placements work from the final box.
  item->setPosition(row.place(v, boxOf(*item)));
  if (row.pulses) pulse(*item, pulseFactor);
  sparkle(*item, row.sparkle);
  return item;
}

}  // namespace

std::string progressShareText() {
  char items[6][32];
  for (int stage = 1; stage <= 6; ++stage)
    std::snprintf(items[stage - 1], sizeof items[0], "Stage %d: %d", stage,
                  progress::readProgress(progress::stageFileName(stage)));
  char text[512];
  std::snprintf(text, sizeof text,
                "My Progress:\n %s. \n%s. \n%s.\n %s. \n%s. \n%s. \n Total Score : %d \n Android- ",
                items[0], items[1], items[2], items[3], items[4], items[5],
                progress::readProgress(progress::kKillCountFile));
  const mainmenu::StorePages pages = mainmenu::storePages();
  return std::string(text) + pages.android + " .\n IOS- " + pages.other;
}

mainmenu::StorePages mainmenu::storePages() {
  const std::string home = ZORVANE_HOME_URL;
  const std::string android = ZORVANE_ANDROID_STORE_URL;
  const std::string other = ZORVANE_OTHER_STORE_URL;
  const std::string fallback = home.empty() ? android : home;
  return {android.empty() ? fallback : android, other.empty() ? fallback : other};
}

eng::Ref<eng::Scene> MenuScene::scene() {
  auto scene = eng::Scene::create();
  scene->setName("MenuScene");
  // If the layer fails to initialise, the caller still gets a scene, only an empty one.
  if (auto layer = create()) scene->addChild(layer.get());
  return scene;
}

eng::Ref<MenuScene> MenuScene::create() {
  auto layer = eng::makeRef<MenuScene>();
  if (!layer->init()) return nullptr;
  return layer;
}

// Named once because prefetchPictures() and the code that builds the sprites must use the same
// paths; a picture changed in just one place would no longer be ready ahead of time.
constexpr const char* kBackPicture = "images/backscape/storyBack0.jpg";
constexpr const char* kTitlePicture = "images/backscape/zorvanename.png";
constexpr const char* kQuestionPicture = "images/backscape/question.jpg";

void MenuScene::prefetchPictures() {
  auto& cache = eng::TextureCache::get();
  for (const char* picture : {kBackPicture, kTitlePicture, kQuestionPicture})
    cache.prefetch(picture);
  for (const ButtonRow& row : kButtons) {
    cache.prefetch(row.normal);
    cache.prefetch(row.selected);
    if (row.sparkle.texture) cache.prefetch(row.sparkle.texture);
  }
  for (const char* picture : OnlineChoice::pictures()) cache.prefetch(picture);
}

void MenuScene::preloadSparkles() {
  for (const ButtonRow& row : kButtons)
    if (row.sparkle.plist) eng::ParticleSystem::preload(row.sparkle.plist);
}

// Width and height are fitted separately, so the picture's proportions may change: a picture 200
// wide asked to be 400 wide gets an x scale of 2. A side measuring 0 keeps its scale, which avoids
// a division by zero. makeButton() calls this on a newly created item, before any other scaling.
void MenuScene::resizeSprite(eng::Node* node, float width, float height) {
  if (!node) return;
  const float w = boxOf(*node).width;
  if (w > 0) node->setScaleX(width / w);
  const float h = boxOf(*node).height;
  if (h > 0) node->setScaleY(height / h);
}

bool MenuScene::init() {
  auto& sound = eng::SoundEngine::get();
  sound.stopAllEffects();
  sound.setBackgroundMusicVolume(0.8f);
  addLogo();
  menus::addFocusRing(
      *this, [this](std::vector<eng::Node*>& out) { focusButtons(out); },
      [this] {
        if (onlineOpen())
          onlinePanel->back();
        else
          hideQuestionDisplay(nullptr);
      });
  eng::InputDispatcher::get().addKeyListener(
      this, eng::KeyListener{[this](eng::KeyCode k) { onKeyPressed(k); },
                             [this](eng::KeyCode k) { onKeyReleased(k); },
                             {}});
  addTicker();
  sound.playEffect("sounds/repo1.mp3");
  addKillTotal();
  showAd("abc");
  askForRating();
  return true;
}

// Background, title, the menu of buttons and the hidden help picture.
void MenuScene::addLogo() {
  const Screen v = screen();
  auto back = eng::Sprite::create(kBackPicture);
  back->setScale(v.W * 0.00065f);
  back->setPosition(v.ox + 0.5f * v.W, v.oy + 0.5f * v.H);
  addChild(back.get(), 1);

  auto title = eng::Sprite::create(kTitlePicture);
  title->setScale(v.H / 500);
  const eng::Size t = boxOf(*title);
  title->setPosition(v.ox + t.width / 2, v.oy + v.H - t.height / 2);
  addChild(title.get(), 2);

  auto menu = eng::Menu::create();
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    // An online game offers no second one from its menu.
    if (i == kOnlineRow && inOnlineGame()) continue;
    menu->addItem(makeButton(this, kButtons[i], v.H / 1000).get(), 0,
                  i == kOnlineRow ? mainmenu::kOnlineButtonTag : eng::kNoTag);
  }
  menu->setPosition(0, 0);
  addChild(menu.get(), mainmenu::kMenuZ);
  mainMenu_ = menu.get();
  addQuestionLayer();
  addOnlineChoice();
}

// The online panel over everything but the help picture, hidden.
void MenuScene::addOnlineChoice() {
  auto panel = OnlineChoice::create();
  panel->setCloseHandler([this] {
    if (mainMenu_) mainMenu_->setEnabled(true);
  });
  addChild(panel.get(), 40, mainmenu::kOnlinePanelTag);
  onlinePanel = panel.get();
}

bool MenuScene::onlineOpen() const {
  return onlinePanel && onlinePanel->page() != OnlineChoice::Page::Closed;
}

// The help picture with its own close button, above everything, hidden.
void MenuScene::addQuestionLayer() {
  const Screen v = screen();
  auto layer = eng::Layer::create();
  layer->setPosition(0, 0);
  layer->setVisible(false);
  auto picture = eng::Sprite::create(kQuestionPicture);
  picture->setScale(v.W * 0.00065f);
  picture->setPosition(v.ox + 0.5f * v.W, v.oy + 0.5f * v.H);
  layer->addChild(picture.get(), 1);

  const ButtonRow close{"images/buttons/close1.png",
                        "images/buttons/close2.png",
                        &MenuScene::hideQuestionDisplay,
                        0.15f,
                        0.15f,
                        kButtons[7].place,
                        true,
                        helpSparkle(0.5f, 1.2f)};
  auto menu = eng::Menu::create();
  menu->addItem(makeButton(this, close, v.H / 500).get());
  menu->setPosition(0, 0);
  layer->addChild(menu.get(), 3);
  addKeysNote(*layer);
  addChild(layer.get(), 50, mainmenu::kQuestionLayerTag);
  questionLayer = layer.get();
}

// The picture shows the default keys; keys moved in the settings file are
// listed below it as they are in force, between the close button (0.15 H
// wide, its centre 0.0975 H in) and the right edge.
void MenuScene::addKeysNote(eng::Layer& layer) {
  const std::string note = keyBindingsNote(eng::getPositionBindings());
  if (note.empty()) return;
  const Screen v = screen();
  const float left = v.ox + 0.19f * v.H, right = v.ox + 0.98f * v.W;
  auto label = eng::Label::createWithBMFont("fonts/bitmapFontChinese.fnt", note);
  label->setScale(v.H / 1000);
  const float w = boxOf(*label).width;
  if (w > right - left) label->setScale(label->getScale() * (right - left) / w);
  label->setPosition((left + right) / 2, v.oy + 0.05f * v.H);
  layer.addChild(label.get(), 2, mainmenu::kKeysNoteTag);
}

// The menu's buttons from start on, or the help picture's close button.
void MenuScene::focusButtons(std::vector<eng::Node*>& out) {
  if (onlineOpen()) return onlinePanel->focusButtons(out);
  eng::Node* menu = mainMenu_;
  if (questionLayer && questionLayer->isVisible())
    for (const auto& child : questionLayer->getChildren())
      if (dynamic_cast<eng::Menu*>(child.get())) menu = child.get();
  if (!menu) return;
  for (const auto& item : menu->getChildren()) out.push_back(item.get());
}

// The key hint running right to left along the bottom, for ever.
void MenuScene::addTicker() {
  const Screen v = screen();
  auto ticker = eng::Label::createWithBMFont("fonts/bitmapFontChinese.fnt", mainmenu::kTicker);
  ticker->setScale(v.H / 500);
  // The text starts one screen width beyond the right edge and each run carries it 4 widths left,
  // to 2 widths before the left edge. At a width of 800 that is 3200 units in 20 s, or 160 a
  // second.
  const eng::Vec2 start{v.ox + 2 * v.W, v.oy + 0.05f * v.H};
  ticker->setPosition(start);
  // Makes a new action on each call, so the two runs in the sequence do not share one object and
  // its state.
  auto run = [&] { return eng::MoveBy::create(20, {-4 * v.W, 0}); };
  ticker->runAction(eng::RepeatForever::create(
      eng::Sequence::create({run(), eng::Place::create(start), run(), eng::Place::create(start)})));
  addChild(ticker.get(), 2);
}

// "Power: <kills>" sliding in from the right edge, with a back-in easing (it
// first draws back a little, then comes in).
void MenuScene::addKillTotal() {
  const Screen v = screen();
  const std::string text =
      "Power: " + std::to_string(progress::readProgress(progress::kKillCountFile));
  auto label = eng::Label::createWithBMFont("fonts/bitmapFontChinese.fnt", text);
  label->setScale(v.H / 500);
  const float w = boxOf(*label).width;
  // With a label 200 wide on a screen 800 wide, the middle goes from 1000, fully out of sight, to
  // 700, where the label's right end meets the edge.
  label->setPosition(v.ox + v.W + w, v.oy + 0.5f * v.H);
  label->runAction(
      eng::EaseBackIn::create(eng::MoveTo::create(1, {v.ox + v.W - w / 2, v.oy + 0.5f * v.H})));
  addChild(label.get(), 2, mainmenu::kKillLabelTag);
}

// Asks for a review unless the flag file says it was asked before.
void MenuScene::askForRating() {
  // A missing or unreadable flag file reads as 0, so the request is shown then as well.
  if (progress::readProgress(progress::kMessageFile) != 1)
    eng::showMessageBox(mainmenu::kRequestTitle, mainmenu::kRequestText);
  progress::saveProgress(progress::kMessageFile, 1);
}

// --- buttons and keys --------------------------------------------------------------

void MenuScene::startGame(int mode) {
  // The first press leaves; the menu is gone before a second one could count.
  if (leaving_) return;
  leaving_ = true;
  const eng::Ref<MenuScene> keep(this);
  mainMenu_ = nullptr;
  questionLayer = nullptr;
  onlinePanel = nullptr;
  removeAllChildren();
  removeFromParent();
  openFighterSelection(mode);
  eng::SoundEngine::get().playEffect("sounds/repo2.mp3");
}

// The sender is not used, which lets onKeyPressed() call this with the layer itself.
void MenuScene::next(eng::Node*) {
  startGame(2);
}

void MenuScene::nextMulti(eng::Node*) {
  startGame(3);
}

void MenuScene::videoPlay(eng::Node*) {
  openURL(mainmenu::kVideoAddress);
  displayAd("abc");
}

void MenuScene::quitApp(eng::Node*) {
  requestExit(mainmenu::kQuitStatus);
}

void MenuScene::shareScore(eng::Node*) {
  // The text is a temporary that lasts only until this statement ends, so the pointer is good for
  // the duration of the call.
  share(progressShareText().c_str());
}

// While the help picture is up, only its close button takes touches.
void MenuScene::questionDisplay(eng::Node*) {
  if (!questionLayer) return;
  questionLayer->setVisible(true);
  // The help picture's close button sits in a menu of its own and so stays active. Keys are not
  // affected: Space, A and F still act while the help is shown.
  if (mainMenu_) mainMenu_->setEnabled(false);
}

void MenuScene::hideQuestionDisplay(eng::Node*) {
  if (!questionLayer) return;
  questionLayer->setVisible(false);
  if (mainMenu_) mainMenu_->setEnabled(true);
}

void MenuScene::fundGame(eng::Node*) {
  fundNow("abc");
}

void MenuScene::rateGame(eng::Node*) {
  rateNow("abc");
}

void MenuScene::openApp2(eng::Node*) {
  openListingsURL(mainmenu::kOtherProductId);
}

void MenuScene::onlineChoice(eng::Node*) {
  if (!onlinePanel || inOnlineGame()) return;
  onlinePanel->open();
  if (mainMenu_) mainMenu_->setEnabled(false);
}

// While the online panel is open its keys are the panel's (a room code may
// hold an A).
void MenuScene::onKeyPressed(eng::KeyCode key) {
  if (onlineOpen()) return onlinePanel->onKeyPressed(key);
  if (questionLayer && questionLayer->isVisible()) {
    // The help picture keeps the keys it always had.
  } else if (key == eng::letterKey('O')) {
    return onlineChoice(this);
  }
  if (key == eng::KeyCode::Space || key == eng::KeyCode::A)
    next(this);
  else if (key == eng::letterKey('F'))
    fundGame(this);
}

// Back (Escape) ends the app from anywhere on the menu, help picture or not;
// on the online panel it goes back a page instead.
void MenuScene::onKeyReleased(eng::KeyCode key) {
  if (key != eng::KeyCode::Escape) return;
  if (onlineOpen()) return onlinePanel->onKeyReleased(key);
  openURL(mainmenu::kVideoAddress);
  displayAd("abc");
  requestExit(mainmenu::kQuitStatus);
}

}  // namespace zorvane
