// panels.cpp: the display layer's panels, built hidden or parked when the
// layer is made: game over, stage cleared and the partner-command panel,
// with player 1's face pictures they share with the top-left corner. What
// their buttons do lives with the pause and command handlers.
// Depends on the engine's menus, touch buttons, labels and sprites.
#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/label.h"
#include "engine/media/texture_cache.h"
#include "game/combat/tags.h"
#include "game/hud/endless_game_hud.h"
#include "game/hud/hud_layout.h"

namespace zorvane {
namespace {

// Each builder hangs its widgets on a container node and adds that container to the display layer,
// so opening a panel later only changes its visibility or position. Button presses come back as
// member-function calls on the display layer, through callbacks that hold a pointer or reference
// to it. `preparePanels` queues the pictures and titles of the two end panels and is useful only
// if it runs before their builders, with the same stage. The row functions hold the stage-cleared
// geometry, so rows added later line up with player 1's.
constexpr const char* kFont = "fonts/Marker Felt.TTF";

struct FacePicture {
  const char* id;
  const char* picture;
  bool mirrored;
};

// Order matters: `makeFace` falls back to the first entry when an identifier matches none.
constexpr std::array<FacePicture, 5> kFaces = {{
    {"ryuevil", "images/leftface.jpg", false},
    {"ryu", "images/rightface.jpg", true},
    {"girl", "images/girlface.jpg", true},
    {"darkjon", "images/darkjonleftface.jpg", false},
    {"krio", "images/krioleftface.jpg", false},
}};

// The title texts and sizes are used both by the builders and by `preparePanels`; the two must
// agree, or the text prepared ahead is not the one the panel shows.
constexpr const char* kGameOverTitle = "GAME OVER";
constexpr float kGameOverTitleSize = 120;
constexpr float kStageClearTitleSize = 55;
// Every picture the two panels show.
constexpr std::array<const char*, 12> kPanelPictures = {
    "images/IT-2.png",
    "images/buttons/block_transparent2.png",
    "images/buttons/FightBackButton1.png",
    "images/buttons/FightBackButton2.png",
    "images/buttons/GiveUpButton1.png",
    "images/buttons/GiveUpButton2.png",
    "images/buttons/playagain1.png",
    "images/buttons/playagain2.png",
    "images/buttons/backButton1.png",
    "images/buttons/backButton2.png",
    "images/buttons/nextButton1.png",
    "images/buttons/nextButton2.png",
};

// Taking the buffer as a reference to an array keeps `sizeof text` at 40; a plain pointer would
// give the pointer's size. The longest result, with an 11-character int, is 25 characters and
// fits.
void stageClearTitle(int stage, char (&text)[40]) {
  if (stage == 7)
    std::snprintf(text, sizeof text, "Final Stage Cleared");
  else
    std::snprintf(text, sizeof text, "Stage %d Cleared", stage);
}

eng::Ref<eng::Label> redTitle(const char* text, float size) {
  auto label = eng::Label::createWithTTF(text, kFont, size, eng::TextHAlignment::Center);
  label->setColor(eng::kRed);
  return label;
}

}  // namespace

eng::Ref<eng::TouchButton> hud::makePanelButton(EndlessGameHud& owner, const char* normal,
                                                const char* pressed, ReleaseHandler handler,
                                                float scale) {
  auto b = eng::TouchButton::create(normal, pressed);
  b->setScale(scale);
  // Every touch event is passed on, not just the release, so a handler must check the type itself,
  // as the give-up and fight-back handlers do. `owner` is captured by reference and has to outlive
  // the button; `handler` is copied.
  b->addTouchEventListener(
      [&owner, handler](eng::Node* sender, eng::TouchEventType t) { (owner.*handler)(sender, t); });
  return b;
}

float hud::clearedRowScale() {
  const Screen s = screen();
  // The fourth partner's row lies 4.1 pitches below 0.75 H and its band
  // reaches half a band (0.05 W at full size) below that.
  const float fits = 0.75f * s.H / (4.1f * 0.096f * s.W + 0.05f * s.W);
  // On a 1920 x 1080 screen `fits` is 810 / 851.7, about 0.951, so rows shrink by some 5 percent.
  // At 4:3 it is above 1 and the cap keeps full size.
  return std::min(1.0f, fits);
}

float hud::clearedRowY(float slot) {
  const Screen s = screen();
  // The extra 0.1 sets partner 1 at 1.1 pitches below 0.75 H and partner 4 at 4.1, the figure
  // `clearedRowScale` fits to the screen; change both together. At 1920 x 1080 with `oy` 0, slot 4
  // gives about 810 - 718.7 = 91.3, just half the shrunken band's height, so the band ends at 0.
  return s.oy + 0.75f * s.H - clearedRowScale() * 0.096f * s.W * (slot + 0.1f);
}

eng::Ref<eng::Sprite> hud::makeFace(std::string_view fighterId) {
  const FacePicture* face = nullptr;
  for (const FacePicture& f : kFaces)
    if (fighterId == f.id) face = &f;
  if (!face) {
    // The view need not end in a null character, so its length is passed along with `%.*s`.
    eng::warnLog("no face picture for fighter '%.*s'; showing the first fighter's\n",
                 static_cast<int>(fighterId.size()), fighterId.data());
    face = &kFaces[0];
  }
  auto s = eng::Sprite::create(face->picture);
  s->setFlippedX(face->mirrored);
  return s;
}

void EndlessGameHud::buildGameOverPanel() {
  const hud::Screen s = hud::screen();
  gameOverLayer = eng::Layer::create();
  gameOverLayer->setVisible(false);
  auto fightBack = hud::makePanelButton(*this, "images/buttons/FightBackButton1.png",
                                        "images/buttons/FightBackButton2.png",
                                        &EndlessGameHud::onButtonFightBackReleased, s.H / 1000);
  fightBack->setPosition(s.ox + 0.3f * s.W, s.oy + 0.3f * s.H);
  gameOverLayer->addChild(fightBack.get());
  auto giveUp = hud::makePanelButton(*this, "images/buttons/GiveUpButton1.png",
                                     "images/buttons/GiveUpButton2.png",
                                     &EndlessGameHud::onButtonGiveUpReleased, s.H / 1000);
  giveUp->setPosition(s.ox + 0.7f * s.W, s.oy + 0.3f * s.H);
  gameOverLayer->addChild(giveUp.get());
  auto title = redTitle(kGameOverTitle, kGameOverTitleSize);
  title->setPosition(s.ox + 0.5f * s.W, s.oy + 0.5f * s.H);
  gameOverLayer->addChild(title.get(), 10);
  addChild(gameOverLayer.get(), 80);
}

// Title, backdrop, player 1's row (the partners add theirs as they join) and
// the menu; the last stage has no next button.
void EndlessGameHud::buildStageClearPanel() {
  const hud::Screen s = hud::screen();
  stageClearLayer = eng::Layer::create();
  stageClearLayer->setVisible(false);
  const bool lastStage = stageNumberEndless == 7;
  char text[40];
  stageClearTitle(stageNumberEndless, text);
  auto title = redTitle(text, kStageClearTitleSize);
  title->setPosition(s.ox + 0.5f * s.W, s.oy + 0.88f * s.H);
  stageClearLayer->addChild(title.get(), 10);

  // Sizes the node before adding it. The temporary references passed in below live until the call
  // returns, by which time the layer has the child.
  auto place = [&](eng::Node* n, float w, float h, float x, float y, int z) {
    resizeNode(n, w, h);
    n->setPosition(x, y);
    stageClearLayer->addChild(n, z);
  };
  // Drawn lowest, at z 1, and 1.1 times the screen each way, so it overshoots every edge by 5
  // percent. The title is at 10, the band at 48, the face at 50.
  place(eng::Sprite::create("images/IT-2.png").get(), 1.1f * s.W, 1.1f * s.H, s.ox + 0.5f * s.W,
        s.oy + 0.5f * s.H, 1);
  // Face and band take the same factor as the partners' rows. The band stays 0.1 against the
  // face's 0.08, leaving a margin of 0.01 W above and below at full size.
  const float row = hud::clearedRowScale();
  place(hud::makeFace(fighterNameEndless).get(), 0.08f * row * s.W, 0.08f * row * s.W,
        s.ox + 0.25f * s.W, s.oy + 0.75f * s.H, 50);
  place(eng::Sprite::create("images/buttons/block_transparent2.png").get(), 0.8f * s.W,
        0.1f * row * s.W, s.ox + 0.5f * s.W, s.oy + 0.75f * s.H, 48);

  // Needs `stageClearLayer` to exist already, since the menu is added to it.
  buildStageClearMenu(lastStage);
  addChild(stageClearLayer.get(), 100);
}

// Static, so it can run before any display layer exists. The work is split into three queued
// pieces: pictures, game-over title, stage title.
void EndlessGameHud::preparePanels(int stage) {
  auto& director = eng::Director::get();
  director.queueAhead([] {
    for (const char* picture : kPanelPictures) eng::TextureCache::get().prefetch(picture);
  });
  director.queueAhead([] { eng::Label::prepareTTF(kGameOverTitle, kFont, kGameOverTitleSize); });
  // `stage` is captured by value and the text is formatted inside the lambda, because it may run
  // after this function has returned and its locals are gone.
  director.queueAhead([stage] {
    char text[40];
    stageClearTitle(stage, text);
    eng::Label::prepareTTF(text, kFont, kStageClearTitleSize);
  });
}

// Play again, back and (but after the last stage) next.
void EndlessGameHud::buildStageClearMenu(bool lastStage) {
  const hud::Screen s = hud::screen();
  // Items share the column at 0.85 W; `y` is a fraction of the screen height. The inner callback
  // copies `call`, which is a parameter and is gone once `item` returns.
  auto item = [&](const char* normal, const char* pressed, void (EndlessGameHud::*call)(eng::Node*),
                  float w, float h, float y) {
    auto i = eng::MenuItemImage::create(
        normal, pressed, [this, call](eng::MenuItem* sender) { (this->*call)(sender); });
    resizeNode(i.get(), w, h);
    i->setPosition(s.ox + 0.85f * s.W, s.oy + y * s.H);
    return i;
  };
  auto again = item("images/buttons/playagain1.png", "images/buttons/playagain2.png",
                    &EndlessGameHud::playAgainCall, 0.2f * s.H, 0.1f * s.H, 0.1f);
  auto back = item("images/buttons/backButton1.png", "images/buttons/backButton2.png",
                   &EndlessGameHud::backCall, 0.2f * s.H, 0.1f * s.H, 0.85f);
  auto menu = eng::Menu::create();
  // These tags also occur in the small menu, but `menuItem` searches only the children of `kMenu`,
  // so pausing does not touch these buttons.
  menu->addItem(again.get(), 0, hud::kPlayAgainButton);
  menu->addItem(back.get(), 0, hud::kBackButton);
  if (!lastStage) {
    // The next button shares the back button's tag.
    auto next = item("images/buttons/nextButton1.png", "images/buttons/nextButton2.png",
                     &EndlessGameHud::nextCall, 0.15f * s.H, 0.12f * s.H, 0.5f);
    menu->addItem(next.get(), 0, hud::kBackButton);
  }
  // With the menu at the origin, the items' positions count as positions on the panel.
  menu->setPosition(0, 0);
  stageClearLayer->addChild(menu.get(), 50, ui::kStageClearedMenu);
}

// Five orders side by side, parked one screen width to the left until opened.
void EndlessGameHud::buildCommandPanel() {
  const hud::Screen s = hud::screen();
  struct Order {
    const char* picture;
    void (EndlessGameHud::*call)(eng::Node*);
  };
  constexpr std::array<Order, 5> kOrders = {{
      {"images/messages/ComeHere.png", &EndlessGameHud::comeHERE},
      {"images/messages/FollowMe.png", &EndlessGameHud::followME},
      {"images/messages/HelpMe.png", &EndlessGameHud::helpME},
      {"images/messages/UsePowers.png", &EndlessGameHud::usePOWERS},
      {"images/messages/StormAttack.png", &EndlessGameHud::stormATTACK},
  }};
  auto panel = eng::Menu::create();
  float slot = 0.5f;
  for (const Order& o : kOrders) {
    // Copied out so that the callback keeps the member pointer itself and not a reference into the
    // local array.
    auto call = o.call;
    auto i = eng::MenuItemImage::create(
        o.picture, o.picture, [this, call](eng::MenuItem* sender) { (this->*call)(sender); });
    resizeNode(i.get(), 0.18f * s.H, 0.15f * s.H);
    // The width is read after resizing, so it is 0.18 H and the buttons touch without gaps. At H =
    // 1000 and `ox` 0 the five sit at x = 90, 270, 450, 630 and 810.
    i->setPosition(s.ox + slot * hud::boxOf(*i).width, s.oy + 0.45f * s.H);
    panel->addItem(i.get());
    slot += 1;
  }
  // The items keep their offsets within the menu, so sliding the menu to x = 0 brings the whole
  // row into place. The panel is never made invisible here; only its position keeps it out of
  // view.
  panel->setPosition(-s.W, 0);
  addChild(panel.get(), 60, hud::kCommandPanel);
}

}  // namespace zorvane
