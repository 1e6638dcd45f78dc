// Status blocks of the partners and the opponent on the display layer.
#include <gtest/gtest.h>

#include "engine/media/label.h"
#include "engine/media/progress_bar.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "fight_fixture.h"
#include "game/combat/tags.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane::testing {
namespace {

// The children of `parent` showing `picture`, in the order they were added.
std::vector<eng::Node*> showing(const eng::Node* parent, const std::string& picture) {
  std::vector<eng::Node*> found;
  // Only direct children are searched, and a sprite without a texture is passed over before its
  // key is read. The pointers found do not own their nodes, so they hold only while the parent
  // keeps those children.
  for (const auto& c : parent->getChildren())
    if (auto* s = dynamic_cast<const eng::Sprite*>(c.get()))
      if (s->getTexture() && s->getTexture()->getKey() == picture) found.push_back(c.get());
  return found;
}

using StatusBars = FightFixture;

// Both slots are filled in the same fight, so pictures from slot 1 are still on the display when
// slot 4 is checked. The checks therefore take the newest match with back(), or compare counts
// before and after the call.
TEST_F(StatusBars, PartnerSlotsLineUpAlongTheTopLeft) {
  startOnePlayer();
  const float f = kW * 0.1f;  // face width
  for (int p : {1, 4}) {
    const size_t bands =
        showing(_hudEndless->stageClearLayer.get(), "images/buttons/block_transparent2.png").size();
    auto record = makeFreshDataSet();
    record->name = "ryuevil";
    // Nearly empty values, so that the 100 expected below can only come from the refill in
    // addPlayerStatus.
    record->health = record->power = 3;
    // Selects the slot the next call fills. With f = 128, slot 1 puts the face at x = 128 * 3 =
    // 384 and slot 4 at 128 * 9 = 1152.
    playerValue = p;
    currentFightLayer->addPlayerStatus(record.get());
    const auto faces = showing(_hudEndless, "images/leftface.jpg");
    ASSERT_FALSE(faces.empty());
    const eng::Node* face = faces.back();
    EXPECT_NEAR(face->getPositionX(), f * (2 * p + 1), 1e-2) << "slot " << p;
    EXPECT_NEAR(face->getPositionY(), kH - f / 2, 1e-2);
    EXPECT_FALSE(face->isFlippedX());
    EXPECT_EQ(face->getLocalZOrder(), 2);
    // Health and power are full again, shown by bars under the face.
    EXPECT_EQ(record->health, 100);
    EXPECT_EQ(record->power, 100);
    ASSERT_NE(record->healthBar, nullptr);
    ASSERT_NE(record->powerBar, nullptr);
    const eng::Size frame = record->healthBar->getBoundingBox().size;
    EXPECT_NEAR(frame.width, 2 * f, 1e-2);
    EXPECT_NEAR(frame.height, 0.15f * f, 1e-2);
    // The same x as the face, since (p + 0.5) * 2 equals 2p + 1.
    EXPECT_NEAR(record->healthBar->getPositionX(), (p + 0.5f) * 2 * f, 1e-2);
    EXPECT_NEAR(record->powerBar->getBoundingBox().size.height, frame.height / 2, 1e-2);
    EXPECT_NEAR(record->powerBar->getPositionY(),
                record->healthBar->getPositionY() - frame.height / 2 - 0.8f * frame.height / 2,
                1e-2);
    auto* bar = dynamic_cast<eng::ProgressBar*>(record->healthBar.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_FLOAT_EQ(bar->getMidpoint().x, 1);
    // Each partner also gets a row on the stage-cleared panel.
    const auto rows = showing(_hudEndless->stageClearLayer.get(), "images/leftface.jpg");
    ASSERT_FALSE(rows.empty());
    // 1.2 face heights apart, shrunk on this 16:9 screen so that the fourth
    // partner's band (0.1 W at full size) ends on the bottom edge.
    const float step = 0.75f * kH / (4.1f + 0.05f / 0.096f);
    // With kH = 720 the step is 540 / 4.6208, about 116.9. Slot 1 lands at 540 - 116.9 * 1.1,
    // about 411.4, and slot 4 at about 60.9, which is half a shrunken band above the bottom edge.
    EXPECT_NEAR(rows.back()->getPositionY(), kH * 0.75f - step * (p + 0.1f), 1e-2);
    EXPECT_NEAR(rows.back()->getBoundingBox().size.height, step / 1.2f, 1e-2);
    EXPECT_EQ(
        showing(_hudEndless->stageClearLayer.get(), "images/buttons/block_transparent2.png").size(),
        bands + 1);
  }
}

TEST_F(StatusBars, OpponentBlockShowsItsIdentifierInRed) {
  startOnePlayer(3);
  levelValue = 5;
  currentFightLayer->createEndlessComputer();
  const DataSet& record = *dataSet[kOpponentSlot];
  auto* label = dynamic_cast<eng::Label*>(_hudEndless->getChildByTag(node::kNameLabel));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "ryuevil");
  EXPECT_EQ(label->getColor(), eng::kRed);
  const float f = kW * 0.1f;
  const auto faces = showing(_hudEndless, "images/leftface.jpg");
  // Exactly one match shows that player 1 has no such face here, so faces[0] must be the
  // opponent's.
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_NEAR(faces[0]->getPositionX(), 8 * f, 1e-2);
  EXPECT_NEAR(faces[0]->getPositionY(), kH * 0.8f - f / 2, 1e-2);
  ASSERT_NE(record.healthBar, nullptr);
  const eng::Size b = record.healthBar->getBoundingBox().size;
  EXPECT_NEAR(b.width, 2.5f * f, 1e-2);
  // The bar is 320 wide, which puts it at x = 1088.
  EXPECT_NEAR(record.healthBar->getPositionX(), 3.4f * b.width, 1e-2);
  EXPECT_EQ(showing(_hudEndless, "images/healthbarBackBoss.png").size(), 1u);
  // Unlike a partner, the opponent gets no row on the stage-cleared panel.
  EXPECT_TRUE(showing(_hudEndless->stageClearLayer.get(), "images/leftface.jpg").empty());
}

}  // namespace
}  // namespace zorvane::testing
