// fighters.cpp: building the three kinds of fighter: player 1's, the partners
// who join one by one, and the stage's computer opponent. Each is a sprite on
// the fight layer with a particle aura, a physics body, two hidden strike
// boxes, a shadow, an optional pointer and, for record-driven fighters, a
// repeating brain action.
#include <array>
#include <cstring>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/random.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "engine/physics/physics_body.h"
#include "game/actors/move_steps.h"
#include "game/combat/body_masks.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/state/screen.h"

namespace zorvane {
namespace {

// Looks, per fighter: size on screen and its auras.
struct FighterLook {
  const char* id;
  // A share of 0.2 on a screen 1000 units high gives a scale of 2.0, and 0.08 gives 0.8. The
  // result multiplies the picture's own size, so fighters with different shares need not differ in
  // height by the same ratio.
  float heightShare;  // scale = visible height x share / 100
  const char* aura;
  const char* auraTexture;
  float auraScale;  // x content height / 100
  // The front pair is used for the computer opponent alone; player 1 and the partners get just the
  // back aura.
  const char* frontAura;
  const char* frontTexture;
};

// The first entry doubles as the fallback of lookOf, so moving it changes how an unlisted fighter
// looks.
constexpr std::array<FighterLook, 5> kLooks = {{
    {"ryu", 0.2f, "powerParticles/FireJonAura.plist", "powerParticles/FireJonAura.png", 0.6f,
     "powerParticles/FireJonFrontAura.plist", "powerParticles/FireJonFrontAura.png"},
    {"ryuevil", 0.2f, "powerParticles/DonAura.plist", "powerParticles/DonAura.png", 0.6f,
     "powerParticles/DonFrontAura.plist", "powerParticles/DonFrontAura.png"},
    {"darkjon", 0.2f, "powerParticles/WhiteAura.plist", "powerParticles/WhiteAura.png", 0.8f,
     "powerParticles/WhiteFrontAura.plist", "powerParticles/WhiteFrontAura.png"},
    {"krio", 0.08f, "powerParticles/KrioAura.plist", "powerParticles/KrioAura.png", 0.8f,
     "powerParticles/KrioAuraFront.plist", "powerParticles/KrioNewAura.png"},
    {"girl", 0.08f, "powerParticles/TiaAura.plist", "powerParticles/TiaAura.png", 0.8f,
     "powerParticles/TiaFrontAura.plist", "powerParticles/TiaFrontAura.png"},
}};

// Returns a reference into the constant table, so it stays valid for the whole run. An id that is
// not listed gets the first entry instead of an error.
const FighterLook& lookOf(std::string_view id) {
  for (const auto& look : kLooks)
    if (id == look.id) return look;
  return kLooks[0];
}

// The opponent of each stage, 1 to 7.
constexpr std::array<const char*, 7> kStageOpponents = {"ryu",  "girl", "ryuevil", "darkjon",
                                                        "krio", "krio", "darkjon"};

}  // namespace

// Stages count from 1 and the table from 0: stage 7 reads index 6, "darkjon". A stage outside 1 to
// 7 falls back to index 0, "ryu", so the index stays inside the table.
const char* stageOpponent(int stage) {
  return kStageOpponents[static_cast<size_t>(stage >= 1 && stage <= 7 ? stage - 1 : 0)];
}

// --- shared building blocks -------------------------------------------------------------

eng::Ref<eng::Sprite> EndlessFightScene::makeFighterSprite(const char* id, bool computerSide) {
  const FighterInfo* info = findFighter(id);
  // The same fighter has separate pictures for the player side and the computer side. An id
  // without a record passes an empty path on instead of reading through a null pointer.
  const char* picture = info ? (computerSide ? info->computerBody : info->playerBody) : "";
  auto sprite = eng::Sprite::create(picture);
  sprite->setName(id);
  // The scale has to be set here, before the body, strike boxes and shadow are made, because they
  // measure the fighter at its on-screen size.
  sprite->setScale(visibleSize().height * lookOf(id).heightShare / 100);
  return sprite;
}

// The emitter settings and the particle picture come from separate table fields, and front must
// select both from the same pair.
eng::Ref<eng::Node> EndlessFightScene::makeAura(const char* id, bool front) {
  const FighterLook& look = lookOf(id);
  auto aura = eng::ParticleSystem::create(front ? look.frontAura : look.aura);
  aura->setTexture(
      eng::TextureCache::get().addImage(front ? look.frontTexture : look.auraTexture).get());
  aura->setPositionType(eng::ParticlePositionType::Relative);
  return aura;
}

// A partner or the second player arrives on a timer and the opponent at the
// last level; each shows its body, its aura and its face, which would otherwise
// be decoded in the step it arrives. The worker decodes them meanwhile.
void EndlessFightScene::prefetchLaterFighters() {
  auto& cache = eng::TextureCache::get();
  const auto prefetch = [&cache](const char* id, bool computerSide) {
    const FighterInfo* info = findFighter(id);
    // An unknown id is skipped whole. Without this test lookOf would still answer with its
    // fallback, and another fighter's aura would be fetched.
    if (!info) return;
    cache.prefetch(computerSide ? info->computerBody : info->playerBody);
    const FighterLook& look = lookOf(id);
    cache.prefetch(look.auraTexture);
    if (computerSide) cache.prefetch(look.frontTexture);
    cache.prefetch(info->face);
  };
  // Slot 0 is left out because the partners start at slot 1. The first empty slot ends the loop,
  // so names after a gap are not fetched.
  for (size_t slot = 1; slot < kSlotCount && arrList[slot]; ++slot) prefetch(arrList[slot], false);
  // Uses the same condition under which createEndlessPartnerFighter adds the blue pointer; the two
  // tests must change together.
  if (totalPlayersPlaying == 0) cache.prefetch("images/pointerBlue.png");  // the second player's
  const char* opponent = stageOpponent(stageNumberEndless);
  prefetch(opponent, true);
  cache.prefetch("images/pointerRed.png");
  for (const char* picture : kOpponentBarPictures) cache.prefetch(picture);
  cache.prefetch(kClearedRowBand);
  // The particle definitions are preloaded as well as the textures, for both auras that
  // createEndlessComputer builds.
  eng::ParticleSystem::preload(lookOf(opponent).aura);
  eng::ParticleSystem::preload(lookOf(opponent).frontAura);
  eng::Label::prepareTTF(opponent, kOpponentNameFont, kOpponentNameSize);
}

namespace {
// Places an aura on its fighter and sizes it from the fighter's content height.
void attachAura(eng::Node* fighter, eng::Node* aura, float scaleShare, int z) {
  // The content size is unscaled, which is right for a child: the fighter's own scale is applied
  // on top. A content height of 400 with a share of 0.6 gives an aura scale of 2.4 within the
  // fighter.
  const eng::Size c = fighter->getContentSize();
  aura->setScale(c.height * scaleShare / 100);
  aura->setPosition(c.width * 0.7f, c.height * 0.5f);
  fighter->addChild(aura, z);
}
}  // namespace

// Expects a fighter that is already scaled. A mass of 0 means "keep the body's default", as player
// 1 and the partners do.
void EndlessFightScene::addFighterBody(eng::Node* fighter, int bodyTag, float mass) {
  // The bounding box includes the scale. A fighter 200 units high gets a radius of 50, so the
  // circle covers the middle half of its height and the head and feet reach beyond it.
  const float radius = fighter->getBoundingBox().size.height * 0.25f;
  auto body = eng::PhysicsBody::createCircle(radius);
  body->setDynamic(true);
  // Without this, off-centre collisions would turn the body and tip the sprite over with it.
  body->setRotationEnable(false);
  body->setGravityEnable(false);
  // Any tag other than kVillain gets the player side's masks, so a new kind of fighter needs its
  // own case here.
  applyBodyMasks(*body,
                 bodyTag == body::kVillain ? BodyKind::Villain : BodyKind::PlayerSideFighter);
  body->setTag(bodyTag);
  if (mass > 0) body->setMass(mass);
  fighter->setPhysicsBody(body.get());
}

// Builds both boxes as children of the fighter, so they move with it. Each box uses one tag for
// its node and its body, so either can be identified by the same number.
void EndlessFightScene::addStrikeBoxes(eng::Node* fighter, int punchTag, int kickTag,
                                       bool kickDynamic) {
  const eng::Size c = fighter->getContentSize();
  const float side = c.width * 0.25f;
  // The sprite is sized in the fighter's local units but the body in on-screen units. With a
  // content width of 400 and a scale of 0.5, side is 100 and onScreen is 50.
  const float onScreen = side * fighter->getScaleX();
  auto box = [&](int tag, float heightShare, bool dynamic) {
    auto s = eng::Sprite::create("images/fighters/pow.png");
    resizeSprite(s.get(), side, side);
    auto body = eng::PhysicsBody::createBox({onScreen, onScreen});
    body->setMass(50);
    body->setGravityEnable(false);
    // The box starts switched off and its sprite hidden, so merely standing next to someone lands
    // no blow. A strike has to enable the body first.
    body->setEnabled(false);
    // The result is dereferenced without a test, so the tag passed in must be one that
    // bodyKindByTag knows.
    applyBodyMasks(*body, bodyKindByTag(tag)->masks);
    body->setDynamic(dynamic);
    body->setTag(tag);
    s->setPhysicsBody(body.get());
    s->setVisible(false);
    // Both boxes sit on the right edge of the unflipped picture, the punch at 75% of its height
    // and the kick at 90%.
    s->setPosition(c.width, c.height * heightShare);
    fighter->addChild(s.get(), 0, tag);
  };
  box(punchTag, 0.75f, true);
  box(kickTag, 0.90f, kickDynamic);
}

// Call this after the fighter is scaled and placed, since size and position are read once. The
// shadow is returned without a parent, and the caller chooses its layer and tag.
eng::Ref<eng::Sprite> EndlessFightScene::makeShadow(eng::Node* fighter) {
  const eng::Rect box = fighter->getBoundingBox();
  auto shadow = eng::Sprite::create("images/backscape/shadow.png");
  resizeSprite(shadow.get(), box.size.width, box.size.height * 0.05f);
  // Half the height below the fighter's position is its feet, given a centred anchor: at y 350 and
  // 200 units high, the shadow lies at y 250.
  shadow->setPosition(fighter->getPositionX(), fighter->getPositionY() - box.size.height / 2);
  return shadow;
}

void EndlessFightScene::addPointer(eng::Node* fighter, const char* picture,
                                   bool pausesBeforeFadeIn) {
  const eng::Size c = fighter->getContentSize();
  auto pointer = eng::Sprite::create(picture);
  pointer->setScale(c.height * 0.1f / 100);
  pointer->setPosition(c.width * 0.5f, c.height * 1.2f);
  // A jump with no displacement: five hops in place over 5 s, ending where it began, so the
  // endless repeat does not drift.
  auto hop = eng::JumpBy::create(5, {0, 0}, c.height * 0.5f, 5);
  eng::Ref<eng::Sequence> cycle =
      pausesBeforeFadeIn
          ? eng::Sequence::create(
                {hop, eng::FadeOut::create(5), eng::DelayTime::create(15), eng::FadeIn::create(3)})
          : eng::Sequence::create({hop, eng::FadeOut::create(5), eng::FadeIn::create(3)});
  // One cycle lasts 5 + 5 + 3 = 13 s, or 28 s with the 15 s pause, during which the pointer stays
  // invisible.
  pointer->runAction(eng::RepeatForever::create(cycle));
  fighter->addChild(pointer.get());
}

// Repeats the placement of makeShadow but not its sizing, so both must keep the same offset. A
// null shadow or fighter is ignored.
void EndlessFightScene::followShadow(eng::Node* shadow, eng::Node* fighter) {
  if (!shadow || !fighter) return;
  shadow->setPosition(fighter->getPositionX(),
                      fighter->getPositionY() - fighter->getBoundingBox().size.height / 2);
}

// --- player 1 ------------------------------------------------------------------------

void EndlessFightScene::createEndlessFighter() {
  const eng::Size vs = visibleSize();
  const eng::Vec2 o = visibleOrigin();
  auto fighter = makeFighterSprite(fighterNameEndless, false);

  auto aura = makeAura(fighterNameEndless, false);
  attachAura(fighter.get(), aura.get(), lookOf(fighterNameEndless).auraScale, -1);
  // The aura is an entrance effect: it fades after 3 s and is removed at 4 s, which also stops its
  // particle work.
  aura->runAction(eng::Sequence::create(
      {eng::DelayTime::create(3), eng::FadeOut::create(1), eng::RemoveSelf::create()}));

  originFighterYEndless = o.y + vs.height * 0.5f;
  addFighterBody(fighter.get(), body::kPlayerSideFighter, 0);
  fighter->setTag(node::kPlayer1);
  fighter->setPosition(o.x + vs.width * 0.4f, o.y + originFighterYEndless);
  // Layer 4 keeps the fighter above the shadows, which are added at 3.
  addChild(fighter.get(), 4);
  makeFighterIdle(fighter.get());
  addStrikeBoxes(fighter.get(), body::kPunchBox, body::kKickBox, true);
  // No follow action is attached here, unlike a partner's shadow; the tag is the handle for moving
  // it later.
  addChild(makeShadow(fighter.get()).get(), 3, node::kPlayer1Shadow);
  addPointer(fighter.get(), "images/pointer.png", false);

  // The camera target: an invisible marker the follow action keeps in view.
  auto target = makeShadow(fighter.get());
  // makeShadow serves here just as a ready sprite. Its position under the fighter is replaced, and
  // the resting height is recorded below after that move.
  target->setPosition(o.x + vs.width * 0.48f, o.y + vs.height * 0.32f);
  target->setVisible(false);
  addChild(target.get(), 3, node::kCameraTarget);
  originalCameraYValue = target->getPositionY();

  // A 2-D renderer needs no projection switch; the follow action does the work.
  auto follow = eng::Follow::create(target.get(), {0.425f, 0.375f});
  // The tag lets the follow action be found or stopped without keeping a pointer to it.
  follow->setTag(action::kCameraFollow);
  runAction(follow);
}

// --- partners ----------------------------------------------------------------------

void EndlessFightScene::createEndlessPartnerFighter(float) {
  // The limit is inclusive: with totalPlayersPlaying at 3, a playerValue of 3 still brings a
  // partner in and 4 does not. Because playerValue grows only after a successful entry, later
  // timer calls keep returning here.
  if (playerValue > totalPlayersPlaying) return;
  const size_t slot = static_cast<size_t>(playerValue) + 1;
  // A team shorter than the partner count (a hand-made command line) simply ends the partners.
  if (slot >= kSlotCount || !arrList[slot] || !findFighter(arrList[slot])) return;
  const char* id = arrList[slot];
  const eng::Size vs = visibleSize();
  const eng::Vec2 o = visibleOrigin();
  auto fighter = makeFighterSprite(id, false);

  auto aura = makeAura(id, false);
  attachAura(fighter.get(), aura.get(), lookOf(id).auraScale, -1);
  aura->runAction(eng::Sequence::create({eng::DelayTime::create(3), eng::RemoveSelf::create()}));

  addFighterBody(fighter.get(), body::kPlayerSideFighter, 0);
  const int tag = node::partnerTag(playerValue);
  fighter->setTag(tag);
  // Overwritten at each entry, so partnerOnStage looks for the latest partner.
  player2Tag = tag;
  if (totalPlayersPlaying == 0) {
    // The lone second player starts at a fixed height, 20% to 35% across. In the other branch both
    // coordinates are random, so that several partners are less likely to start on top of each
    // other.
    const float x = eng::random().real(0.20f, 0.35f);
    fighter->setPosition(o.x + x * vs.width, o.y + vs.height * 0.35f);
    addPointer(fighter.get(), "images/pointerBlue.png", false);
  } else {
    const float x = eng::random().real(0.05f, 0.20f);
    const float y = eng::random().real(0.15f, 0.50f);
    fighter->setPosition(o.x + x * vs.width, o.y + y * vs.height);
  }
  addChild(fighter.get(), 4);
  makeFighterIdle(fighter.get());
  addStrikeBoxes(fighter.get(), body::kPunchBox, body::kKickBox, true);

  auto shadow = makeShadow(fighter.get());
  addChild(shadow.get(), 3, node::partnerShadowTag(playerValue));
  // The callback keeps a plain pointer, which does not hold the partner alive and does not turn
  // null when it goes. The shadow must therefore be removed no later than its partner.
  eng::Node* partner = fighter.get();
  shadow->runAction(eng::RepeatForever::create(
      eng::CallFuncN::create([this, partner](eng::Node* s) { followShadow(s, partner); })));

  startBrainLoop(*this, *fighter);

  // Must stay below the uses of partnerTag and partnerShadowTag, which need the old value, or the
  // fighter and its shadow would get tags of different partners.
  ++playerValue;
  updateBots(0);
  for (auto& record : dataSet)
    if (record && record->nodeTag == tag) {
      // The first record carrying this node tag gets the status display; if none matches, the
      // partner fights on without one.
      addPlayerStatus(record.get());
      break;
    }
}

// Gives null before a partner has joined, when player2Tag is outside the partner range, and also
// once the node has left the scene.
eng::Node* EndlessFightScene::partnerOnStage() const {
  return node::isPartner(player2Tag) ? getChildByTag(player2Tag) : nullptr;
}

// --- the computer opponent ---------------------------------------------------------

void EndlessFightScene::createEndlessComputer() {
  const eng::Size vs = visibleSize();
  const eng::Vec2 o = visibleOrigin();
  const char* id = stageOpponent(stageNumberEndless);
  // Its animations may not be in the cache yet: a two-player team need not include it.
  loadFighterAnimations(id);
  auto fighter = makeFighterSprite(id, true);
  copyName(computerNameEndless, id);

  // The opponent's record must already exist in its slot; it is refilled here, not created.
  DataSet& record = *dataSet[kOpponentSlot];
  record.name = id;
  record.kindTag = body::kVillain;
  record.power = 100;
  // checkLevelCrossed takes health at or below 0 on level 6 as a win, so full health must be in
  // place before the level is raised.
  record.health = 100;

  // Neither of the opponent's auras gets a removal action, so both last beyond its entrance. They
  // sit at depth -1 and 1, with the body between them.
  auto aura = makeAura(id, false);
  attachAura(fighter.get(), aura.get(), lookOf(id).auraScale, -1);
  auto front = makeAura(id, true);
  attachAura(fighter.get(), front.get(), 0.8f, 1);
  makeComputerAuraEndless();

  // The large mass makes the opponent hard to push aside in collisions.
  addFighterBody(fighter.get(), body::kVillain, 5000);
  fighter->setTag(node::kVillain);
  // Relies on levelValue still being 5, which bringInOpponent ensures by raising it afterwards. On
  // a screen 1000 wide this adds 1.4 x 4 x 1000 = 5600 to the origin; at level 6 it would be 7000,
  // a whole barrier step too far.
  fighter->setPosition(o.x + vs.width * 1.4f * static_cast<float>(levelValue - 1),
                       o.y + vs.height * 0.35f);
  addChild(fighter.get(), 4);
  makeFighterIdle(fighter.get());
  addStrikeBoxes(fighter.get(), body::kVillainPunchBox, body::kVillainKickBox, false);
  addChild(makeShadow(fighter.get()).get(), 3, node::kVillainShadow);
  addPointer(fighter.get(), "images/pointerRed.png", true);

  startBrainLoop(*this, *fighter);
  addPlayerStatus(&record);
}

}  // namespace zorvane

namespace zorvane {

// --- aura sounds ---------------------------------------------------------------------

void EndlessFightScene::makeFighterAuraEndless() {
  // The start sound plays for everyone and a second one is chosen by name. A fighter missing from
  // the list gets the start sound alone.
  auto& sound = eng::SoundEngine::get();
  sound.playEffect("sounds/auraStart1.mp3");
  const std::string_view id = fighterNameEndless;
  if (id == "ryu" || id == "girl")
    sound.playEffect("sounds/aura1.mp3");
  else if (id == "ryuevil")
    sound.playEffect("sounds/aura2.mp3");
  else if (id == "darkjon" || id == "krio")
    sound.playEffect("sounds/aura3.mp3");
}

void EndlessFightScene::makeComputerAuraEndless() {
  eng::SoundEngine::get().playEffect("sounds/auraStart1.mp3");
}

}  // namespace zorvane
