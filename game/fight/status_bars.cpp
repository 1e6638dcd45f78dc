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

namespace zorvane {
namespace {

struct Pictures {
  const char* frame;
  const char* health;
  const char* power;
};

constexpr Pictures kOpponentBars = {"images/healthbarBackBoss.png", "images/healthbarBoss.png",
                                    "images/healthbarpowerBoss.png"};
constexpr Pictures kPartnerBars = {"images/healthbarBack.png", "images/healthbar.png",
                                   "images/healthbarpower.png"};

// The health bar over the frame and the half-height power bar under it.
void addBars(EndlessGameHud& hud, DataSet& record, const eng::Node& frame, const Pictures& p) {
  const eng::Size b = hud::boxOf(frame);
  record.health = 100;
  auto health = hud::makeBar(p.health, b, record.health);
  health->setPosition(frame.getPosition());
  hud.addChild(health.get(), 10);
  record.healthBar = health;

  record.power = 100;
  auto power = hud::makeBar(p.power, {b.width, b.height / 2}, record.power);
  power->setPosition(frame.getPositionX(),
                     frame.getPositionY() - b.height / 2 - hud::boxOf(*power).height * 0.8f);
  hud.addChild(power.get(), 10);
  record.powerBar = power;
}

}  // namespace

void EndlessFightScene::addPlayerStatus(DataSet* record) {
  EndlessGameHud* hud = _hudEndless;
  if (!record || !hud) return;
  const eng::Size vs = eng::Director::get().getVisibleSize();
  const eng::Vec2 o = eng::Director::get().getVisibleOrigin();
  const float W = vs.width, H = vs.height;

  auto face = hud::makeFace(record->name);
  resizeSprite(face.get(), W * 0.1f, W * 0.1f);
  const eng::Size f = hud::boxOf(*face);
  auto frame = eng::Sprite::create(record->kindTag == body::kVillain ? kOpponentBars.frame
                                                                     : kPartnerBars.frame);
  if (record->kindTag == body::kVillain) {
    face->setPosition(o.x + 8 * f.width, o.y + H * 0.8f - f.height / 2);
    hud->addChild(face.get(), 2);
    auto label = eng::Label::createWithTTF(record->name, "fonts/Marker Felt.TTF", 40);
    label->setAlignment(eng::TextHAlignment::Center);
    label->setColor(eng::kRed);
    label->setPosition(face->getPositionX() + f.width / 2 + hud::boxOf(*label).width / 2,
                       face->getPositionY());
    hud->addChild(label.get(), 10, node::kNameLabel);
    resizeSprite(frame.get(), 2.5f * f.width, 0.15f * f.height);
    const eng::Size b = hud::boxOf(*frame);
    frame->setPosition(o.x + 3.4f * b.width, o.y + H * 0.8f - f.height - b.height / 2);
    hud->addChild(frame.get(), 1);
    addBars(*hud, *record, *frame, kOpponentBars);
    return;
  }
  const float p = static_cast<float>(playerValue);
  face->setPosition(o.x + 2 * f.width * (p + 0.5f), o.y + H - f.height / 2);
  hud->addChild(face.get(), 2);

  auto panelFace = hud::makeFace(record->name);
  resizeSprite(panelFace.get(), W * 0.08f, W * 0.08f);
  const eng::Size g = hud::boxOf(*panelFace);
  panelFace->setPosition(o.x + W * 0.25f, o.y + H * 0.75f - 1.2f * g.height * (p + 0.1f));
  hud->stageClearLayer->addChild(panelFace.get(), 50);
  auto band = eng::Sprite::create("images/buttons/block_transparent2.png");
  resizeSprite(band.get(), W * 0.8f, W * 0.1f);
  band->setPosition(o.x + W * 0.5f, panelFace->getPositionY());
  hud->stageClearLayer->addChild(band.get(), 48);

  resizeSprite(frame.get(), 2 * f.width, 0.15f * f.height);
  const eng::Size b = hud::boxOf(*frame);
  frame->setPosition(o.x + (p + 0.5f) * b.width, o.y + H - f.height - b.height / 2);
  hud->addChild(frame.get(), 1);
  addBars(*hud, *record, *frame, kPartnerBars);
}

}  // namespace zorvane
