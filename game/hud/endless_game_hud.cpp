// endless_game_hud.cpp: building the display layer in its fixed order: the
// controls, the small menu, player 1's face and bars, the paused label, the
// stage music, the level banner, the hidden panels, the go-arrow and the
// parked partner-command panel.
// Depends on the engine's menus, labels, progress bars, actions, sound and
// random helper, and on the game state for the fighter name and the mode.
#include "game/hud/endless_game_hud.h"

#include <array>
#include <string_view>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/media/label.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/hud_layout.h"

namespace zorvane {
namespace {

// Builds the layer shown over a fight and everything on it that exists from the start. `create`
// makes the object and `init` fills it: `totalPlayersPlaying` decides between the single set of
// controls and the two pads, and the build methods then add their pieces as children. Each method
// takes the visible screen from `hud::screen()`, resizes a node, and only then reads its box to
// place it. `prepareAhead` is separate and static: it queues texts and music before a HUD exists,
// using the same constants as the build methods.
constexpr const char* kFont = "fonts/Marker Felt.TTF";
constexpr const char* kPausedText = "Game Paused";
constexpr float kPausedSize = 55;
constexpr const char* kFirstLevelText = "Level 1";
constexpr float kFirstLevelSize = 120;
// `playStageMusic` picks by index here, while `prepareAhead` walks the whole array. A third theme
// would be prepared but not played until the pick is extended too.
constexpr std::array<const char*, 2> kStageThemes = {"sounds/fennmoortheme1.mp3",
                                                     "sounds/fennmoortheme2.mp3"};

}  // namespace

// Midpoint and change rate work as a pair: the rate lets only the width follow the percentage, and
// the midpoint fixes the right end. At 25 percent the right-hand quarter of the picture shows.
eng::Ref<eng::ProgressBar> hud::makeBar(const char* picture, eng::Size size, float percent) {
  auto bar = eng::ProgressBar::create(eng::Sprite::create(picture).get());
  bar->setMidpoint({1, 0});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(percent);
  EndlessGameHud::resizeNode(bar.get(), size.width, size.height);
  return bar;
}

EndlessGameHud::EndlessGameHud() = default;

// Clears the global only while it still points at this layer, so destroying an old HUD after a new
// one has registered leaves the new pointer alone.
EndlessGameHud::~EndlessGameHud() {
  if (_hudEndless == this) _hudEndless = nullptr;
}

eng::Ref<EndlessGameHud> EndlessGameHud::create() {
  auto hud = eng::makeRef<EndlessGameHud>();
  if (!hud->init()) return nullptr;
  return hud;
}

// Call this before reading `hud::boxOf`, because the builders derive positions and neighbours'
// sizes from the resized box.
void EndlessGameHud::resizeNode(eng::Node* node, float width, float height) {
  EndlessFightScene::resizeSprite(node, width, height);
}

bool EndlessGameHud::init() {
  static const bool bubblesKept =
      (eng::Director::get().addLayoutHook(hud::keepBubblesInView), true);
  (void)bubblesKept;
  if (totalPlayersPlaying != 0) {
    onePlayerControls();
  } else {
    player1Control();
    player2Control();
  }
  buildMenu();
  buildPlayerStatus();
  buildPausedLabel();
  playStageMusic();
  showLevelBanner();
  buildGameOverPanel();
  buildStageClearPanel();
  buildGoArrow();
  buildCommandPanel();
  buildFocusRing();
  return true;
}

// Pause, partner command (one player only), and the back and play-again
// buttons that stay hidden and disabled until the fight is paused.
void EndlessGameHud::buildMenu() {
  const hud::Screen s = hud::screen();
  auto item = [this](const char* normal, const char* pressed,
                     void (EndlessGameHud::*call)(eng::Node*), float w, float h) {
    // The callback holds a bare `this` and a copy of the member pointer, so an item does not keep
    // the HUD alive.
    auto i = eng::MenuItemImage::create(
        normal, pressed, [this, call](eng::MenuItem* sender) { (this->*call)(sender); });
    resizeNode(i.get(), w, h);
    return i;
  };
  auto pause = item("images/buttons/pauseButton1.png", "images/buttons/pauseButton2.png",
                    &EndlessGameHud::pauseCall, 0.06f * s.H, 0.06f * s.H);
  // With a height of 0.06 H the centre sits 0.045 H above the bottom edge, which leaves a gap of
  // 0.015 H below the button.
  pause->setPosition(s.ox + 0.5f * s.W, s.oy + 0.75f * hud::boxOf(*pause).height);

  auto command = item("images/messages/cmdButton1.png", "images/messages/cmdButton2.png",
                      &EndlessGameHud::cmdCall, 0.16f * s.H, 0.15f * s.H);
  command->setPosition(s.ox + hud::boxOf(*command).width / 2, s.oy + 0.7f * s.H);
  command->runAction(eng::Blink::create(2, 3));

  auto hiddenButton = [&](const char* normal, const char* pressed,
                          void (EndlessGameHud::*call)(eng::Node*), float x) {
    auto b = item(normal, pressed, call, 0.2f * s.H, 0.1f * s.H);
    b->setVisible(false);
    b->setEnabled(false);
    b->setPosition(x, s.oy + 0.5f * s.H);
    return b;
  };
  auto back = hiddenButton("images/buttons/backButton1.png", "images/buttons/backButton2.png",
                           &EndlessGameHud::backCall, s.ox + 0.25f * s.W);
  auto again = hiddenButton("images/buttons/playagain1.png", "images/buttons/playagain2.png",
                            &EndlessGameHud::playAgainCall, s.ox + 0.75f * s.W);

  auto menu = eng::Menu::create();
  // These tags are how an item is found again later; the command item gets none.
  menu->addItem(again.get(), 0, hud::kPlayAgainButton);
  menu->addItem(pause.get(), 0, hud::kPauseButton);
  if (totalPlayersPlaying != 0) menu->addItem(command.get());
  menu->addItem(back.get(), 0, hud::kBackButton);
  // Item positions already include the visible origin, so any other menu position would shift all
  // of them.
  menu->setPosition(0, 0);
  addChild(menu.get(), 1, hud::kMenu);
}

// Player 1's face in the top-left corner, the health bar's frame under it,
// the health bar over the frame and the half-height power meter below.
void EndlessGameHud::buildPlayerStatus() {
  const hud::Screen s = hud::screen();
  auto face = hud::makeFace(fighterNameEndless);
  resizeNode(face.get(), 0.1f * s.W, 0.1f * s.W);
  const eng::Size f = hud::boxOf(*face);
  face->setPosition(s.ox + f.width / 2, s.oy + s.H - f.height / 2);
  addChild(face.get(), 2);

  auto back = eng::Sprite::create("images/healthbarBack.png");
  resizeNode(back.get(), 2 * f.width, 0.15f * f.height);
  const eng::Size b = hud::boxOf(*back);
  back->setPosition(s.ox + b.width / 2, s.oy + s.H - f.height - b.height / 2);
  addChild(back.get(), 1);

  // The field is set first so that it and the bar start equal. The bar receives a copy of the
  // number, so later changes must be written to both.
  fighterHealth = 100;
  fighterHealthBar = hud::makeBar("images/healthbar.png", b, fighterHealth);
  fighterHealthBar->setPosition(back->getPosition());
  addChild(fighterHealthBar.get(), 10);

  fighterPower = 25;
  fighterPowerBar =
      hud::makeBar("images/healthbarpower.png", {b.width, b.height / 2}, fighterPower);
  // On a 1000 x 600 screen at a zero origin the frame is 200 x 15, centred at y 492.5. This bar is
  // 7.5 high and lands at 492.5 - 7.5 - 6 = 479, leaving a 2.25 gap under the frame.
  fighterPowerBar->setPosition(
      back->getPositionX(),
      back->getPositionY() - b.height / 2 - 0.8f * hud::boxOf(*fighterPowerBar).height);
  addChild(fighterPowerBar.get(), 10);
}

namespace {

// A dark outline under a label: copies of its text a few pixels off in eight
// directions, children drawn before it, so it reads over bright bars and faces.
void addOutline(eng::Label& label, const char* text, float size) {
  const eng::Size c = label.getContentSize();
  const float d = 0.05f * size;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      auto copy = eng::Label::createWithTTF(text, kFont, size, eng::TextHAlignment::Center);
      copy->setColor(eng::Color3B{20, 14, 30});
      copy->setPosition(c.width / 2 + dx * d, c.height / 2 + dy * d);
      label.addChild(copy.get(), -1);
    }
}

}  // namespace

// "Game Paused" stays where it is, over the partners' bars on a tall phone:
// its outline keeps it readable there.
void EndlessGameHud::buildPausedLabel() {
  const hud::Screen s = hud::screen();
  auto label =
      eng::Label::createWithTTF(kPausedText, kFont, kPausedSize, eng::TextHAlignment::Center);
  addOutline(*label, kPausedText, kPausedSize);
  label->setTag(hud::kPausedLabel);
  label->setVisible(false);
  label->setPosition(s.ox + 0.5f * s.W, s.oy + 0.75f * s.H);
  addChild(label.get(), 201);
}

// The second theme plays three fights in ten.
void EndlessGameHud::prepareAhead(int stage) {
  // The queued steps run later, so they capture nothing that belongs to this call. Text, font and
  // size must match what the build methods pass, or the prepared label is not the one they ask
  // for.
  auto& director = eng::Director::get();
  director.queueAhead([] { eng::Label::prepareTTF(kFirstLevelText, kFont, kFirstLevelSize); });
  director.queueAhead([] { eng::Label::prepareTTF(kPausedText, kFont, kPausedSize); });
  preparePanels(stage);
  // The theme is drawn when the HUD is built, so both are read.
  for (const char* theme : kStageThemes)
    director.queueAhead([theme] { eng::SoundEngine::get().prepareBackgroundMusic(theme); });
}

void EndlessGameHud::playStageMusic() {
  // Values 0 to 6 give the first theme; 7, 8 and 9 give the second.
  const int pick = eng::random().intRange(0, 9);
  auto& sound = eng::SoundEngine::get();
  sound.setBackgroundMusicVolume(0.6f);
  sound.playBackgroundMusic(kStageThemes[pick > 6 ? 1 : 0], true);
}

void EndlessGameHud::showLevelBanner() {
  const hud::Screen s = hud::screen();
  auto banner = eng::Label::createWithTTF(kFirstLevelText, kFont, kFirstLevelSize,
                                          eng::TextHAlignment::Center);
  banner->setColor(eng::kRed);
  banner->setPosition(s.ox + 0.5f * s.W, s.oy + 0.4f * s.H);
  // The banner stays for 3 seconds and is gone after 5. The sequence has no removing step, so the
  // label remains a child of the layer, fully transparent.
  banner->runAction(eng::Sequence::create({eng::DelayTime::create(3), eng::FadeOut::create(2)}));
  addChild(banner.get(), 10);
}

void EndlessGameHud::buildGoArrow() {
  const hud::Screen s = hud::screen();
  goArrow = eng::Sprite::create("images/buttons/nextButton1.png");
  resizeNode(goArrow.get(), 0.1f * s.H, 0.05f * s.H);
  goArrow->setPosition(s.ox + s.W - hud::boxOf(*goArrow).width / 2, s.oy + 0.5f * s.H);
  goArrow->runAction(eng::Sequence::create({eng::Blink::create(8, 4), eng::FadeOut::create(3)}));
  // Over the two-player pads (z 50), so the arrow at the right edge is not
  // hidden under player 2's buttons.
  addChild(goArrow.get(), 51);
}

}  // namespace zorvane
