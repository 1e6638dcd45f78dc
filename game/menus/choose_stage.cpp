// choose_stage.cpp: building the stage selection, its locks, picks, keys and
// the way back. Depends on the engine's director, actions, sprites, menus,
// scroll view, input, sound and message box, on the game state, the progress
// files, the platform bridge and the screens before and after it.
#include "game/menus/choose_stage.h"

#include <string>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/sprite.h"
#include "engine/platform/message_box.h"
#include "engine/ui/menu.h"
#include "engine/ui/scroll_view.h"
#include "game/menus/choose_fighter.h"
#include "game/menus/fight_against.h"
#include "game/menus/scene_chain.h"
#include "game/menus/selection_helpers.h"
#include "game/platform/bridge.h"
#include "game/progress/progress_files.h"
#include "game/state/game_state.h"

namespace zorvane {
namespace {

constexpr float kBackFadeSeconds = 0.3f;
constexpr int kKeyStage1 = 77;  // 77 .. 83: the digits 1 .. 7
constexpr int kKeySpace = 59, kKeyBack = 6, kKeyBackspace = 7, kKeyDelete = 23;

std::string framePicture(int stage) {
  return "images/backscape/frame" + std::to_string(stage) + ".png";
}

// The stage a random draw 0..7 picks: stage 1 twice as often as any other.
int randomStage(int r) {
  if (r == 0) return 7;
  if (r >= 1 && r <= 5) return r + 1;
  return 1;
}

}  // namespace

ChooseStage::ChooseStage() = default;
ChooseStage::~ChooseStage() = default;

eng::Ref<eng::Scene> ChooseStage::scene(const char* const* team, const char* opponent,
                                        int difficulty, int round, int fighterWins,
                                        int computerWins, int stage, int mode) {
  storeStageSelectionArgs(
      handOffArgs(team, opponent, difficulty, round, fighterWins, computerWins, stage, mode));
  auto scene = eng::Scene::create();
  scene->setName("ChooseStage");
  auto layer = create();
  if (layer) scene->addChild(layer.get());
  return scene;
}

eng::Ref<ChooseStage> ChooseStage::create() {
  auto layer = eng::makeRef<ChooseStage>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool ChooseStage::init() {
  const menus::Screen s = menus::screen();
  auto title = menus::makeBitmapLabel(menus::kTitleFont, "Select Stage", s.H * 0.003f);
  title->setPosition(s.ox + 0.5f * s.W, s.oy + 0.9f * s.H);
  addChild(title.get(), 2, kTitleTag);
  title->runAction(menus::flashLoop());

  addStrip();
  addBackButton();
  eng::FocusRing* ring = menus::addFocusRing(
      *this, [this](std::vector<eng::Node*>& out) { focusButtons(out); },
      [this] { goBackNow(nullptr); });
  ring->setFocusHandler([this](eng::Node* button) { scrollIntoView(*button); });

  eng::KeyListener keys;
  keys.onPressed = [this](eng::KeyCode key) { onKeyPressed(static_cast<int>(key)); };
  keys.onReleased = [this](eng::KeyCode key) { onKeyReleased(static_cast<int>(key)); };
  eng::InputDispatcher::get().addKeyListener(this, std::move(keys));
  showAd("abc");
  return true;
}

int ChooseStage::readFile(const char* path) {
  return progress::readFile(path);
}

bool ChooseStage::stageUnlocked(int stage) {
  if (stage < 1 || stage > menus::kStageCount) return false;
  if (stage == 1) return true;
  return readFile(progress::pathOf(progress::stageFileName(stage - 1)).c_str()) >= 1;
}

// Seven frames in one menu on a strip that scrolls sideways; a lock picture
// above each frame whose predecessor has not been cleared.
void ChooseStage::addStrip() {
  const menus::Screen s = menus::screen();
  auto view = eng::ScrollView::create({s.W, 0.9f * s.H});
  view->setPosition(0, 0);
  view->setTouchEnabled(true);
  view->setDirection(eng::ScrollView::Direction::Horizontal);
  view->setBounceEnabled(true);
  view->setInnerContainerSize({1.8f * s.W, 0.9f * s.H});

  auto menu = eng::Menu::create();
  menu->setPosition(0, 0);
  for (int stage = 1; stage <= menus::kStageCount; ++stage) {
    auto frame = eng::MenuItemImage::create(framePicture(stage), "images/backscape/frame.png",
                                            [this, stage](eng::MenuItem*) { pickStage(stage); });
    frame->setScale(s.H * 0.0013f);
    const eng::Vec2 at{s.ox + stage * s.W / 5, s.oy + 0.45f * s.H};
    frame->setPosition(at);
    menu->addItem(frame.get(), 0, stage);
    if (stage > 1 && !stageUnlocked(stage)) {
      auto lock = eng::Sprite::create("images/backscape/frameLock.png");
      lock->setScale(s.H * 0.0013f);
      lock->setPosition(at);
      lock->setTag(stage);
      view->addContent(lock.get(), 10);
    }
  }
  view->addContent(menu.get(), 0);
  strip_ = view.get();
  addChild(view.get(), 0);
}

void ChooseStage::addBackButton() {
  const menus::Screen s = menus::screen();
  auto back =
      eng::MenuItemImage::create("images/buttons/backButton1.png", "images/buttons/backButton2.png",
                                 [this](eng::MenuItem* sender) { goBackNow(sender); });
  menus::resizeToBox(back.get(), 0.2f * s.H, 0.1f * s.H);
  back->setPosition(s.ox + 0.15f * s.W, s.oy + 0.9f * s.H);
  auto menu = eng::Menu::create();
  menu->addItem(back.get());
  backButton_ = back.get();
  menu->setPosition(0, 0);
  // Added after the strip at the same z order, so it is above it and takes
  // the touches where the two overlap.
  addChild(menu.get(), 0);
}

// The seven frames from stage 1, then the back button.
void ChooseStage::focusButtons(std::vector<eng::Node*>& out) {
  if (!strip_) return;
  for (const auto& child : strip_->getInnerContainer()->getChildren()) {
    if (!dynamic_cast<eng::Menu*>(child.get())) continue;
    for (int stage = 1; stage <= menus::kStageCount; ++stage)
      menus::pushItem(child.get(), stage, out);
  }
  if (backButton_) out.push_back(backButton_);
}

// A frame the focus reaches off the screen's middle part scrolls the strip
// until it is within it.
void ChooseStage::scrollIntoView(eng::Node& button) {
  if (!strip_ || button.getParent() == nullptr) return;
  const menus::Screen s = menus::screen();
  const float x = button.getParent()->convertToWorldSpace(button.getPosition()).x;
  const float low = s.ox + 0.2f * s.W, high = s.ox + 0.8f * s.W;
  const float shift = x > high ? high - x : x < low ? low - x : 0;
  if (shift != 0) strip_->setContentOffset(strip_->getContentOffset() + eng::Vec2{shift, 0});
}

// --- picks ------------------------------------------------------------------------------

void ChooseStage::stage1(eng::Node*) {
  pickStage(1);
}
void ChooseStage::stage2(eng::Node*) {
  pickStage(2);
}
void ChooseStage::stage3(eng::Node*) {
  pickStage(3);
}
void ChooseStage::stage4(eng::Node*) {
  pickStage(4);
}
void ChooseStage::stage5(eng::Node*) {
  pickStage(5);
}
void ChooseStage::stage6(eng::Node*) {
  pickStage(6);
}
void ChooseStage::stage7(eng::Node*) {
  pickStage(7);
}

// The lock is read again at each press: the picture is only a picture.
void ChooseStage::pickStage(int stage) {
  if (leaving_) return;
  eng::SoundEngine::get().playEffect("sounds/repo4.mp3");
  if (!stageUnlocked(stage)) {
    eng::showMessageBox("Z.R.V", "Stage Locked. You must clear the Stage to unlock.");
    return;
  }
  // One versus screen only: a second pick would overwrite the hand-off
  // values the first one's fight is started with.
  leaving_ = true;
  eng::Director::get().replaceScene(
      FightAgainst::scene(playersForwardStgChoose.data(), computerNameStgChoose,
                          difficultyValStgChoose, 1, 0, 0, stage, gameMODE)
          .get(),
      kSceneFadeSeconds);
}

void ChooseStage::goBackNow(eng::Node*) {
  if (leaving_) return;
  leaving_ = true;
  eng::SoundEngine::get().playEffect("sounds/repo2.mp3");
  auto previous = ChooseFighter::scene(gameMODE == 3 ? 3 : 2);
  eng::Ref<ChooseStage> self(this);  // this layer outlives its own removal
  removeAllChildren();
  removeFromParent();
  strip_ = nullptr;
  eng::Director::get().replaceScene(previous.get(), kBackFadeSeconds);
}

// --- keys -------------------------------------------------------------------------------

void ChooseStage::onKeyPressed(int keyCode) {
  if (keyCode >= kKeyStage1 && keyCode < kKeyStage1 + menus::kStageCount) {
    pickStage(keyCode - kKeyStage1 + 1);
  } else if (keyCode == kKeySpace) {
    pickStage(randomStage(eng::random().intRange(0, 7)));
  } else if (keyCode == kKeyBack || keyCode == kKeyBackspace || keyCode == kKeyDelete) {
    goBackNow(nullptr);
  }
}

void ChooseStage::onKeyReleased(int) {}

}  // namespace zorvane
