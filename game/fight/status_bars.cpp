// status_bars.cpp: the face, frame, health bar and power bar of every
// record-driven fighter on the display layer: partners in slots along the
// top-left edge (and a row on the stage-cleared panel), the opponent in a
// block at the top right with its name in red.
#include "engine/core/director.h"
#include "engine/media/label.h"
#include "engine/media/progress_bar.h"
#include "engine/media/sprite.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/hud/hud_layout.h"
#include "game/state/screen.h"

namespace zorvane {
namespace {

struct Pictures {
  const char* frame;
  const char* health;
  const char* power;
};

constexpr Pictures kOpponentBars = {kOpponentBarPictures[0], kOpponentBarPictures[1],
                                    kOpponentBarPictures[2]};
constexpr Pictures kPartnerBars = {"images/healthbarBack.png", "images/healthbar.png",
                                   "images/healthbarpower.png"};

// The health bar over the frame and the half-height power bar under it.
void addBars(EndlessGameHud& hud, DataSet& record, const eng::Node& frame, const Pictures& p) {
  const eng::Size b = boxOf(frame);
  record.health = 100;
  auto health = hud::makeBar(p.health, b, record.health);
  health->setPosition(frame.getPosition());
  hud.addChild(health.get(), 10);
  record.healthBar = health;

  record.power = 100;
  auto power = hud::makeBar(p.power, {b.width, b.height / 2}, record.power);
  power->setPosition(frame.getPositionX(),
                     frame.getPositionY() - b.height / 2 - boxOf(*power).height * 0.8f);
  hud.addChild(power.get(), 10);
  record.powerBar = power;
  for (const eng::Node* bar : {health.get(), power.get()}) hud.seeBarThroughPads(*bar);
}

}  // namespace

namespace {

// The opponent's block at the top right: face, red name, frame and bars.
void addOpponentStatus(EndlessGameHud& hud, DataSet& record) {
  const Screen s = screen();
  auto face = hud::makeFace(record.name);
  EndlessFightScene::resizeSprite(face.get(), s.W * 0.1f, s.W * 0.1f);
  const eng::Size f = boxOf(*face);
  face->setPosition(s.ox + 8 * f.width, s.oy + s.H * 0.8f - f.height / 2);
  hud.addChild(face.get(), 2);
  auto label = eng::Label::createWithTTF(record.name, kOpponentNameFont, kOpponentNameSize);
  label->setAlignment(eng::TextHAlignment::Center);
  label->setColor(eng::kRed);
  label->setPosition(face->getPositionX() + f.width / 2 + boxOf(*label).width / 2,
                     face->getPositionY());
  hud.addChild(label.get(), 10, node::kNameLabel);
  auto frame = eng::Sprite::create(kOpponentBars.frame);
  EndlessFightScene::resizeSprite(frame.get(), 2.5f * f.width, 0.15f * f.height);
  const eng::Size b = boxOf(*frame);
  frame->setPosition(s.ox + 3.4f * b.width, s.oy + s.H * 0.8f - f.height - b.height / 2);
  hud.addChild(frame.get(), 1);
  addBars(hud, record, *frame, kOpponentBars);
}

// A partner's row on the stage-cleared panel: its face on a band.
void addClearedPanelRow(EndlessGameHud& hud, const DataSet& record, float slot) {
  const Screen s = screen();
  auto face = hud::makeFace(record.name);
  const float row = hud::clearedRowScale();
  EndlessFightScene::resizeSprite(face.get(), s.W * 0.08f * row, s.W * 0.08f * row);
  face->setPosition(s.ox + s.W * 0.25f, hud::clearedRowY(slot));
  hud.stageClearLayer->addChild(face.get(), 50);
  auto band = eng::Sprite::create(kClearedRowBand);
  EndlessFightScene::resizeSprite(band.get(), s.W * 0.8f, s.W * 0.1f * row);
  band->setPosition(s.ox + s.W * 0.5f, face->getPositionY());
  hud.stageClearLayer->addChild(band.get(), 48);
}

// A partner's block in slot p along the top-left edge: face, frame and bars
// share one x, the centre of a slot two face-widths wide.
void addPartnerStatus(EndlessGameHud& hud, DataSet& record, float slot) {
  const Screen s = screen();
  auto face = hud::makeFace(record.name);
  EndlessFightScene::resizeSprite(face.get(), s.W * 0.1f, s.W * 0.1f);
  const eng::Size f = boxOf(*face);
  face->setPosition(s.ox + 2 * f.width * (slot + 0.5f), s.oy + s.H - f.height / 2);
  hud.addChild(face.get(), 2);
  addClearedPanelRow(hud, record, slot);
  auto frame = eng::Sprite::create(kPartnerBars.frame);
  EndlessFightScene::resizeSprite(frame.get(), 2 * f.width, 0.15f * f.height);
  const eng::Size b = boxOf(*frame);
  frame->setPosition(s.ox + (slot + 0.5f) * b.width, s.oy + s.H - f.height - b.height / 2);
  hud.addChild(frame.get(), 1);
  addBars(hud, record, *frame, kPartnerBars);
}

}  // namespace

void EndlessFightScene::addPlayerStatus(DataSet* record) {
  if (!record || !_hudEndless) return;
  if (record->kindTag == body::kVillain)
    addOpponentStatus(*_hudEndless, *record);
  else
    addPartnerStatus(*_hudEndless, *record, static_cast<float>(playerValue));
}

}  // namespace zorvane
