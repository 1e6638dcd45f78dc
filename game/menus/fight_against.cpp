// fight_against.cpp: building the versus screen and the timed start of the
// fight. Depends on the engine's director, actions, sprites, labels,
// particles, random helper and sound, on the game state, the platform bridge
// and the fight scene's factory.
#include "game/menus/fight_against.h"
#include "game/state/screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/fight/endless_fight_scene.h"
#include "game/menus/scene_chain.h"
#include "game/menus/selection_helpers.h"
#include "game/platform/bridge.h"
#include "game/state/game_state.h"

namespace zorvane {
namespace {

// The wait runs from init to nextScene and is followed there by kVsSeconds, so the fight is asked
// for 7 + 1.5 = 8.5 s after the screen is built.
constexpr double kNextSceneSeconds = 7;
constexpr double kVsSeconds = 1.5;

// One row drives the title, the backdrop and the opponent of a stage, and all its pictures are
// read through stageLook. The pointers refer to string literals, so a row owns nothing.
struct StageLook {
  const char* title;
  const char* picture;
  const char* opponent;  // picture of the stage's opponent
  bool smallOpponent;    // scale H x 0.0008 instead of H / 500
  bool mirrored;
  const char* auraBehind;  // its texture is the same base name ending in ".png"
  const char* auraFront;
  // Stored in full because it cannot be derived like the one behind: stages 5 and 6 pair
  // KrioAuraFront.plist with KrioNewAura.png.
  const char* auraFrontTexture;
};

constexpr const char* kJonAura = "powerParticles/FireJonAura.plist";
constexpr const char* kTiaAura = "powerParticles/TiaAura.plist";
constexpr const char* kDonAura = "powerParticles/DonAura.plist";
constexpr const char* kWhiteAura = "powerParticles/WhiteAura.plist";
constexpr const char* kKrioAura = "powerParticles/KrioAura.plist";

constexpr std::array<StageLook, 7> kStages = {{
    {"Stage 1: The Castle of powers!", "images/backscape/back02.jpg", "images/fighters/ryuNew.png",
     false, true, kJonAura, "powerParticles/FireJonFrontAura.plist",
     "powerParticles/FireJonFrontAura.png"},
    {"Stage 2: The Beach of knights!", "images/backscape/back01.jpg", "images/fighters/girl.png",
     true, true, kTiaAura, "powerParticles/TiaFrontAura.plist", "powerParticles/TiaFrontAura.png"},
    {"Stage 3: The Ice Land!", "images/backscape/back03.jpg", "images/fighters/ryu.png", false,
     false, kDonAura, "powerParticles/DonFrontAura.plist", "powerParticles/DonFrontAura.png"},
    {"Stage 4: The Desert!", "images/backscape/back04.jpg", "images/fighters/darkjon.png", false,
     false, kWhiteAura, "powerParticles/WhiteFrontAura.plist", "powerParticles/WhiteFrontAura.png"},
    {"Stage 5: Planet Greenak!", "images/backscape/back05.jpg", "images/fighters/krio.png", true,
     true, kKrioAura, "powerParticles/KrioAuraFront.plist", "powerParticles/KrioNewAura.png"},
    {"Stage 6: Lava Road!", "images/backscape/back06.jpg", "images/fighters/krio.png", true, true,
     kKrioAura, "powerParticles/KrioAuraFront.plist", "powerParticles/KrioNewAura.png"},
    {"Stage 7: The Beach Side!", "images/backscape/back07.jpg", "images/fighters/darkjon.png", true,
     false, kWhiteAura, "powerParticles/WhiteFrontAura.plist", "powerParticles/WhiteFrontAura.png"},
}};

struct FaceLook {
  const char* id;
  const char* picture;
  bool mirrored;
  const char* name;
};

// The id must match the fighter identifiers in the hand-off values letter for letter; addFace and
// addName both look fighters up here.
constexpr std::array<FaceLook, 5> kFaces = {{
    {"ryuevil", "images/leftface.jpg", false, "Evil Don"},
    {"darkjon", "images/darkjonleftface.jpg", false, "Dark Don"},
    {"krio", "images/krioleftface.jpg", false, "Krio"},
    {"ryu", "images/rightface.jpg", true, "Jon"},
    {"girl", "images/girlface.jpg", true, "Tia"},
}};

// Compares the characters, not the pointers, so an identifier from any buffer matches. A null id
// is treated as an empty one, which equals no entry and gives null, so callers must test the
// result.
const FaceLook* faceOf(const char* id) {
  const std::string_view wanted = id ? id : "";
  for (const FaceLook& f : kFaces)
    if (wanted == f.id) return &f;
  return nullptr;
}

// Stage numbers outside 1..7 show stage 1, as the fight's street does.
const StageLook& stageLook(int stage) {
  // Stage 7 gives index 6, while 0 or 8 gives index 0. The stored stage number itself is not
  // corrected, so the fight still receives the number as it was handed over.
  return kStages[stage >= 1 && stage <= 7 ? static_cast<size_t>(stage - 1) : 0];
}

// Cuts the last six characters and appends the new ending: "powerParticles/TiaAura.plist" becomes
// "powerParticles/TiaAura.png". The ending is not checked, so the argument has to end in ".plist";
// one shorter than six characters would make replace throw.
std::string textureOf(const char* plist) {
  std::string texture = plist;
  texture.replace(texture.size() - std::string_view(".plist").size(), std::string::npos, ".png");
  return texture;
}

}  // namespace

FightAgainst::FightAgainst() = default;
FightAgainst::~FightAgainst() = default;

eng::Ref<eng::Scene> FightAgainst::scene(const char* const* team, const char* opponent,
                                         int difficulty, int round, int fighterWins,
                                         int computerWins, int stage, int mode) {
  // Must come before create(), because init reads the stage, the fighter names and the mode from
  // the globals filled here.
  storeVersusArgs(
      handOffArgs(team, opponent, difficulty, round, fighterWins, computerWins, stage, mode));
  auto scene = eng::Scene::create();
  scene->setName("FightAgainst");
  auto layer = create();
  if (layer) scene->addChild(layer.get());
  return scene;
}

eng::Ref<FightAgainst> FightAgainst::create() {
  auto layer = eng::makeRef<FightAgainst>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool FightAgainst::init() {
  auto& sound = eng::SoundEngine::get();
  sound.stopBackgroundMusic();
  sound.setBackgroundMusicVolume(1);
  addStageTitle(stageNumberSet);
  addStagePicture(stageNumberSet);
  addOpponent(stageNumberSet);
  addTips();
  // Played as an effect and not as background music, which is why nextScene can cut it off with
  // stopAllEffects.
  sound.playEffect("sounds/dragonmusiccool1.mp3");
  // The callback uses vsPicture_, which addLogo makes a line later; that order works because the
  // first call comes 7 s on. The timer repeats, so next has to tolerate being reached again.
  schedule([this](float dt) { nextScene(dt); }, kNextSceneSeconds, "nextScene");
  addLogo();
  // The screen takes no keys, so no key listener is installed.
  showAd("abc");
  // Gets the same stage number that next later passes to the fight, so the two must stay in step.
  EndlessFightScene::prepareAhead(stageNumberSet);
  return true;
}

// Sets the node's scale, so a setScale afterwards would undo the fitting.
void FightAgainst::resizeSprite(eng::Node* node, float width, float height) {
  menus::resizeToBox(node, width, height);
}

void FightAgainst::addStageTitle(int stage) {
  const menus::Screen s = menus::screen();
  auto title = menus::makeBitmapLabel(menus::kTitleFont, stageLook(stage).title, s.H / 500);
  title->setPosition(s.ox + 0.5f * s.W, s.oy + 0.15f * s.H);
  addChild(title.get(), 2, kLabelTag);
  title->runAction(menus::flashLoop());
}

void FightAgainst::addStagePicture(int stage) {
  const menus::Screen s = menus::screen();
  auto picture = eng::Sprite::create(stageLook(stage).picture);
  // The picture turns to a 10 degree skew. Shown at H / 1000 from 0.7 W, the
  // stage pictures (the street's tiles, which must stay that wide) would run
  // past a 4:3 screen's right edge, so there it is shown just small enough
  // to stay whole; wider screens keep H / 1000.
  constexpr float kTanOfSkew = 0.176326981f;  // tan 10 degrees
  const eng::Size c = picture->getContentSize();
  const float fitting = 0.3f * s.W / (c.width / 2 + c.height / 2 * kTanOfSkew);
  picture->setScale(std::min(s.H / 1000, fitting));
  picture->setPosition(s.ox + 0.7f * s.W, s.oy + 0.5f * s.H);
  addChild(picture.get(), 0);
  picture->runAction(eng::SkewBy::create(5, 10, 0));
}

// The stage's opponent with its two auras, and the dare bubble over its head.
void FightAgainst::addOpponent(int stage) {
  const menus::Screen s = menus::screen();
  const StageLook& look = stageLook(stage);
  auto opponent = eng::Sprite::create(look.opponent);
  opponent->setScale(look.smallOpponent ? s.H * 0.0008f : s.H / 500);
  opponent->setFlippedX(look.mirrored);
  const eng::Size c = opponent->getContentSize();
  // Measured in the sprite's own unscaled units, since the auras hang on the sprite and follow its
  // scale and position. A 200 x 300 sprite puts them at (140, 150).
  const eng::Vec2 auraAt{0.7f * c.width, c.height / 2};
  menus::attachParticles(opponent.get(), look.auraBehind, textureOf(look.auraBehind).c_str(),
                         auraAt, 0.006f * c.height, -1);
  menus::attachParticles(opponent.get(), look.auraFront, look.auraFrontTexture, auraAt,
                         0.008f * c.height, 1);
  opponent->setPosition(s.ox + 0.8f * s.W, s.oy + 0.5f * s.H);
  addChild(opponent.get(), 10);

  // Measured after scaling, because the bubble is a child of the layer and needs the size on
  // screen. With an opponent box of 200 x 300 the bubble becomes 200 x 150, its centre 100 left of
  // and 225 above the opponent's: its bottom touches the opponent's top edge and its right edge
  // meets the opponent's middle.
  const eng::Size o = boxOf(*opponent);
  auto dare = eng::Sprite::create("images/messages/DareDefeatMe.png");
  resizeSprite(dare.get(), o.width, o.height / 2);
  const eng::Size d = boxOf(*dare);
  dare->setPosition(opponent->getPositionX() - d.width / 2,
                    opponent->getPositionY() + o.height / 2 + d.height / 2);
  addChild(dare.get(), 11);
}

// Two tips in one place; the one on top fades out and back, so they take turns.
void FightAgainst::addTips() {
  const menus::Screen s = menus::screen();
  // The draw has four outcomes, 0 to 3, and two of them put the first tip on top, so the chances
  // are even.
  const bool firstOnTop = eng::random().intRange(0, 3) <= 1;
  eng::Sprite* top = nullptr;
  for (int i = 0; i < 2; ++i) {
    auto tip = eng::Sprite::create(i == 0 ? "images/messages/tutorial1.png"
                                          : "images/messages/tutorial2.png");
    resizeSprite(tip.get(), s.W, 0.25f * s.H);
    tip->setPosition(s.ox + 0.5f * s.W, s.oy + 0.875f * s.H);
    // True for exactly one of the two passes whichever way the draw went, so top is set when the
    // loop ends.
    const bool onTop = (i == 0) == firstOnTop;
    addChild(tip.get(), onTop ? 2 : 1);
    if (onTop) top = tip.get();
  }
  // A round lasts 4 + 1 + 4 + 1 = 10 s. The lower tip needs no action of its own, as it shows
  // whenever the upper one has faded.
  top->runAction(eng::RepeatForever::create(
      eng::Sequence::create({eng::DelayTime::create(4), eng::FadeOut::create(1),
                             eng::DelayTime::create(4), eng::FadeIn::create(1)})));
}

// The hidden vs picture that carries the start, and the player's side.
void FightAgainst::addLogo() {
  const menus::Screen s = menus::screen();
  // Kept as a member because nextScene runs its timed actions on it; it must exist before the
  // timer first fires.
  vsPicture_ = eng::Sprite::create("images/fighters/vs.png");
  resizeSprite(vsPicture_.get(), 0.5f * s.H, 0.35f * s.H);
  vsPicture_->setVisible(false);
  addChild(vsPicture_.get(), 5);

  // Every mode other than 3 gets the one-player layout. With H = 1000 the face is 400 x 450 and
  // centred 200 from the left edge, so it ends flush with that edge. Equal start and end heights
  // keep the name still.
  if (gameMOde != 3) {
    const eng::Size size{0.4f * s.H, 0.45f * s.H};
    addFace(fighterNameAgainst, size, {s.ox + size.width / 2, s.oy + 0.5f * s.H}, 1);
    addName(fighterNameAgainst, s.H / 500, s.ox, s.oy + 0.2f * s.H, s.oy + 0.2f * s.H);
    return;
  }
  const eng::Size size{0.2f * s.H, 0.25f * s.H};
  auto first = addFace(fighterNameAgainst, size, {s.ox + size.width / 2, s.oy + 0.5f * s.H}, 2);
  addName(fighterNameAgainst, s.H / 1000, s.ox, s.oy + 0.3f * s.H, s.oy + 0.28f * s.H);
  // With H = 1000 a face is 200 wide, so the first covers 0 to 200 and the second's name starts at
  // 300. The second face is centred 0.05 W to the right of that point.
  const float secondLeft = s.ox + 1.5f * size.width;
  auto second =
      addFace(computerNameAgainst, size, {secondLeft + 0.05f * s.W, s.oy + 0.5f * s.H}, 2);
  addName(computerNameAgainst, s.H / 1000, secondLeft, s.oy + 0.3f * s.H, s.oy + 0.28f * s.H);
  // A face is null when its fighter is not in the table, and there is then nothing to hang a
  // pointer on.
  if (first) addPointer(first.get(), "images/pointer.png");
  if (second) addPointer(second.get(), "images/pointerBlue.png");
}

// A fighter's face sized to `size`, easing in from beyond the left edge to
// `to`; an identifier off the table shows no face.
eng::Ref<eng::Sprite> FightAgainst::addFace(const char* fighterId, eng::Size size, eng::Vec2 to,
                                            float seconds) {
  const FaceLook* look = faceOf(fighterId);
  if (!look) {
    eng::warnLog("versus screen: no face for fighter \"%s\"", fighterId ? fighterId : "");
    return nullptr;
  }
  auto face = eng::Sprite::create(look->picture);
  resizeSprite(face.get(), size.width, size.height);
  face->setFlippedX(look->mirrored);
  // Half a width left of the edge puts the whole face just out of view before it slides in.
  face->setPosition(menus::screen().ox - size.width / 2, to.y);
  addChild(face.get(), 5);
  face->runAction(eng::EaseIn::create(eng::MoveTo::create(seconds, to), 2));
  // Each call replaces the previous face, so the order of the calls in addLogo decides which one
  // facePicture() returns.
  facePicture_ = face;
  return face;
}

// A fighter's name with its left edge at `left`, moving down to `dropTo`
// over 3 s when that differs from `y`.
void FightAgainst::addName(const char* fighterId, float scale, float left, float y, float dropTo) {
  const FaceLook* look = faceOf(fighterId);
  // Silent, because addLogo calls addFace first with the same identifier and that has already
  // logged the warning.
  if (!look) return;
  auto name = menus::makeBitmapLabel(menus::kTickerFont, look->name, scale);
  // Positions refer to the centre, so half the scaled width is added: a name 120 wide with left at
  // 300 is centred at 360.
  const float x = left + boxOf(*name).width / 2;
  name->setPosition(x, y);
  addChild(name.get(), 5, kLabelTag);
  if (dropTo != y) name->runAction(eng::MoveTo::create(3, {x, dropTo}));
}

// A pointer hanging over a face: five hops in 5 s, then it fades out and in.
void FightAgainst::addPointer(eng::Sprite* face, const char* picture) {
  // All measures are in the face's unscaled units, as the pointer is its child and rides along
  // while it slides in. For a face 400 high the pointer is scaled by 0.4, sits 80 above the top
  // edge and hops 200 high. The jump ends where it began, so repeating it causes no drift.
  const eng::Size c = face->getContentSize();
  auto pointer = eng::Sprite::create(picture);
  pointer->setScale(0.001f * c.height);
  pointer->setPosition(c.width / 2, 1.2f * c.height);
  face->addChild(pointer.get());
  pointer->runAction(eng::RepeatForever::create(
      eng::Sequence::create({eng::JumpBy::create(5, {0, 0}, c.height / 2, 5),
                             eng::FadeOut::create(5), eng::FadeIn::create(3)})));
}

// --- going to the fight -----------------------------------------------------------------

void FightAgainst::nextScene(float) {
  auto& sound = eng::SoundEngine::get();
  // Has to precede the zap, which it would otherwise silence as well.
  sound.stopAllEffects();
  sound.playEffect("sounds/zap.mp3");
  const float sx = vsPicture_->getScaleX(), sy = vsPicture_->getScaleY();
  // Scaling to the scale it already has changes nothing and serves as a 1.5 s delay before next.
  // Being repeated, it calls next again every 1.5 s for as long as it runs, which leaving_
  // absorbs.
  vsPicture_->runAction(eng::RepeatForever::create(
      eng::Sequence::create({eng::ScaleTo::create(kVsSeconds, sx, sy),
                             eng::CallFuncN::create([this](eng::Node* node) { next(node); })})));
}

void FightAgainst::next(eng::Node*) {
  // A second fight built while the first fades in would take over the
  // running fight's globals, so only the first call starts one.
  if (leaving_) return;
  // Set before the fight scene is built and never cleared, so this layer can start one fight at
  // most.
  leaving_ = true;
  eng::Director::get().replaceScene(
      EndlessFightScene::scene(playersForward.data(), computerNameAgainst, difficultyValAgainst, 1,
                               0, 0, stageNumberSet, gameMOde)
          .get(),
      kSceneFadeSeconds);
}

}  // namespace zorvane
