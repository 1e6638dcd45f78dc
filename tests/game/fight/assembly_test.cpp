// The fight scene as its factory and initialiser build it: scene layout,
// hand-off lines, timers, street tiles, drums, barriers and the cannon table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/media/sprite.h"
#include "engine/physics/physics_world.h"
#include "fight_fixture.h"
#include "game/combat/tags.h"
#include "game/platform/bridge.h"

namespace zorvane::testing {
namespace {

TEST(CannonTable, CountsByStageAndDifficulty) {
  // Stages and difficulties count from 1 and the array from 0: stage 7 at difficulty 3 is
  // expected[6][2], which is 4.
  const int expected[7][4] = {{0, 0, 0, 0}, {0, 1, 1, 3}, {1, 1, 2, 3}, {2, 2, 2, 3},
                              {2, 2, 2, 3}, {2, 2, 3, 4}, {3, 3, 4, 5}};
  for (int stage = 1; stage <= 7; ++stage)
    for (int difficulty = 1; difficulty <= 4; ++difficulty)
      EXPECT_EQ(cannonCount(stage, difficulty), expected[stage - 1][difficulty - 1])
          << "stage " << stage << " difficulty " << difficulty;
  // Values just outside either range give no cannons instead of reading past the table.
  for (auto [stage, difficulty] : {std::pair{0, 1}, {8, 1}, {7, 0}, {7, 5}, {-1, -1}})
    EXPECT_EQ(cannonCount(stage, difficulty), 0) << stage << "/" << difficulty;
}

// Reading stops at the first character that is not a digit, so 12ab gives 12. A minus sign is not
// a digit either, so -5 gives 0, as do empty and null text.
TEST(TagText, FightLayerReadsLeadingDigits) {
  const std::pair<const char*, int> cases[] = {
      {"9903", 9903}, {"12ab", 12}, {"", 0}, {"-5", 0}, {nullptr, 0}};
  for (auto [text, value] : cases)
    EXPECT_EQ(EndlessFightScene::stoi(text), value) << (text ? text : "null");
}

using FightAssembly = FightFixture;

TEST_F(FightAssembly, SceneHoldsTheFightAndDisplayLayersAndAWorld) {
  std::vector<std::string> bridge;
  // Installed before the fight starts, because the call it has to catch is made while the scene is
  // being built.
  setBridgeObserver([&](std::string_view fn, std::string_view arg, int) {
    bridge.push_back(std::string(fn) + "(" + std::string(arg) + ")");
  });
  // The start prints the old count before replacing it, so a known value is needed for the line
  // checked below.
  totalPlayersPlaying = 0;
  EndlessFightScene* layer = startOnePlayer();
  // The observer writes to a local vector by reference, so it has to be removed before that vector
  // goes away.
  setBridgeObserver({});

  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(scene->getName(), "EndlessFightScene");
  EXPECT_EQ(layer->getParent(), scene.get());
  EXPECT_EQ(layer->getTag(), node::kFightLayer);
  EXPECT_EQ(layer->getLocalZOrder(), 1);
  ASSERT_NE(_hudEndless, nullptr);
  // One above the fight layer, so the display is drawn over the fight.
  EXPECT_EQ(reinterpret_cast<eng::Node*>(_hudEndless)->getLocalZOrder(), 2);
  ASSERT_NE(eng::physicsWorldOf(scene.get()), nullptr);
  EXPECT_EQ(eng::physicsWorldOf(scene.get())->getGravity().y, -250);
  // Comparing the whole list also proves that no other bridge call was made.
  EXPECT_EQ(bridge, std::vector<std::string>{"hideAd(abc)"});
  // The player count line reports the value before this fight set it.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "name = ryu");
  EXPECT_EQ(lines[1], "TotalPlayers = 0");
  EXPECT_EQ(layer->killCount, 0);
}

TEST_F(FightAssembly, TimersByGameMode) {
  struct Row {
    int mode;
    std::vector<std::pair<std::string, double>> timers;
  };
  // The order counts, because the lists are compared entry by entry. Mode 3 differs only by
  // updateBots, which sits third, right after createCop.
  const Row rows[] = {
      {2,
       {{"repeatWalking", 0.02},
        {"createCop", 0.5},
        {"createEndlessPartnerFighter", 2},
        {"checkLevelCrossed", 5},
        {"popMessage", 2},
        {"UpdateComputerOpponent", 1},
        {"updatePositions", 0.1}}},
      {3,
       {{"repeatWalking", 0.02},
        {"createCop", 0.5},
        {"updateBots", 2},
        {"createEndlessPartnerFighter", 2},
        {"checkLevelCrossed", 5},
        {"popMessage", 2},
        {"UpdateComputerOpponent", 1},
        {"updatePositions", 0.1}}},
  };
  for (const Row& row : rows) {
    copyName(player2, "girl");
    EndlessFightScene* layer = startFight({"ryu", player2}, 1, 1, row.mode);
    std::vector<std::pair<std::string, double>> live;
    for (const auto& t : eng::Director::get().getScheduler().timersOf(layer))
      live.emplace_back(t.key, t.interval);
    // A missing, extra or moved timer fails here, and so does one with another interval.
    EXPECT_EQ(live, row.timers) << "mode " << row.mode;
    eng::Director::get().reset();
  }
}

TEST_F(FightAssembly, StreetTilesTouchEdgeToEdgeFromThreeQuartersOfTheWidth) {
  for (int mode : {2, 3}) {
    copyName(player2, "girl");
    EndlessFightScene* layer = startFight({"ryu", player2}, 4, 1, mode);
    // Street tiles are what remains at depth 0 once barriers and loose props are taken out. The
    // props matter because stage 4 has two cannons even at difficulty 1.
    std::vector<eng::Node*> tiles;
    for (const auto& c : layer->getChildren())
      if (c->getLocalZOrder() == 0 && c->getTag() != node::kRightBarrier &&
          c->getTag() != node::kLeftBarrier && c->getTag() != node::kLooseProp)  // cannons
        tiles.push_back(c.get());
    // Mode 3 puts one more tile in front of the tagged five, so their indexes all shift by one.
    const size_t extra = mode == 3 ? 1 : 0;
    ASSERT_EQ(tiles.size(), 5 + extra) << "mode " << mode;
    const bool mirrored[] = {false, true, false, true, true};
    for (size_t i = 0; i < 5; ++i) {
      eng::Node* t = tiles[i + extra];
      EXPECT_EQ(t->getTag(), node::kFirstBackgroundTile + int(i));
      EXPECT_EQ(t->isFlippedX(), mirrored[i]) << "tile " << i;
      EXPECT_FLOAT_EQ(t->getScaleX(), kW * 0.26f / 100);
      EXPECT_NEAR(t->getPositionY(), t->getBoundingBox().size.height * 0.46f, 1e-3);
      // The first tile stands at three quarters of the screen width and each later one a full tile
      // width after its neighbour, so no gap or overlap appears.
      const float expectedX =
          i == 0 ? kW * 0.75f
                 : tiles[i + extra - 1]->getPositionX() + t->getBoundingBox().size.width;
      EXPECT_NEAR(t->getPositionX(), expectedX, 1e-2) << "tile " << i;
    }
    if (extra) {
      eng::Node* left = tiles[0];
      // The extra tile has no tag, so lookups by background tag still find just the five.
      EXPECT_EQ(left->getTag(), eng::kNoTag);
      EXPECT_TRUE(left->isFlippedX());
      EXPECT_NEAR(left->getPositionX(), kW * 0.75f - left->getBoundingBox().size.width, 1e-2);
    }
    eng::Director::get().reset();
  }
}

TEST_F(FightAssembly, DrumsStandInTheStagesRangeWithFireAndAStaticBody) {
  // Stages 1 and 2 shift the first level's drums one screen to the right.
  const std::pair<int, float> rows[] = {{1, 2}, {2, 2}, {3, 1}, {7, 1}};
  // The second value multiplies the range of x: with 2 the drums stand between 1.0 and 1.8 screen
  // widths, with 1 between 0.5 and 0.9.
  for (auto [stage, m] : rows) {
    // Only a range is promised for the position, so several builds are tried to give a stray drum
    // more chances to show.
    for (int run = 0; run < 5; ++run) {
      EndlessFightScene* layer = startOnePlayer(stage);
      std::vector<eng::Node*> drums;  // the stage's cannons share the drums' tag
      // The tag alone is not enough to pick out a drum, so the texture's key decides.
      for (eng::Node* prop : childrenTagged(layer, node::kLooseProp))
        if (auto* s = dynamic_cast<eng::Sprite*>(prop);
            s && s->getTexture() && s->getTexture()->getKey().find("drum") != std::string::npos)
          drums.push_back(prop);
      ASSERT_EQ(drums.size(), 2u);
      for (eng::Node* drum : drums) {
        EXPECT_EQ(drum->getLocalZOrder(), 5);
        EXPECT_GE(drum->getPositionX(), kW * 0.5f * m);
        EXPECT_LE(drum->getPositionX(), kW * 0.9f * m);
        EXPECT_GE(drum->getPositionY(), kH * 0.2f);
        EXPECT_LE(drum->getPositionY(), kH * 0.7f);
        EXPECT_FLOAT_EQ(drum->getScaleX(), kH * 0.06f / 100);
        eng::Node* fire = drum->getChildByTag(node::kPropFire);
        ASSERT_NE(fire, nullptr);
        // A negative depth draws the fire behind the drum it belongs to.
        EXPECT_EQ(fire->getLocalZOrder(), -1);
        eng::PhysicsBody* body = bodyOf(drum);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getTag(), body::kLooseProp);
        // A static body is not moved by what hits it, but with a full collision mask it still
        // blocks other bodies.
        EXPECT_FALSE(body->isDynamic());
        EXPECT_EQ(body->getCollisionBitmask(), -1);
        EXPECT_EQ(body->getCategoryBitmask(), -1);
        EXPECT_EQ(body->getContactTestBitmask(), -1);
        EXPECT_FLOAT_EQ(body->getMass(), 5);
      }
      eng::Director::get().reset();
    }
  }
}

TEST_F(FightAssembly, BarriersMarkTheEndsOfTheFirstLevel) {
  EndlessFightScene* layer = startOnePlayer();
  eng::Node* right = layer->getChildByTag(node::kRightBarrier);
  eng::Node* left = layer->getChildByTag(node::kLeftBarrier);
  ASSERT_NE(right, nullptr);
  ASSERT_NE(left, nullptr);
  EXPECT_FLOAT_EQ(right->getPositionX(), 1.5f * kW);
  EXPECT_FLOAT_EQ(left->getPositionX(), 0.08f * kW);
  EXPECT_TRUE(left->isFlippedX());
  EXPECT_FALSE(right->isFlippedX());
  for (eng::Node* b : {left, right}) {
    const eng::Size box = b->getBoundingBox().size;
    EXPECT_NEAR(box.width, kW * 0.04f, 1e-2);
    EXPECT_NEAR(box.height, kH * 0.6f, 1e-2);
    // The lower edge is at 0.05 of the screen height. With a barrier 0.6 high, the centre comes to
    // 0.05 + 0.3, or 0.35.
    EXPECT_NEAR(b->getPositionY(), kH * 0.05f + box.height / 2, 1e-2);
    // Without a body the barriers cannot stop anyone by contact; they only mark a position.
    EXPECT_EQ(b->getPhysicsBody(), nullptr);
  }
  // Rebuilding replaces both instead of adding more.
  layer->buildLevelBarriers();
  EXPECT_EQ(childrenTagged(layer, node::kRightBarrier).size(), 1u);
  EXPECT_EQ(childrenTagged(layer, node::kLeftBarrier).size(), 1u);
}

TEST_F(FightAssembly, ResizeSpriteGivesTheRequestedBox) {
  auto n = eng::Node::create();
  n->setContentSize({40, 10});
  // Each axis is scaled on its own, here by 2.5 across and 3 upwards, so the proportions may
  // change.
  EndlessFightScene::resizeSprite(n.get(), 100, 30);
  EXPECT_FLOAT_EQ(n->getBoundingBox().size.width, 100);
  EXPECT_FLOAT_EQ(n->getBoundingBox().size.height, 30);
  // A new node has no size, and dividing by it would give no usable scale.
  auto empty = eng::Node::create();
  EndlessFightScene::resizeSprite(empty.get(), 100, 30);  // no box: left unscaled
  EXPECT_FLOAT_EQ(empty->getScaleX(), 1);
  // Nothing to compare here: the check is that a null node is passed over without a crash.
  EndlessFightScene::resizeSprite(nullptr, 1, 1);
}

}  // namespace
}  // namespace zorvane::testing
