// selection_helpers.cpp: screen measures, hand-off arguments, sizing, labels,
// loops and particles of the selection screens. Depends on the engine's
// director, actions, labels, particles and texture cache.
#include "game/menus/selection_helpers.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/media/particle_system.h"
#include "engine/media/texture_cache.h"

namespace zorvane::menus {

// The measured box already includes the current scale, so each factor multiplies that scale: at
// scale 2 with a box 100 wide, a width of 50 gives 50 / 100 * 2 = 1. A side of zero length keeps
// its scale, which avoids a division by zero.
void resizeToBox(eng::Node* node, float width, float height) {
  if (!node) return;
  const float w = node->getBoundingBox().size.width;
  if (w > 0) node->setScaleX(width / w * node->getScaleX());
  const float h = node->getBoundingBox().size.height;
  if (h > 0) node->setScaleY(height / h * node->getScaleY());
}

eng::Ref<eng::Label> makeBitmapLabel(const char* font, std::string_view text, float scale) {
  auto label = eng::Label::createWithBMFont(font, text);
  label->setScale(scale);
  return label;
}

eng::Ref<eng::Action> tickerLoop(eng::Vec2 start, float W) {
  const eng::Vec2 away{-4 * W, 0};
  // The moves are relative, so without a Place after each one the node would drift further left
  // every pass.
  return eng::RepeatForever::create(
      eng::Sequence::create({eng::MoveBy::create(20, away), eng::Place::create(start),
                             eng::MoveBy::create(20, away), eng::Place::create(start)}));
}

eng::Ref<eng::Action> flashLoop() {
  auto shift = eng::TintBy::create(0.5, 1, -255, 0);
  return eng::RepeatForever::create(eng::Sequence::create({shift, shift->reverse()}));
}

eng::Node* attachParticles(eng::Node* parent, const char* plist, const char* texture,
                           eng::Vec2 position, float scale, int z) {
  auto effect = eng::ParticleSystem::create(plist);
  effect->setTexture(eng::TextureCache::get().addImage(texture).get());
  effect->setPosition(position);
  effect->setScale(scale);
  parent->addChild(effect.get(), z);
  // The local reference ends here, so the plain pointer is good only while the parent keeps the
  // effect; callers do not own it.
  return effect.get();
}

}  // namespace zorvane::menus
