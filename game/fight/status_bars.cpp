// status_bars.cpp: the face, frame, health bar and power bar of every
// record-driven fighter on the display layer: partners in slots along the
// top-left edge (and a row on the stage-cleared panel), the opponent in a
// block at the top right with its name in red.
#include <array>

#include "engine/core/director.h"
#include "engine/media/label.h"
#include "engine/media/progress_bar.h"
#include "engine/media/sprite.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane {
namespace {

struct Face {
  const char* id;
  const char* picture;
  bool mirrored;
};

constexpr std::array<Face, 5> kFaces = {{
    {"ryu", "images/rightface.jpg", true},
    {"ryuevil", "images/leftface.jpg", false},
    {"girl", "images/girlface.jpg", true},
    {"darkjon", "images/darkjonleftface.jpg", false},
    {"krio", "images/krioleftface.jpg", false},
}};

eng::Ref<eng::Sprite> makeFace(std::string_view id) {
  const Face* face = &kFaces[0];
  for (const Face& f : kFaces)
    if (id == f.id) face = &f;
  auto s = eng::Sprite::create(face->picture);
  s->setFlippedX(face->mirrored);
  return s;
}

// A bar of `picture` that shrinks toward its right end, sized and showing `percent`.
eng::Ref<eng::ProgressBar> makeBar(const char* picture, eng::Size size, float percent) {
  auto bar = eng::ProgressBar::create(eng::Sprite::create(picture).get());
  bar->setMidpoint({1, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(percent);
  EndlessFightScene::resizeSprite(bar.get(), size.width, size.height);
  return bar;
}

eng::Size boxOf(const eng::Node* n) {
  return n->getBoundingBox().size;
}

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
  const eng::Size b = boxOf(&frame);
  record.health = 100;
  auto health = makeBar(p.health, b, record.health);
  health->setPosition(frame.getPosition());
  hud.addChild(health.get(), 10);
  record.healthBar = health;

  record.power = 100;
  auto power = makeBar(p.power, {b.width, b.height / 2}, record.power);
  power->setPosition(frame.getPositionX(),
                     frame.getPositionY() - b.height / 2 - boxOf(power.get()).height * 0.8f);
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

  auto face = makeFace(record->name);
  resizeSprite(face.get(), W * 0.1f, W * 0.1f);
  const eng::Size f = boxOf(face.get());
  auto frame = eng::Sprite::create(record->kindTag == body::kVillain ? kOpponentBars.frame
                                                                     : kPartnerBars.frame);
  if (record->kindTag == body::kVillain) {
    face->setPosition(o.x + 8 * f.width, o.y + H * 0.8f - f.height / 2);
    hud->addChild(face.get(), 2);
    auto label = eng::Label::createWithTTF(record->name, "fonts/Marker Felt.TTF", 40);
    label->setAlignment(eng::TextHAlignment::Center);
    label->setColor(eng::kRed);
    label->setPosition(face->getPositionX() + f.width / 2 + boxOf(label.get()).width / 2,
                       face->getPositionY());
    hud->addChild(label.get(), 10, node::kNameLabel);
    resizeSprite(frame.get(), 2.5f * f.width, 0.15f * f.height);
    const eng::Size b = boxOf(frame.get());
    frame->setPosition(o.x + 3.4f * b.width, o.y + H * 0.8f - f.height - b.height / 2);
    hud->addChild(frame.get(), 1);
    addBars(*hud, *record, *frame, kOpponentBars);
    return;
  }
  const float p = static_cast<float>(playerValue);
  face->setPosition(o.x + 2 * f.width * (p + 0.5f), o.y + H - f.height / 2);
  hud->addChild(face.get(), 2);

  auto panelFace = makeFace(record->name);
  resizeSprite(panelFace.get(), W * 0.08f, W * 0.08f);
  const eng::Size g = boxOf(panelFace.get());
  panelFace->setPosition(o.x + W * 0.25f, o.y + H * 0.75f - 1.2f * g.height * (p + 0.1f));
  hud->stageClearLayer->addChild(panelFace.get(), 50);
  auto band = eng::Sprite::create("images/buttons/block_transparent2.png");
  resizeSprite(band.get(), W * 0.8f, W * 0.1f);
  band->setPosition(o.x + W * 0.5f, panelFace->getPositionY());
  hud->stageClearLayer->addChild(band.get(), 48);

  resizeSprite(frame.get(), 2 * f.width, 0.15f * f.height);
  const eng::Size b = boxOf(frame.get());
  frame->setPosition(o.x + (p + 0.5f) * b.width, o.y + H - f.height - b.height / 2);
  hud->addChild(frame.get(), 1);
  addBars(*hud, *record, *frame, kPartnerBars);
}

}  // namespace zorvane
