// Fighters: player 1, the partners that join every 2 s, the computer
// opponent, and the bodies, strike boxes, shadows and pointers they carry.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/animation_cache.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "fight_fixture.h"
#include "game/combat/tags.h"

namespace zorvane::testing {
namespace {

// A body made as the body table says for its tag.
void expectMasksOfItsTag(const eng::PhysicsBody* body, const std::string& what) {
  // A failed ASSERT leaves this helper but not the test that called it, so `what` goes into each
  // message to tell which body was wrong.
  ASSERT_NE(body, nullptr) << what;
  // The expected masks are looked up by the body's own tag. This shows that tag and masks agree,
  // not that the tag is the right one; callers compare the tag themselves where it matters.
  const BodyKindInfo* kind = bodyKindByTag(body->getTag());
  ASSERT_NE(kind, nullptr) << what << " tag " << body->getTag();
  EXPECT_EQ(body->getCategoryBitmask(), kind->masks.category) << what;
  EXPECT_EQ(body->getCollisionBitmask(), kind->masks.collision) << what;
  EXPECT_EQ(body->getContactTestBitmask(), kind->masks.contactTest) << what;
  EXPECT_EQ(body->getGroup(), kind->masks.group) << what;
}

// Whether the fighter carries a pointer showing `picture`.
bool hasPointer(const eng::Node* fighter, const std::string& picture) {
  // Looks at direct children and compares the texture's key with the picture's path. A child that
  // is not a sprite, or a sprite without a texture, is passed over.
  for (const auto& c : fighter->getChildren())
    if (auto* s = dynamic_cast<const eng::Sprite*>(c.get()))
      if (s->getTexture() && s->getTexture()->getKey() == picture) return true;
  return false;
}

// Checks both boxes of a fighter that is not striking: hidden, with their bodies switched off. The
// two differ in height and in whether the body is dynamic; the latter is a parameter for the kick
// because the opponent's kick box is not dynamic while the player side's is.
void expectStrikeBoxes(const eng::Node* fighter, int punch, int kick, bool kickDynamic) {
  // Box places are measured in the fighter's own content size, at its full width. For a size of
  // 100 x 200 the punch box belongs at (100, 150) and the kick box at (100, 180).
  const eng::Size c = fighter->getContentSize();
  for (auto [tag, height, dynamic] : {std::tuple{punch, 0.75f, true}, {kick, 0.9f, kickDynamic}}) {
    const eng::Node* box = fighter->getChildByTag(tag);
    ASSERT_NE(box, nullptr) << "box " << tag;
    EXPECT_FALSE(box->isVisible());
    EXPECT_FLOAT_EQ(box->getPositionX(), c.width);
    EXPECT_FLOAT_EQ(box->getPositionY(), c.height * height);
    const auto* body = dynamic_cast<const eng::PhysicsBody*>(box->getPhysicsBody());
    expectMasksOfItsTag(body, "box " + std::to_string(tag));
    EXPECT_EQ(body->getTag(), tag);
    EXPECT_FALSE(body->isEnabled());
    EXPECT_EQ(body->isDynamic(), dynamic) << "box " << tag;
    EXPECT_FLOAT_EQ(body->getMass(), 50);
  }
}

using Fighters = FightFixture;

TEST_F(Fighters, PlayerOneStandsWithBodyBoxesShadowAndCamera) {
  EndlessFightScene* layer = startOnePlayer();
  eng::Node* p1 = layer->getChildByTag(node::kPlayer1);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1->getName(), "ryu");
  EXPECT_EQ(p1->getLocalZOrder(), 4);
  EXPECT_FLOAT_EQ(p1->getPositionX(), kW * 0.4f);
  // The standing height is checked through the recorded global, not through the node's own y.
  EXPECT_FLOAT_EQ(originFighterYEndless, kH * 0.5f);
  // At this scale 100 units of the picture cover a fifth of kH.
  EXPECT_FLOAT_EQ(p1->getScaleX(), kH * 0.2f / 100);
  const eng::PhysicsBody* body = bodyOf(p1);
  expectMasksOfItsTag(body, "player 1");
  EXPECT_EQ(body->getTag(), body::kPlayerSideFighter);
  EXPECT_TRUE(body->isDynamic());
  EXPECT_FALSE(body->isRotationEnabled());
  EXPECT_FALSE(body->isGravityEnabled());
  expectStrikeBoxes(p1, node::kPunchBox, node::kKickBox, true);
  EXPECT_TRUE(hasPointer(p1, "images/pointer.png"));
  ASSERT_NE(layer->getChildByTag(node::kPlayer1Shadow), nullptr);
  eng::Node* target = layer->getChildByTag(node::kCameraTarget);
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(target->isVisible());
  EXPECT_FLOAT_EQ(originalCameraYValue, kH * 0.32f);
  EXPECT_NE(layer->getActionByTag(action::kCameraFollow), nullptr);
}

TEST_F(Fighters, OnePlayerGetsFourPartnersEveryTwoSeconds) {
  EndlessFightScene* layer = startOnePlayer();
  layer->unschedule("createCop");  // no crowd to chase: the partners stand where they came in
  // Partners are due at 2, 4, 6 and 8 s, so sampling at odd seconds stays a full second away from
  // a join. The repeated 4 at 11 s shows that no fifth partner came at 10 s.
  const int expectedCount[] = {0, 1, 2, 3, 4, 4};  // at 1, 3, 5, 7, 9 and 11 s
  for (int i = 0; i < 6; ++i) {
    runSeconds(i == 0 ? 1 : 2);
    EXPECT_EQ(playerValue, expectedCount[i]) << "at " << (1 + 2 * i) << " s";
  }
  const char* names[] = {"girl", "ryuevil", "krio", "darkjon"};
  for (int n = 0; n < 4; ++n) {
    eng::Node* partner = layer->getChildByTag(node::partnerTag(n));
    ASSERT_NE(partner, nullptr) << n;
    // Partner n takes entry n + 1 of the list. The next line pins the names too, so a changed team
    // list fails even if partners still follow it.
    EXPECT_EQ(partner->getName(), arrList[n + 1]);
    EXPECT_EQ(partner->getName(), names[n]);
    EXPECT_NE(partner->getActionByTag(action::kBrainLoop), nullptr);
    // The blue pointer marks a human second player, so partners in a one-player game must not
    // carry it.
    EXPECT_FALSE(hasPointer(partner, "images/pointerBlue.png"));
    expectMasksOfItsTag(bodyOf(partner), "partner");
    expectStrikeBoxes(partner, node::kPunchBox, node::kKickBox, true);
    // Partners start in the street's left quarter and their shadows follow them.
    EXPECT_GE(partner->getPositionX(), kW * 0.05f - 1);
    eng::Node* shadow = layer->getChildByTag(node::partnerShadowTag(n));
    ASSERT_NE(shadow, nullptr) << n;
    // The shadow lies at the fighter's feet: same x, and y lowered by half the bounding box. A
    // fighter at y 300 with a box 200 high has its shadow at 200.
    EXPECT_FLOAT_EQ(shadow->getPositionX(), partner->getPositionX());
    EXPECT_NEAR(shadow->getPositionY(),
                partner->getPositionY() - partner->getBoundingBox().size.height / 2, 1e-3);
  }
  EXPECT_EQ(layer->getChildByTag(node::partnerTag(4)), nullptr);
  EXPECT_EQ(player2Tag, 9904);
}

TEST_F(Fighters, TwoPlayersGetExactlyOnePartnerWithABluePointer) {
  // The team list passes on a pointer to this buffer, so the name has to be in place before the
  // fight starts.
  copyName(player2, "krio");
  EndlessFightScene* layer = startFight({"ryu", player2}, 1, 1, 3);
  // Seven seconds cover the joins due at 2, 4 and 6 s, so a count of 1 shows the limit and not a
  // lack of time.
  runSeconds(7);
  EXPECT_EQ(playerValue, 1);
  eng::Node* second = layer->getChildByTag(node::partnerTag(0));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getName(), "krio");
  // The factor here is 0.08 of kH, where player 1's ryu uses 0.2.
  EXPECT_FLOAT_EQ(second->getScaleX(), kH * 0.08f / 100);
  EXPECT_NEAR(second->getPositionY(), kH * 0.35f, 1e-3);
  EXPECT_TRUE(hasPointer(second, "images/pointerBlue.png"));
  EXPECT_EQ(layer->getChildByTag(node::partnerTag(1)), nullptr);
}

TEST_F(Fighters, OpponentByStage) {
  // Entry stage - 1 belongs to the stage. Stages 5 and 6 share krio, and darkjon returns for stage
  // 7.
  const char* expected[] = {"ryu", "girl", "ryuevil", "darkjon", "krio", "krio", "darkjon"};
  for (int stage = 1; stage <= 7; ++stage) EXPECT_STREQ(stageOpponent(stage), expected[stage - 1]);
}

TEST_F(Fighters, OpponentEntersWithItsRecordBoxesAndAnimations) {
  copyName(player2, "girl");
  // Stage 6: the opponent is krio, who is in neither player's team here.
  EndlessFightScene* layer = startFight({"ryu", player2}, 6, 2, 3);
  // Set after the start and before the opponent is built, because the entrance place depends on
  // it: level 5 gives the factor 4 in the x checked below.
  levelValue = 5;
  // Called directly, so the test need not beat five waves first.
  layer->createEndlessComputer();
  eng::Node* villain = layer->getChildByTag(node::kVillain);
  ASSERT_NE(villain, nullptr);
  EXPECT_EQ(villain->getName(), "krio");
  EXPECT_STREQ(computerNameEndless, "krio");
  EXPECT_FLOAT_EQ(villain->getPositionX(), kW * 1.4f * 4);
  EXPECT_FLOAT_EQ(villain->getPositionY(), kH * 0.35f);
  const DataSet& record = *dataSet[kOpponentSlot];
  EXPECT_EQ(record.name, "krio");
  EXPECT_EQ(record.kindTag, 102);
  ASSERT_NE(record.healthBar, nullptr);
  const eng::PhysicsBody* body = bodyOf(villain);
  expectMasksOfItsTag(body, "villain");
  EXPECT_EQ(body->getTag(), body::kVillain);
  EXPECT_FLOAT_EQ(body->getMass(), 5000);
  // Unlike on the player side, the kick box's body is not dynamic here, hence the false.
  expectStrikeBoxes(villain, node::kVillainPunchBox, node::kVillainKickBox, false);
  EXPECT_TRUE(hasPointer(villain, "images/pointerRed.png"));
  EXPECT_NE(layer->getChildByTag(node::kVillainShadow), nullptr);
  EXPECT_NE(villain->getActionByTag(action::kBrainLoop), nullptr);
  // The key is the fighter's name followed by the move.
  EXPECT_NE(eng::AnimationCache::get().getAnimation("krioidle"), nullptr);
  EXPECT_EQ(
      eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, "sounds/auraStart1.mp3"),
      1);
}

TEST_F(Fighters, PlayerOnesAuraSoundsByFighter) {
  const std::pair<const char*, const char*> rows[] = {{"ryu", "sounds/aura1.mp3"},
                                                      {"girl", "sounds/aura1.mp3"},
                                                      {"ryuevil", "sounds/aura2.mp3"},
                                                      {"darkjon", "sounds/aura3.mp3"},
                                                      {"krio", "sounds/aura3.mp3"}};
  for (auto [id, aura] : rows) {
    EndlessFightScene* layer = startFight({id}, 1, 1, 2);
    auto& sound = eng::SoundEngine::get();
    // Starting the fight may already have made sounds; clearing them leaves those of the aura
    // call.
    sound.clearCalls();
    layer->makeFighterAuraEndless();
    std::vector<std::string> played;
    for (const auto& call : sound.getCalls())
      if (call.kind == eng::SoundCall::Kind::PlayEffect) played.push_back(call.path);
    // Compares the whole list, so order and number count as well: the shared start sound first,
    // then the fighter's own aura, and no other effect.
    EXPECT_EQ(played, (std::vector<std::string>{"sounds/auraStart1.mp3", aura})) << id;
    eng::Director::get().reset();
  }
}

}  // namespace
}  // namespace zorvane::testing
