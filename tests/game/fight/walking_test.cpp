// The walking loop and the positions timer: camera target table, shadows,
// depth order, aim point, the camera follow and the end of the fight.
#include <gtest/gtest.h>

#include <string>

#include "fight_fixture.h"
#include "game/combat/tags.h"
#include "game/hud/endless_game_hud.h"
#include "game/platform/bridge.h"

namespace zorvane::testing {
namespace {

class Walking : public FightFixture {
 protected:
  // A fight with nothing moving: player 1 idle, every timer still scheduled.
  EndlessFightScene* startStill(int mode = 2) {
    copyName(player2, "girl");
    layer = mode == 2 ? startOnePlayer() : startFight({"ryu", player2}, 1, 1, 3);
    p1 = layer->getChildByTag(node::kPlayer1);
    camera = layer->getChildByTag(node::kCameraTarget);
    return layer;
  }
  // Runs one walking tick with player 1 at `at`, then lets the camera move end.
  eng::Vec2 cameraAfterTick(eng::Vec2 at) {
    p1->setPosition(at);
    camera->stopAllActions();
    layer->repeatWalking(0);
    if (camera->getNumberOfRunningActions() == 0) return camera->getPosition();
    for (int i = 0; i < 31 && camera->getNumberOfRunningActions() > 0; ++i)
      eng::Director::get().step();
    return camera->getPosition();
  }

  EndlessFightScene* layer = nullptr;
  eng::Node* p1 = nullptr;
  eng::Node* camera = nullptr;
};

TEST_F(Walking, CameraTargetTableForOnePlayer) {
  startStill();
  const float y0 = originalCameraYValue;  // 0.32 H
  const float high = y0 + kH * 0.2f + 10;
  struct Row {
    const char* name;
    eng::Vec2 p1;
    eng::Vec2 target;
  } rows[] = {
      {"left of the start, low", {100, 300}, {kW * 0.48f, y0}},
      {"left of the start, high", {100, high}, {kW * 0.48f, high}},
      {"past the level's end, low", {kW * 1.25f, 300}, {kW * 1.0f, y0}},
      {"past the level's end, high", {kW * 1.25f, high}, {kW * 1.0f, high}},
      {"in the level, high", {900, high}, {900, high}},
      {"in the level, low", {900, 300}, {900, y0}},
  };
  for (const Row& row : rows) {
    const eng::Vec2 at = cameraAfterTick(row.p1);
    EXPECT_NEAR(at.x, row.target.x, 1e-2) << row.name;
    EXPECT_NEAR(at.y, row.target.y, 1e-2) << row.name;
  }
}

TEST_F(Walking, CameraTargetStaysWhenPlayerOneIsNearOrJumping) {
  startStill();
  const eng::Vec2 start = camera->getPosition();
  // Within 30 % of the width and exactly at the resting height: no move.
  p1->setPosition(start.x + kW * 0.29f, originalCameraYValue + kH * 0.05f);
  layer->repeatWalking(0);
  EXPECT_EQ(camera->getNumberOfRunningActions(), 0u);
  // A jump holds the target and keeps the shadow on the ground.
  eng::Node* shadow = layer->getChildByTag(node::kPlayer1Shadow);
  const float groundY = shadow->getPositionY();
  fighterJumpingEndless = true;
  p1->setPosition(900, 500);
  layer->repeatWalking(0);
  EXPECT_EQ(camera->getNumberOfRunningActions(), 0u);
  EXPECT_FLOAT_EQ(shadow->getPositionX(), 900);
  EXPECT_FLOAT_EQ(shadow->getPositionY(), groundY);
  fighterJumpingEndless = false;
  layer->repeatWalking(0);
  EXPECT_FLOAT_EQ(shadow->getPositionY(), 500 - p1->getBoundingBox().size.height / 2);
}

TEST_F(Walking, TwoPlayerCameraTakesTheMidpoint) {
  startStill(3);
  runSeconds(2.05);  // the second player joins at 2 s
  eng::Node* p2 = layer->getChildByTag(player2Tag);
  ASSERT_NE(p2, nullptr);
  const float y0 = originalCameraYValue;
  const float high = y0 + kH * 0.2f + 10;
  p2->setPosition(500, high + 100);
  eng::Vec2 at = cameraAfterTick({900, high});
  EXPECT_NEAR(at.x, 700, 1e-2);
  EXPECT_NEAR(at.y, high + 50, 1e-2);
  p2->setPosition(300, 100);
  at = cameraAfterTick({100, 300});
  EXPECT_NEAR(at.x, 200, 1e-2);
  EXPECT_NEAR(at.y, y0, 1e-2);
}

TEST_F(Walking, HeldDirectionsStartSteps) {
  startStill();
  struct Row {
    const char* name;
    bool left, right, up, down;
    int dx, dy;  // sign of the movement after half a second; 2: either way
  } rows[] = {
      {"left and right together: left wins", true, true, false, false, -1, 0},
      {"right", false, true, false, false, 1, 0},
      {"up", false, false, true, false, 2, 1},
      {"down", false, false, false, true, 2, -1},
  };
  for (const Row& row : rows) {
    p1->setPosition(kW * 0.5f, kH * 0.4f);
    leftEndless = row.left, rightEndless = row.right, upEndless = row.up, downEndless = row.down;
    runSeconds(0.5);
    leftEndless = rightEndless = upEndless = downEndless = false;
    runSeconds(0.5);  // the last step ends
    const float dx = p1->getPositionX() - kW * 0.5f, dy = p1->getPositionY() - kH * 0.4f;
    if (row.dx != 2) {
      EXPECT_EQ((dx > 1) - (dx < -1), row.dx) << row.name << " dx " << dx;
    }
    EXPECT_EQ((dy > 1) - (dy < -1), row.dy) << row.name << " dy " << dy;
  }
}

TEST_F(Walking, StalePlayer2TagNamesNoSecondPlayer) {
  // Before the second player joins, player2Tag still holds 0 from the load or
  // an old fight's value; a node that happens to carry it is not player 2.
  startStill(3);
  player2Tag = 0;
  auto stray = eng::Node::create();
  stray->setPosition(3000, 600);
  layer->addChild(stray.get(), 1, 0);
  const eng::Vec2 at = cameraAfterTick({900, 300});
  EXPECT_NEAR(at.x, 900, 1e-2);
  EXPECT_NEAR(at.y, originalCameraYValue, 1e-2);
}

TEST_F(Walking, FollowKeepsTheCameraTargetAtItsWindowPoint) {
  startStill();
  camera->setPosition(2000, 400);
  eng::Director::get().step();
  EXPECT_NEAR(layer->getPositionX(), kW * 0.425f - 2000, 1e-3);
  EXPECT_NEAR(layer->getPositionY(), kH * 0.375f - 400, 1e-3);
}

TEST_F(Walking, OpponentShadowStaysUnderTheOpponent) {
  startStill();
  layer->createEndlessComputer();
  eng::Node* villain = layer->getChildByTag(node::kVillain);
  villain->setPosition(1500, 420);
  layer->removeChildByTag(node::kPlayer1);  // the loop still places it without player 1
  layer->repeatWalking(0);
  eng::Node* shadow = layer->getChildByTag(node::kVillainShadow);
  EXPECT_FLOAT_EQ(shadow->getPositionX(), 1500);
  EXPECT_FLOAT_EQ(shadow->getPositionY(), 420 - villain->getBoundingBox().size.height / 2);
}

TEST_F(Walking, DepthOrderByBottomAndAimAtTheLowestOfPlayerOnesSide) {
  startStill();
  runSeconds(4.05);  // two partners
  eng::Node* a = layer->getChildByTag(node::partnerTag(0));
  eng::Node* b = layer->getChildByTag(node::partnerTag(1));
  p1->setPosition(600, 400);
  a->setPosition(500, 200);
  b->setPosition(700, 300);
  layer->updatePositions(0);
  // Lower on the street is drawn in front.
  EXPECT_GT(a->getLocalZOrder(), b->getLocalZOrder());
  EXPECT_GT(b->getLocalZOrder(), p1->getLocalZOrder());
  EXPECT_FLOAT_EQ(layer->aimX, 500);
  EXPECT_FLOAT_EQ(layer->aimY, 200);
  // Every non-street child has a distinct z from 5 on; street and barriers are back at 0.
  std::vector<int> zs;
  for (const auto& c : layer->getChildren()) {
    const int tag = c->getTag();
    const bool street = (tag >= node::kFirstBackgroundTile && tag <= node::kLastBackgroundTile) ||
                        tag == node::kRightBarrier || tag == node::kLeftBarrier;
    if (street)
      EXPECT_EQ(c->getLocalZOrder(), 0) << tag;
    else
      zs.push_back(c->getLocalZOrder());
  }
  std::sort(zs.begin(), zs.end());
  EXPECT_EQ(std::adjacent_find(zs.begin(), zs.end()), zs.end());
  EXPECT_GE(zs.front(), 5);
}

TEST_F(Walking, FightEndsOnlyWhenPlayerOnesWholeSideIsGone) {
  std::vector<std::string> bridge;
  setBridgeObserver([&](std::string_view fn, std::string_view arg, int) {
    bridge.push_back(std::string(fn) + "(" + std::string(arg) + ")");
  });
  startStill();
  runSeconds(2.05);
  p1->setTag(node::kPlayer1Defeated);
  layer->updatePositions(0);
  EXPECT_FALSE(gameOverCheckEndless) << "a partner still stands";
  layer->getChildByTag(node::partnerTag(0))->setTag(node::kOtherDefeated);
  bridge.clear();
  layer->updatePositions(0);
  setBridgeObserver({});
  EXPECT_TRUE(gameOverCheckEndless);
  EXPECT_TRUE(_hudEndless->gameOverLayer->isVisible());
  EXPECT_EQ(bridge, std::vector<std::string>{"showAd(abc)"});
  // Both timers stop acting once the fight is over.
  const int z = layer->getChildByTag(node::kPlayer1Shadow)->getLocalZOrder();
  layer->getChildByTag(node::kPlayer1Shadow)->setPositionY(-500);
  layer->updatePositions(0);
  EXPECT_EQ(layer->getChildByTag(node::kPlayer1Shadow)->getLocalZOrder(), z);
}

// The two-player game's extra street tile has no tag; it stays at z 0 with
// the other tiles instead of being sorted among (and drawn over) the fighters.
TEST_F(Walking, TheExtraTwoPlayerTileStaysBehindEveryone) {
  startStill(3);
  const eng::Node* first = layer->getChildByTag(node::kFirstBackgroundTile);
  ASSERT_NE(first, nullptr);
  eng::Node* extra = nullptr;
  for (const auto& c : layer->getChildren())
    if (c->getTag() == eng::kNoTag && c->getLocalZOrder() == 0 &&
        c->getPositionX() < first->getPositionX())
      extra = c.get();
  ASSERT_NE(extra, nullptr);
  p1->setPosition(600, 400);  // high on the street: the tile's bottom is far lower
  for (int tick = 0; tick < 3; ++tick) {
    layer->updatePositions(0);
    EXPECT_EQ(extra->getLocalZOrder(), 0);
    EXPECT_LT(extra->getLocalZOrder(), p1->getLocalZOrder());
  }
}

}  // namespace
}  // namespace zorvane::testing
