// The display layer as built: both control sets with their places, sizes,
// depths and tags, the menu, player 1's bars, the hidden panels and the
// parked command panel, the stage music choice.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "engine/media/label.h"
#include "hud_fixture.h"

namespace zorvane::testing {
namespace {

// Builds a fight in one- or two-player mode and compares the resulting display layer with
// positions and sizes worked out again from the window size. Expectations sit in tables of Placed
// rows, which expectPlaced checks against a centre the test measures itself, because some nodes
// are judged in their parent's space and others in window space. x and y are therefore the
// expected centre, not a corner. Tests that build several fights call restartFixture before each
// one, so that each starts from a clean director and sound record.
struct Placed {
  const char* name;
  const eng::Node* node;
  float x, y, w, h;
  int z;
};

// The ASSERT on a null node ends only this helper; the calling test goes on. Size is read from the
// bounding box, so it includes the node's own scale. A z of eng::kNoTag means that the row leaves
// depth unchecked.
void expectPlaced(const Placed& p, eng::Vec2 centre) {
  ASSERT_NE(p.node, nullptr) << p.name;
  const eng::Size size = p.node->getBoundingBox().size;
  EXPECT_NEAR(centre.x, p.x, 0.01) << p.name;
  EXPECT_NEAR(centre.y, p.y, 0.01) << p.name;
  EXPECT_NEAR(size.width, p.w, 0.01) << p.name;
  EXPECT_NEAR(size.height, p.h, 0.01) << p.name;
  if (p.z != eng::kNoTag) {
    EXPECT_EQ(p.node->getLocalZOrder(), p.z) << p.name;
  }
}

class HudLayout : public HudFixture {};

TEST_F(HudLayout, OnePlayerButtonsFormADiamondAndArrowsACross) {
  startOnePlayer();
  EndlessGameHud& h = hud();
  // Taking kH as 100, b is 15 and a is 12. The four action buttons surround (kW - 22.5, 22.5), one
  // button size away: punch at kW - 37.5, power at kW - 7.5, jump at height 7.5 and kick at 37.5.
  // The arrows fill a 35-unit square in the corner, with centres at 6 and 29 around its middle,
  // 17.5.
  const float b = 0.15f * kH, a = 0.12f * kH;
  const Placed rows[] = {
      {"punch", h.punchButton.get(), kW - 2.5f * b, 1.5f * b, b, b, 40},
      {"kick", h.kickButton.get(), kW - 1.5f * b, 2.5f * b, b, b, 41},
      {"jump", h.jumpButton.get(), kW - 1.5f * b, 0.5f * b, b, b, 42},
      {"power", h.powerButton.get(), kW - 0.5f * b, 1.5f * b, b, b, 43},
      {"block", h.blockButton.get(), kW / 2, 0.5f * b, b, b, 44},
      {"left arrow", h.getChildByTag(hud::kLeftArrow), a / 2, 0.175f * kH, a, a, 1},
      {"right arrow", h.getChildByTag(hud::kRightArrow), 0.35f * kH - a / 2, 0.175f * kH, a, a, 1},
      {"up arrow", h.getChildByTag(hud::kUpArrow), 0.175f * kH, 0.35f * kH - a / 2, a, a, 1},
      {"down arrow", h.getChildByTag(hud::kDownArrow), 0.175f * kH, a / 2, a, a, 1},
  };
  for (const Placed& p : rows) {
    expectPlaced(p, centreOf(*p.node));
    EXPECT_EQ(p.node->getParent(), &h) << p.name << " sits straight on the display layer";
  }
  EXPECT_EQ(h.blockButton->getOpacity(), 0);
  EXPECT_EQ(h.player1ControlLayer, nullptr);
  EXPECT_EQ(h.player2ControlLayer, nullptr);
}

TEST_F(HudLayout, TwoPlayerPadsInTheirOwnLayersThePlayer2PadTurned) {
  startTwoPlayers();
  EndlessGameHud& h = hud();
  EXPECT_EQ(h.punchButton, nullptr);
  EXPECT_EQ(h.getChildByTag(hud::kLeftArrow), nullptr);
  ASSERT_NE(h.player1ControlLayer, nullptr);
  ASSERT_NE(h.player2ControlLayer, nullptr);
  EXPECT_EQ(h.player1ControlLayer->getLocalZOrder(), 50);
  EXPECT_EQ(h.player2ControlLayer->getLocalZOrder(), 50);
  EXPECT_EQ(h.player1ControlLayer->getPosition(), eng::Vec2(0, 0));
  EXPECT_EQ(h.player2ControlLayer->getPosition(), eng::Vec2(kW, 0));
  // A turn of -90 about the corner (kW, 0) sends the pad's x axis up the screen and its y axis to
  // the left.
  EXPECT_FLOAT_EQ(h.player2ControlLayer->getRotation(), -90);

  // Positions inside a pad; the second pad shows (x, y) at (W - y, x) on screen.
  const float w = 0.15f * kH, gx = kW / 100, gy = kH / 100;
  // With kH at 100, w is 15 and gy is 1, so the arrows stand at heights 23.5, 39.5 and 55.5 above
  // the row of action buttons. Right sits beside left, and its sideways gap is gy, unlike the
  // bottom row, which uses gx.
  struct Button {
    const char* name;
    size_t index;  // order of arrival in the pad
    int tag;
    float x, y;
  } buttons[] = {
      {"punch", 0, eng::kNoTag, w / 2, w / 2},
      {"kick", 1, eng::kNoTag, 1.5f * w + gx, w / 2},
      {"jump", 2, eng::kNoTag, 2.5f * w + 2 * gx, w / 2},
      {"power", 3, eng::kNoTag, 3.5f * w + 3 * gx, w / 2},
      {"down", 4, hud::kPadDown, w / 2, 1.5f * w + gy},
      {"left", 5, hud::kPadLeft, w / 2, 2.5f * w + 2 * gy},
      {"right", 6, hud::kPadRight, 1.5f * w + gy, 2.5f * w + 2 * gy},
      {"up", 7, hud::kPadUp, w / 2, 3.5f * w + 3 * gy},
  };
  for (const auto* pad : {h.player1ControlLayer.get(), h.player2ControlLayer.get()}) {
    // Exactly eight children, so the indices 0 to 7 below reach each one. The action buttons carry
    // no tag and can be found only by their order.
    ASSERT_EQ(pad->getChildrenCount(), 8u);
    const bool turned = pad == h.player2ControlLayer.get();
    for (const Button& b : buttons) {
      const eng::Node* n = pad->getChildren()[b.index].get();
      EXPECT_EQ(n->getTag(), b.tag) << b.name;
      EXPECT_NE(dynamic_cast<const eng::TouchButton*>(n), nullptr) << b.name;
      // Down, at (7.5, 23.5) in the kH = 100 example, shows at (kW - 23.5, 7.5) on the turned pad.
      const float sx = turned ? kW - b.y : b.x, sy = turned ? b.x : b.y;
      expectPlaced({b.name, n, sx, sy, w, w, eng::kNoTag}, screenCentreOf(*n));
    }
  }
}

// With the visible rectangle away from the window's corner, the pad's right
// arrow still sits one gap right of the left arrow, and the turned pad's
// punch button keeps to the visible bottom-right corner.
TEST_F(HudLayout, PadsStayInPlaceOnAnOffsetScreen) {
  const float ox = 40, oy = 10, vw = kW - 2 * ox, vh = kH - 2 * oy;
  // The rectangle must be set before the fight starts, because the pads take their places while
  // the layer is built. If kH were 420, vh would be 400, bw 60 and the gap 4, which puts left at
  // 70 and right at 134.
  eng::Director::get().setVisibleRect({ox, oy}, {vw, vh});
  startTwoPlayers();
  const eng::Node& pad = *hud().player1ControlLayer;
  const eng::Node* left = pad.getChildByTag(hud::kPadLeft);
  const eng::Node* right = pad.getChildByTag(hud::kPadRight);
  const float bw = 0.15f * vh;
  EXPECT_NEAR(left->getPositionX(), ox + bw / 2, 0.01);
  EXPECT_NEAR(right->getPositionX(), left->getPositionX() + bw + vh / 100, 0.01);
  const eng::Vec2 punch2 = screenCentreOf(*hud().player2ControlLayer->getChildren()[0]);
  EXPECT_NEAR(punch2.x, ox + vw - bw / 2, 0.01);
  EXPECT_NEAR(punch2.y, oy + bw / 2, 0.01);
}

TEST_F(HudLayout, MenuButtonsByMode) {
  for (int mode : {2, 3}) {
    SCOPED_TRACE(mode);
    restartFixture();
    mode == 2 ? (void)startOnePlayer() : (void)startTwoPlayers();
    EndlessGameHud& h = hud();
    eng::Node* menu = h.getChildByTag(hud::kMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 1);
    EXPECT_EQ(menu->getChildrenCount(), mode == 2 ? 4u : 3u)
        << "the command button is one player's";
    const Placed rows[] = {
        {"pause", menu->getChildByTag(hud::kPauseButton), kW / 2, 0.75f * 0.06f * kH, 0.06f * kH,
         0.06f * kH, eng::kNoTag},
        {"back", menu->getChildByTag(hud::kBackButton), 0.25f * kW, kH / 2, 0.2f * kH, 0.1f * kH,
         eng::kNoTag},
        {"play again", menu->getChildByTag(hud::kPlayAgainButton), 0.75f * kW, kH / 2, 0.2f * kH,
         0.1f * kH, eng::kNoTag},
    };
    for (const Placed& p : rows) expectPlaced(p, centreOf(*p.node));
    for (int tag : {hud::kBackButton, hud::kPlayAgainButton}) {
      auto* item = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(tag));
      ASSERT_NE(item, nullptr);
      EXPECT_FALSE(item->isVisible());
      EXPECT_FALSE(item->isEnabled());
    }
    if (mode == 2) {
      // The command button is the one menu child without a tag; the pause, back and play again
      // buttons were looked up by theirs.
      const eng::Node* command = nullptr;
      for (const auto& c : menu->getChildren())
        if (c->getTag() == eng::kNoTag) command = c.get();
      expectPlaced({"command", command, 0.08f * kH, 0.7f * kH, 0.16f * kH, 0.15f * kH, eng::kNoTag},
                   centreOf(*command));
    }
  }
}

TEST_F(HudLayout, PlayerOneBarsUnderTheFace) {
  startOnePlayer();
  EndlessGameHud& h = hud();
  // Working down from the top edge, the face takes 0.1 kW, then the health bar begins. With kW at
  // 1000, face is 100 and backH 15, so the health bar is centred 107.5 below the top and the power
  // bar, half as high, 121 below.
  const float face = 0.1f * kW, backH = 0.15f * face;
  const float backY = kH - face - backH / 2;
  expectPlaced({"health", h.fighterHealthBar.get(), face, backY, 2 * face, backH, 10},
               h.fighterHealthBar->getPosition());
  expectPlaced({"power", h.fighterPowerBar.get(), face, backY - backH / 2 - 0.8f * backH / 2,
                2 * face, backH / 2, 10},
               h.fighterPowerBar->getPosition());
  EXPECT_FLOAT_EQ(h.fighterHealth, 100);
  EXPECT_FLOAT_EQ(h.fighterHealthBar->getPercentage(), 100);
  EXPECT_FLOAT_EQ(h.fighterPower, 25);
  EXPECT_FLOAT_EQ(h.fighterPowerBar->getPercentage(), 25);
  EXPECT_EQ(h.fighterHealthBar->getMidpoint(), eng::Vec2(1, 0)) << "shrinks toward its right end";
}

TEST_F(HudLayout, HiddenLabelPanelsAndParkedCommandPanel) {
  startOnePlayer();
  EndlessGameHud& h = hud();
  auto* paused = dynamic_cast<eng::Label*>(h.getChildByTag(hud::kPausedLabel));
  ASSERT_NE(paused, nullptr);
  EXPECT_EQ(paused->getString(), "Game Paused");
  EXPECT_FALSE(paused->isVisible());
  EXPECT_EQ(paused->getLocalZOrder(), 201);
  EXPECT_EQ(paused->getPosition(), eng::Vec2(kW / 2, 0.75f * kH));

  EXPECT_FALSE(h.gameOverLayer->isVisible());
  EXPECT_EQ(h.gameOverLayer->getLocalZOrder(), 80);
  EXPECT_FALSE(h.stageClearLayer->isVisible());
  EXPECT_EQ(h.stageClearLayer->getLocalZOrder(), 100);
  EXPECT_EQ(h.saveLayer, nullptr);
  int buttons = 0;
  for (const auto& c : h.gameOverLayer->getChildren())
    if (dynamic_cast<eng::TouchButton*>(c.get())) {
      EXPECT_FLOAT_EQ(c->getScale(), kH / 1000);
      EXPECT_FLOAT_EQ(c->getPositionY(), 0.3f * kH);
      ++buttons;
    }
  EXPECT_EQ(buttons, 2) << "fight back and give up";

  eng::Node* panel = h.getChildByTag(hud::kCommandPanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getLocalZOrder(), 60);
  EXPECT_EQ(panel->getPosition(), eng::Vec2(-kW, 0));
  ASSERT_EQ(panel->getChildrenCount(), 5u);
  // Five columns side by side, measured in the panel's own space, so the parked offset plays no
  // part. With kH at 100, w is 18 and the centres are 9, 27, 45, 63 and 81.
  const float w = 0.18f * kH;
  for (size_t i = 0; i < 5; ++i)
    expectPlaced({"order", panel->getChildren()[i].get(), (static_cast<float>(i) + 0.5f) * w,
                  0.45f * kH, w, 0.15f * kH, eng::kNoTag},
                 centreOf(*panel->getChildren()[i]));

  expectPlaced(
      {"go arrow", h.goArrow.get(), kW - 0.05f * kH, kH / 2, 0.1f * kH, 0.05f * kH, eng::kNoTag},
      centreOf(*h.goArrow));
  runSeconds(11.1);
  EXPECT_EQ(h.goArrow->getOpacity(), 0) << "blinks for 8 s, then fades out over 3 s";
}

TEST_F(HudLayout, StageClearedPanelByStage) {
  const struct {
    int stage;
    const char* title;
    size_t menuItems;
  } rows[] = {{3, "Stage 3 Cleared", 3}, {7, "Final Stage Cleared", 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stage);
    restartFixture();
    startOnePlayer(row.stage);
    eng::Node* panel = hud().stageClearLayer.get();
    // The title is the label at depth 10; labels at other depths are passed over, and null means
    // none was found.
    const eng::Label* title = nullptr;
    for (const auto& c : panel->getChildren())
      if (auto* l = dynamic_cast<const eng::Label*>(c.get()); l && c->getLocalZOrder() == 10)
        title = l;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), row.title);
    eng::Node* menu = panel->getChildByTag(ui::kStageClearedMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), row.menuItems) << "no next button after the last stage";
  }
}

TEST_F(HudLayout, StageMusicThemeByDraw) {
  // The rows bracket the split: a draw of 6 still gives the first theme and 7 gives the second,
  // with 0 and 9 as the outer cases.
  const struct {
    int draw;
    const char* music;
  } rows[] = {{0, "sounds/fennmoortheme1.mp3"},
              {6, "sounds/fennmoortheme1.mp3"},
              {7, "sounds/fennmoortheme2.mp3"},
              {9, "sounds/fennmoortheme2.mp3"}};
  auto& sound = eng::SoundEngine::get();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.draw);
    restartFixture();
    // Every integer drawn while the fight is built gets the same value, so
    // the display layer's draw does whatever the fight layer draws first.
    eng::random().scriptInts({row.draw, row.draw, row.draw, row.draw, row.draw, row.draw, row.draw,
                              row.draw, row.draw, row.draw, row.draw, row.draw});
    // The script must be in place before this call and go right after it, since the theme is drawn
    // while the layer is built.
    startOnePlayer();
    eng::random().clearScript();
    const eng::SoundCall* music = nullptr;
    const eng::SoundCall* volume = nullptr;
    // A later call overwrites an earlier one, so the test judges the last music started and the
    // last volume set.
    for (const eng::SoundCall& c : sound.getCalls()) {
      if (c.kind == eng::SoundCall::Kind::PlayMusic) music = &c;
      if (c.kind == eng::SoundCall::Kind::MusicVolume) volume = &c;
    }
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->path, row.music);
    EXPECT_TRUE(music->loop);
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->volume, 0.6f);
  }
}

}  // namespace
}  // namespace zorvane::testing
