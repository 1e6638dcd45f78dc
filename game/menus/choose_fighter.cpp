// choose_fighter.cpp: building the fighter and difficulty selection, its
// picks, keys and ways out. Depends on the engine's director, actions,
// sprites, menus, particles, input, sound and message box, on the game state,
// the progress files and the next and previous screens.
#include "game/menus/choose_fighter.h"

#include <array>
#include <ctime>
#include <string>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/sprite.h"
#include "engine/platform/message_box.h"
#include "engine/ui/menu.h"
#include "game/menus/choose_stage.h"
#include "game/menus/menu_scene.h"
#include "game/menus/scene_chain.h"
#include "game/menus/selection_helpers.h"
#include "game/progress/progress_files.h"
#include "game/state/game_state.h"

namespace zorvane {
namespace {

constexpr float kBackFadeSeconds = 0.3f;
// Both halves of slideScreens use this one duration, so the roster and the difficulties move
// together.
constexpr float kSlideSeconds = 0.5f;

// One fighter button. index does triple duty: it is the number handed to showDifficulty, the tag
// of the menu item that focusButtons looks up, and the key fighterBySelection turns into a
// fighter. Changing an index therefore means changing the cases in fighterKey and kKrioIndex with
// it.
struct RosterButton {
  int index;  // selection index, the handler's number
  const char* normal;
  const char* pressed;
  const char* label;
  // True for the lower row at y 0.2, whose names go above the buttons; the upper row at y 0.5 has
  // its names below.
  bool labelAbove;
  float x, y;  // fractions of the visible size from the origin
};

// The order of the rows has no effect on selection, since the handlers and the focus order go by
// index. Positions are button centres as shares of the visible size, so x 0.5 is the middle of the
// screen.
constexpr std::array<RosterButton, 5> kRosterButtons = {{
    {1, "images/fighters/character1.jpg", "images/fighters/character12.jpg", "Jon", false, 0.675f,
     0.5f},
    {2, "images/fighters/character2.jpg", "images/fighters/character22.jpg", "Don", true, 0.5f,
     0.2f},
    {3, "images/fighters/character3.jpg", "images/fighters/character32.jpg", "Tia", true, 0.85f,
     0.2f},
    {4, "images/fighters/character4.jpg", "images/fighters/character42.jpg", "Dark Don", false,
     0.325f, 0.5f},
    {5, "images/fighters/character5.jpg", "images/fighters/character52.jpg", "Krio", true, 0.15f,
     0.2f},
}};

// One difficulty button. difficulty is both the value pickDifficulty stores and the item tag
// focusButtons searches for, so the values must stay 1 to 4.
struct DifficultyButton {
  int difficulty;  // 1 easy .. 4 brutal
  const char* normal;
  const char* pressed;
  const char* sparkle;  // particle file, or null
};

// From the bottom of the screen up.
constexpr std::array<DifficultyButton, 4> kDifficultyButtons = {{
    {4, "images/buttons/brutalButton1.png", "images/buttons/brutalButton2.png",
     "Particles/fightParticle.plist"},
    {3, "images/buttons/hardButton1.png", "images/buttons/hardButton2.png",
     "Particles/OutlawParticle.plist"},
    {2, "images/buttons/mediumButton1.png", "images/buttons/mediumButton2.png", nullptr},
    {1, "images/buttons/easyButton1.png", "images/buttons/easyButton2.png", nullptr},
}};

constexpr int kKrioIndex = 5;
// Lies outside the days of a month, 1 to 31, so the one number in the file can hold either the
// recorded day or the finished wait without confusion.
constexpr int kWaitIsOver = 100;  // "\time.txt" once the waiting time has passed

// Shared by all instances of the screen. While it is null, todayDayOfMonth asks the system clock.
ChooseFighter::DayOfMonthSource daySource = nullptr;
// Raw codes compared with the engine's key codes after a cast to int in init, so they have to
// agree with that enumeration. The digit keys serve both fighterKey and difficultyKey.
constexpr int kKey1 = 77, kKey2 = 78, kKey3 = 79, kKey4 = 80, kKey5 = 81;
constexpr int kKeySpace = 59, kKeyBack = 6, kKeyBackspace = 7, kKeyDelete = 23;

eng::SoundEngine& sound() {
  return eng::SoundEngine::get();
}

// The name under a fighter button, centred on it, below or above it.
void addButtonName(eng::Node* button, const RosterButton& b) {
  // Sizes are in the button's own coordinates because the name becomes its child. With a content
  // height of 200 and a name 40 high, the name sits at y -22 below the button or at 222 above it:
  // half its height plus a gap of a twentieth of it.
  const eng::Size c = button->getContentSize();
  auto name = menus::makeBitmapLabel(menus::kTickerFont, b.label, 0.005f * c.height);
  const float h = name->getBoundingBox().size.height;
  const float y = b.labelAbove ? c.height + 0.55f * h : -0.55f * h;
  name->setPosition(c.width / 2, y);
  button->addChild(name.get());
}

}  // namespace

ChooseFighter::ChooseFighter() = default;
ChooseFighter::~ChooseFighter() = default;

eng::Ref<eng::Scene> ChooseFighter::scene(int mode) {
  // The mode outlives this call: showDifficulty, turn and leaveForStages read it later to decide
  // between one pick and two. Mode 3 is the two-player one; the other values are treated as one
  // player.
  gameMode = mode;
  auto scene = eng::Scene::create();
  scene->setName("ChooseFighter");
  auto layer = create();
  // If the layer could not be built the scene is still returned, just empty.
  if (layer) scene->addChild(layer.get());
  return scene;
}

eng::Ref<ChooseFighter> ChooseFighter::create() {
  auto layer = eng::makeRef<ChooseFighter>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool ChooseFighter::init() {
  // Both pick flags start cleared, so the first choice counts as player 1's and the keys go to the
  // roster.
  player1Choosen = false;
  // Runs before a fighter can be picked, so krioUnlocked already sees the result of today's visit.
  updateFirstVisitDay(todayDayOfMonth());
  choosen = false;
  chosenDifficulty = 1;
  const menus::Screen s = menus::screen();

  auto background = eng::Sprite::create("images/backscape/storyBack0.jpg");
  background->setScale(s.W * 0.00065f);
  background->setPosition(s.ox + 0.5f * s.W, s.oy + 0.5f * s.H);
  addChild(background.get(), 1);

  difficultyLayer();

  const eng::Vec2 tickerStart{s.ox + 2 * s.W, s.oy + 0.05f * s.H};
  auto ticker = menus::makeBitmapLabel(
      menus::kTickerFont,
      "Press 1: Krio, 2: DarkDon, 3: Evil Don, 4: Jon, 5: Tia, SPACE for Random.", s.H / 500);
  ticker->setPosition(tickerStart);
  addChild(ticker.get(), 3);
  ticker->runAction(menus::tickerLoop(tickerStart, s.W));

  addLabels();
  addRoster();
  // The ring asks for its buttons through focusButtons, and both callbacks read choosen when they
  // run. Going back therefore returns from the difficulties to the roster, and from the roster to
  // the main menu.
  menus::addFocusRing(
      *this, [this](std::vector<eng::Node*>& out) { focusButtons(out); },
      [this] { choosen ? backCall(nullptr) : goBack(nullptr); });

  eng::KeyListener keys;
  keys.onPressed = [this](eng::KeyCode key) { onKeyPressed(static_cast<int>(key)); };
  keys.onReleased = [this](eng::KeyCode key) { onKeyReleased(static_cast<int>(key)); };
  eng::InputDispatcher::get().addKeyListener(this, std::move(keys));
  return true;
}

void ChooseFighter::resizeSprite(eng::Node* node, float width, float height) {
  menus::resizeToBox(node, width, height);
}

int ChooseFighter::saveFile(const char* path, const char* text) {
  return progress::saveFile(path, text);
}

int ChooseFighter::readScore(const char* path) {
  return progress::readFile(path);
}

// Either condition is enough: a stage 3 file reading at least 1, or a time file that has reached
// kWaitIsOver. The files are read afresh on each call, so no cached answer can go stale.
bool ChooseFighter::krioUnlocked() {
  const std::string stage3 = progress::pathOf(progress::stageFileName(3));
  const std::string time = progress::pathOf(progress::kTimeFile);
  return readScore(stage3.c_str()) >= 1 || readScore(time.c_str()) == kWaitIsOver;
}

// Moves the time file through three states. With nothing recorded, a visit on day 14 writes 14;
// another visit on day 14 changes nothing; a visit on day 15 finds 14 and writes 100. From then on
// the early return keeps the 100 from being overwritten by a day.
void ChooseFighter::updateFirstVisitDay(int dayOfMonth) {
  const std::string path = progress::pathOf(progress::kTimeFile);
  const int recorded = readScore(path.c_str());
  if (recorded == kWaitIsOver) return;
  if (recorded <= 0) {
    saveFile(path.c_str(), std::to_string(dayOfMonth).c_str());
  } else if (recorded != dayOfMonth) {
    saveFile(path.c_str(), std::to_string(kWaitIsOver).c_str());
  }
}

int ChooseFighter::todayDayOfMonth() {
  if (daySource) return daySource();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // A failed conversion still yields a valid day of the month, so the caller needs no error case.
  if (!localtime_r(&now, &local)) return 1;
  return local.tm_mday;
}

void ChooseFighter::setDayOfMonthSource(DayOfMonthSource source) {
  daySource = source;
}

void ChooseFighter::addLabels() {
  const menus::Screen s = menus::screen();
  // Both labels share one spot, so at most one may be visible at a time. showDifficulty and
  // backCall find them by tag and switch them.
  for (int tag : {kSelectPlayer1Tag, kSelectPlayer2Tag}) {
    const char* text = tag == kSelectPlayer1Tag ? "Select Player 1" : "Select Player 2";
    auto label = menus::makeBitmapLabel(menus::kTickerFont, text, s.H / 500);
    label->setPosition(s.ox + 0.5f * s.W, s.oy + 0.68f * s.H);
    label->setVisible(tag == kSelectPlayer1Tag);
    addChild(label.get(), 3, tag);
  }
}

// The five fighter buttons with their names, the title banner and the back button.
void ChooseFighter::addRoster() {
  const menus::Screen s = menus::screen();
  auto menu = eng::Menu::create();
  for (const RosterButton& b : kRosterButtons) {
    const int index = b.index;
    auto button = eng::MenuItemImage::create(
        b.normal, b.pressed, [this, index](eng::MenuItem*) { showDifficulty(index); });
    resizeSprite(button.get(), 0.22f * s.H, 0.25f * s.H);
    button->setPosition(s.ox + b.x * s.W, s.oy + b.y * s.H);
    addButtonName(button.get(), b);
    menu->addItem(button.get(), 0, index);
  }
  // An image with an empty callback, used as a title. It gets no tag, and focusButtons does not
  // list it. Its centre lies at 0.775 H, which with a height of 0.25 H puts its top edge at 0.9 H.
  auto banner = eng::MenuItemImage::create("images/buttons/chooseFighter.png",
                                           "images/buttons/chooseFighter.png", {});
  resizeSprite(banner.get(), 0.75f * s.W, 0.25f * s.H);
  banner->setPosition(s.ox + 0.5f * s.W, s.oy + 0.9f * s.H - 0.125f * s.H);
  menu->addItem(banner.get());

  auto back =
      eng::MenuItemImage::create("images/buttons/backButton1.png", "images/buttons/backButton2.png",
                                 [this](eng::MenuItem* sender) { goBack(sender); });
  resizeSprite(back.get(), 0.2f * s.H, 0.1f * s.H);
  back->setPosition(s.ox + 0.15f * s.W, s.oy + 0.9f * s.H);
  menu->addItem(back.get(), 0, kBackButtonTag);
  menu->setPosition(0, 0);
  addChild(menu.get(), 4, kRosterMenuTag);
}

// The four difficulties stacked from the bottom, brutal lowest, and a back
// button, parked one screen width to the right until a fighter is chosen.
void ChooseFighter::difficultyLayer() {
  const menus::Screen s = menus::screen();
  auto layer = eng::Layer::create();
  // The shift is on the layer, so its children keep ordinary screen positions and slideScreens
  // brings them into place by moving the layer to 0, 0.
  layer->setPosition(s.W, 0);
  auto menu = eng::Menu::create();
  addDifficultyButtons(menu.get());
  auto back =
      eng::MenuItemImage::create("images/buttons/backButton1.png", "images/buttons/backButton2.png",
                                 [this](eng::MenuItem* sender) { backCall(sender); });
  resizeSprite(back.get(), 0.2f * s.H, 0.1f * s.H);
  back->setPosition(s.ox + 0.15f * s.W, s.oy + 0.9f * s.H);
  menu->addItem(back.get(), 0, kBackButtonTag);
  menu->setPosition(0, 0);
  // This menu has to remain the layer's first child, because focusButtons reaches it as child 0
  // and not by a tag.
  layer->addChild(menu.get(), 4);
  addChild(layer.get(), 100, kDifficultyLayerTag);
}

// Brutal first at the bottom, each next one 0.05 H above the one below;
// brutal and hard sparkle.
void ChooseFighter::addDifficultyButtons(eng::Menu* menu) {
  const menus::Screen s = menus::screen();
  // Carries the stacking from one button to the next. With H 1000, origin 0 and buttons 100 high,
  // brutal is centred at 100 and leaves top at 150; hard is then centred at 250 and leaves it at
  // 300.
  float top = s.oy;  // top edge of the button below, the screen's bottom for brutal
  for (const DifficultyButton& d : kDifficultyButtons) {
    auto button = eng::MenuItemImage::create(
        d.normal, d.pressed,
        [this, difficulty = d.difficulty](eng::MenuItem*) { pickDifficulty(difficulty); });
    button->setScale(s.H / 1000);
    // Measured after setScale, so the spacing follows the size on screen.
    const float h = button->getBoundingBox().size.height;
    button->setPosition(s.ox + 0.5f * s.W, top + 0.05f * s.H + h / 2);
    top = button->getPositionY() + h / 2;
    const eng::Size c = button->getContentSize();
    if (d.sparkle) {
      menus::attachParticles(button.get(), d.sparkle, "Particles/helpParticle.png",
                             {-0.2f * c.width, c.height / 2}, 0.006f * c.height, 0);
    }
    menu->addItem(button.get(), 0, d.difficulty);
  }
}

// The roster's fighters (Jon first) and its back button, or once the
// fighters are chosen the difficulties from easy down and their back button.
void ChooseFighter::focusButtons(std::vector<eng::Node*>& out) {
  if (choosen) {
    // The list depends on choosen, so buttons of the screen that has slid away cannot take the
    // focus.
    eng::Node* layer = getChildByTag(kDifficultyLayerTag);
    eng::Node* menu =
        layer && !layer->getChildren().empty() ? layer->getChildren()[0].get() : nullptr;
    for (int difficulty = 1; difficulty <= 4; ++difficulty) menus::pushItem(menu, difficulty, out);
    menus::pushItem(menu, kBackButtonTag, out);
  } else {
    eng::Node* menu = getChildByTag(kRosterMenuTag);
    for (int index = 1; index <= 5; ++index) menus::pushItem(menu, index, out);
    menus::pushItem(menu, kBackButtonTag, out);
  }
}

// --- picks ------------------------------------------------------------------------------

void ChooseFighter::showDifficulty1(eng::Node*) {
  showDifficulty(1);
}
void ChooseFighter::showDifficulty2(eng::Node*) {
  showDifficulty(2);
}
void ChooseFighter::showDifficulty3(eng::Node*) {
  showDifficulty(3);
}
void ChooseFighter::showDifficulty4(eng::Node*) {
  showDifficulty(4);
}
void ChooseFighter::showDifficulty5(eng::Node*) {
  showDifficulty(5);
}

void ChooseFighter::showDifficulty(int index) {
  // The lock is tested before anything changes, so a refused pick leaves the flags, the labels and
  // the stored fighter as they were. Buttons and keys both come through here, so neither gets
  // round it.
  if (index == kKrioIndex && !krioUnlocked()) {
    eng::showMessageBox("Player Locked",
                        "Finish Stage 3 to unlock Krio, \nOr Wait for 2 days after game install.");
    return;
  }
  // After the last pick the roster may still be sliding out; further presses are dropped here
  // until backCall clears choosen.
  if (choosen || leaving_) return;
  const FighterInfo* fighter = fighterBySelection(index);
  if (!fighter) return;
  sound().playEffect("sounds/repo3.mp3");
  eng::Node* first = getChildByTag(kSelectPlayer1Tag);
  eng::Node* second = getChildByTag(kSelectPlayer2Tag);
  // One-player modes finish with a single pick. In mode 3 the first pick goes to chosenCharacter
  // and the second to player2, leaving chosenCharacter alone: picks 2 then 4 leave 2 stored and
  // copy the id of fighter 4. Nothing stops both players taking the same fighter.
  if (gameMode != 3) {
    choosen = true;
    first->setVisible(false);
    second->setVisible(false);
    chosenCharacter = index;
    slideScreens(true);
  } else if (!player1Choosen) {
    player1Choosen = true;
    chosenCharacter = index;
    first->setVisible(false);
    second->setVisible(true);
    second->runAction(eng::Blink::create(5, 10));
  } else {
    // Stopping the blink first: it puts back the visibility it started with.
    second->stopAllActions();
    first->setVisible(false);
    second->setVisible(false);
    copyName(player2, fighter->id);
    choosen = true;
    slideScreens(true);
  }
}

// The roster leaves to the left and the difficulties come in, or the reverse.
void ChooseFighter::slideScreens(bool toDifficulty) {
  const menus::Screen s = menus::screen();
  auto slide = [](eng::Node* node, eng::Vec2 to) {
    node->stopAllActions();  // a slide still under way gives way to this one
    node->runAction(eng::EaseBackIn::create(eng::MoveTo::create(kSlideSeconds, to)));
  };
  slide(getChildByTag(kRosterMenuTag), toDifficulty ? eng::Vec2{-s.W, 0} : eng::Vec2{0, 0});
  slide(getChildByTag(kDifficultyLayerTag), toDifficulty ? eng::Vec2{0, 0} : eng::Vec2{s.W, 0});
}

void ChooseFighter::selectedCharacterWithEasy(eng::Node*) {
  pickDifficulty(1);
}
void ChooseFighter::selectedCharacterWithMed(eng::Node*) {
  pickDifficulty(2);
}
void ChooseFighter::selectedCharacterWithHard(eng::Node*) {
  pickDifficulty(3);
}
void ChooseFighter::selectedCharacterWithBrutal(eng::Node*) {
  pickDifficulty(4);
}

void ChooseFighter::pickDifficulty(int difficulty) {
  if (leaving_) return;
  // Stored even when the next check returns, which happens if a button is pressed while the
  // difficulties slide out after backCall has set chosenCharacter to 0. The next pick overwrites
  // it.
  chosenDifficulty = difficulty;
  if (chosenCharacter < 1 || chosenCharacter > 5) return;
  sound().playEffect("sounds/repo4.mp3");
  leaveForStages(chosenCharacter);
}

// --- leaving ----------------------------------------------------------------------------

void ChooseFighter::next1() {
  leaveForStages(1);
}
void ChooseFighter::next2() {
  leaveForStages(2);
}
void ChooseFighter::next3() {
  leaveForStages(3);
}
void ChooseFighter::next4() {
  leaveForStages(4);
}
void ChooseFighter::next5() {
  leaveForStages(5);
}

// The team list for player 1's pick and the stage selection with it.
void ChooseFighter::leaveForStages(int index) {
  const FighterInfo* fighter = fighterBySelection(index);
  // Tested before leaving_ is set, so an unknown index leaves the screen usable.
  if (!fighter || leaving_) return;
  const bool twoPlayers = gameMode == 3;
  const TeamList team = twoPlayers ? twoPlayerTeam(fighter->id) : *onePlayerTeam(fighter->id);
  // Set before the scene is replaced, so presses during the fade cannot start a second change or
  // reverse the slides.
  leaving_ = true;
  eng::Director::get().replaceScene(
      ChooseStage::scene(team.data(), fighter->id, chosenDifficulty, 1, 0, 0, 1, twoPlayers ? 3 : 1)
          .get(),
      kSceneFadeSeconds);
}

// Returns from the difficulties to the roster within this screen. In mode 3 both picks start over
// with player 1; the old player2 name stays until the next second pick replaces it. The second
// label needs no hiding, as showDifficulty hid it on the final pick.
void ChooseFighter::backCall(eng::Node*) {
  if (leaving_) return;
  choosen = false;
  getChildByTag(kSelectPlayer1Tag)->setVisible(true);
  slideScreens(false);
  chosenCharacter = 0;
  player1Choosen = false;
}

void ChooseFighter::goBack(eng::Node*) {
  if (leaving_) return;
  leaving_ = true;
  // Without this reference, removeFromParent could release the last owner and destroy the layer
  // while its own method is still running.
  eng::Ref<ChooseFighter> self(this);  // this layer outlives its own removal
  removeAllChildren();
  removeFromParent();
  eng::Director::get().replaceScene(MenuScene::scene().get(), kBackFadeSeconds);
}

// --- keys -------------------------------------------------------------------------------

void ChooseFighter::onKeyPressed(int keyCode) {
  // Tested ahead of choosen, so these keys lead to the main menu from either half of the screen,
  // unlike the focus ring's back action, which steps from the difficulties to the roster.
  if (keyCode == kKeyBack || keyCode == kKeyBackspace || keyCode == kKeyDelete) {
    goBack(nullptr);
  } else if (choosen) {
    difficultyKey(keyCode);
  } else {
    fighterKey(keyCode);
  }
}

void ChooseFighter::onKeyReleased(int) {}

Turn ChooseFighter::turn() const {
  // Player 2 is up just between the two picks of mode 3. Before the first pick, after the second,
  // and in the other modes the answer is Player1.
  return gameMode == 3 && player1Choosen && !choosen ? Turn::Player2 : Turn::Player1;
}

void ChooseFighter::fighterKey(int keyCode) {
  // The digits follow the ticker's order and not the selection index, so key 1 gives index 5 and
  // key 4 gives index 1. Change the ticker text in init together with these cases.
  switch (keyCode) {
    case kKey1:
      showDifficulty(5);
      break;
    case kKey2:
      showDifficulty(4);
      break;
    case kKey3:
      showDifficulty(2);
      break;
    case kKey4:
      showDifficulty(1);
      break;
    case kKey5:
      showDifficulty(3);
      break;
    case kKeySpace: {
      // Never "krio": 0, 1 and 2 pick the first three, 3 to 5 "darkjon".
      const int r = eng::random().intRange(0, 5);
      // Index 4 takes three of the six values and indexes 1 to 3 one each. Leaving out index 5
      // also means a random pick cannot run into the lock message.
      showDifficulty(r < 3 ? r + 1 : 4);
      break;
    }
    default:
      break;
  }
}

void ChooseFighter::difficultyKey(int keyCode) {
  // Here the digits do match the difficulty, 1 for easy up to 4 for brutal.
  switch (keyCode) {
    case kKey1:
      pickDifficulty(1);
      break;
    case kKey2:
      pickDifficulty(2);
      break;
    case kKey3:
      pickDifficulty(3);
      break;
    case kKey4:
      pickDifficulty(4);
      break;
    case kKeySpace: {
      const int r = eng::random().intRange(0, 5);
      // Draws of 0, 1 and 2 give easy, medium and hard; 3, 4 and 5 all give brutal, so it comes up
      // as often as the other three together.
      pickDifficulty(r < 3 ? r + 1 : 4);
      break;
    }
    default:
      break;
  }
}

}  // namespace zorvane
