// Tags and body masks: every body kind's row, lookups by tag, the tag
// predicates, and the pairs that must (not) push each other.
#include "game/combat/tags.h"

#include <gtest/gtest.h>

#include <set>

namespace zorvane {
namespace {

// A mask of -1 has all 32 bits set and meets any mask that is not zero; 0 meets nothing. Boxes
// with collision 0 can therefore report a hit without pushing anybody.
TEST(BodyKinds, RowsMatchTheCollisionTable) {
  struct Row {
    BodyKind kind;
    int tag;
    int32_t collision;
    int group;
  };
  const Row rows[] = {
      {BodyKind::PlayerSideFighter, 101, -1, 0},
      {BodyKind::Villain, 102, -1, 0},
      {BodyKind::Runner, 103, -1, -1},
      {BodyKind::PunchBox, 301, 0, 0},
      {BodyKind::KickBox, 501, 0, 0},
      {BodyKind::VillainPunchBox, 302, 0, 0},
      {BodyKind::VillainKickBox, 502, 0, 0},
      {BodyKind::RunnerStrikeBox, 7689, 0, -1},
      {BodyKind::PlayerPower, 201, 0, 0},
      {BodyKind::PlayerBigPower, 3031, -1, 0},
      {BodyKind::EnemyPower, 202, 0, 0},
      {BodyKind::EnemyBigPower, 3032, -1, 0},
      {BodyKind::LooseProp, 19919, -1, 0},
      {BodyKind::IceEmitter, 3031, 0, 0},
      {BodyKind::Fire, 201, -1, 0},
  };
  // A kind added to the table without a row here fails at once instead of going untested.
  ASSERT_EQ(std::size(rows), kBodyKinds.size());
  for (const Row& row : rows) {
    const BodyKindInfo& info = bodyKind(row.kind);
    SCOPED_TRACE(info.name);
    EXPECT_EQ(info.bodyTag, row.tag);
    // Category and contact-test masks are the same for all kinds, so only the group can keep two
    // bodies from reporting a contact.
    EXPECT_EQ(info.masks.category, -1);
    EXPECT_EQ(info.masks.contactTest, -1);
    EXPECT_EQ(info.masks.collision, row.collision);
    EXPECT_EQ(info.masks.group, row.group);
  }
}

// Two tags belong to two kinds each: 201 to PlayerPower and Fire, 3031 to PlayerBigPower and
// IceEmitter. The lookup has to settle on the power in both cases, so a body's tag alone does not
// identify a fire or an ice emitter.
TEST(BodyKinds, LookupByTagGivesTheKindBodiesAreCreatedAs) {
  const std::pair<int, BodyKind> rows[] = {
      {101, BodyKind::PlayerSideFighter}, {103, BodyKind::Runner},
      {201, BodyKind::PlayerPower},       {3031, BodyKind::PlayerBigPower},
      {3032, BodyKind::EnemyBigPower},    {7689, BodyKind::RunnerStrikeBox},
      {19919, BodyKind::LooseProp},
  };
  for (const auto& [tag, kind] : rows) {
    // An assertion rather than an expectation, because the next line dereferences the result.
    ASSERT_NE(bodyKindByTag(tag), nullptr) << tag;
    EXPECT_EQ(bodyKindByTag(tag)->kind, kind) << tag;
  }
  for (int unknown : {0, 111, 9901, 554328}) EXPECT_EQ(bodyKindByTag(unknown), nullptr) << unknown;
}

// The world's rule: bodies that share a negative group never meet; others
// report when categories meet contact-test masks and push when categories
// meet collision masks.
bool reports(const BodyMasks& a, const BodyMasks& b) {
  // Only a negative group separates bodies. Group 0 is shared by most kinds and has no effect.
  if (a.group < 0 && a.group == b.group) return false;
  return (a.category & b.contactTest) && (b.category & a.contactTest);
}
// Both directions must agree, so one empty collision mask is enough to prevent a push. PunchBox
// against Villain fails this way: the villain's mask is -1, but the punch box's is 0.
bool pushes(const BodyMasks& a, const BodyMasks& b) {
  if (a.group < 0 && a.group == b.group) return false;
  return (a.category & b.collision) && (b.category & a.collision);
}

TEST(BodyKinds, PairsPushOnlyWhereTheTableSays) {
  using K = BodyKind;
  struct Pair {
    K a, b;
    bool push;
  };
  const Pair pairs[] = {
      {K::PlayerSideFighter, K::Villain, true},
      {K::PlayerSideFighter, K::Runner, true},
      {K::Runner, K::Runner, false},
      {K::RunnerStrikeBox, K::Runner, false},
      {K::RunnerStrikeBox, K::PlayerSideFighter, false},
      {K::PunchBox, K::Villain, false},
      {K::PlayerPower, K::Runner, false},
      {K::PlayerBigPower, K::EnemyBigPower, true},
      {K::IceEmitter, K::Villain, false},
      {K::Fire, K::Runner, true},
      {K::LooseProp, K::Villain, true},
  };
  for (const Pair& p : pairs) {
    const BodyMasks& a = bodyKind(p.a).masks;
    const BodyMasks& b = bodyKind(p.b).masks;
    SCOPED_TRACE(std::string(bodyKind(p.a).name) + " / " + std::string(bodyKind(p.b).name));
    // Runners and their strike boxes share group -1, so they neither push nor report each other. A
    // strike box against a player-side fighter still reports, although it does not push.
    const bool sameGroup = a.group < 0 && a.group == b.group;
    EXPECT_EQ(reports(a, b), !sameGroup);
    EXPECT_EQ(pushes(a, b), p.push);
    // Swapping the two bodies must not change the answer, as the order in which a pair meets
    // carries no meaning.
    EXPECT_EQ(pushes(b, a), p.push);
  }
}

TEST(NodeTags, PartnerAndPlayerSidePredicates) {
  // Partners are 9901 to 9905, so 9900 and 9906 test both edges of the range. Tag 101 is on the
  // player's side without being a partner.
  const std::tuple<int, bool, bool> rows[] = {
      {101, false, true},   {9901, true, true},  {9905, true, true},     {9900, false, false},
      {9906, false, false}, {102, false, false}, {554329, false, false}, {8801, false, false},
  };
  for (const auto& [tag, partner, playerSide] : rows) {
    EXPECT_EQ(node::isPartner(tag), partner) << tag;
    EXPECT_EQ(node::isPlayerSide(tag), playerSide) << tag;
  }
  // Partner numbers start at 0, so number 3 is the fourth partner: 9901 + 3 for the fighter and
  // 8801 + 3 for its shadow.
  EXPECT_EQ(node::partnerTag(3), 9904);
  EXPECT_EQ(node::partnerShadowTag(3), 8804);
}

// Nodes are found by tag alone, so two roles sharing a number would be mistaken for each other.
TEST(NodeTags, FightWorldTagsAreDistinct) {
  using namespace node;
  const int tags[] = {kFightLayer,      kPlayer1,         kVillain,         kRunner,
                      kPlayer1Defeated, kOtherDefeated,   kPlayer1Shadow,   kCameraTarget,
                      kVillainShadow,   kNameLabel,       kRightBarrier,    kLeftBarrier,
                      kLooseProp,       kPropFire,        kCannonBall,      kBurning,
                      kPunchBox,        kKickBox,         kVillainPunchBox, kVillainKickBox,
                      kRunnerHealthBar, kRunnerStrikeBox, kDeadMark};
  std::set<int> seen;
  // insert() reports false in second when the value is already in the set, which makes the message
  // name the repeated tag.
  for (int t : tags) EXPECT_TRUE(seen.insert(t).second) << t;
  // Five partners, numbers 0 to 4, the same range the predicate accepts.
  for (int n = 0; n < 5; ++n) {
    EXPECT_TRUE(seen.insert(partnerTag(n)).second);
    EXPECT_TRUE(seen.insert(partnerShadowTag(n)).second);
  }
  for (int t = kFirstBackgroundTile; t <= kLastBackgroundTile; ++t)
    EXPECT_TRUE(seen.insert(t).second) << t;
}

}  // namespace
}  // namespace zorvane
