// selection_helpers.cpp: screen measures, hand-off arguments, sizing, labels,
// loops and particles of the selection screens. Depends on the engine's
// director, actions, labels, particles and texture cache.
#include "game/menus/selection_helpers.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/media/particle_system.h"
#include "engine/media/texture_cache.h"

namespace zorvane::menus {

// Fits nodes to a wanted size and builds the labels, looping actions, particle effects and focus
// ring that screens hang on their nodes. The makers give back a counted reference the caller must
// keep or attach, while the two that add a child return a plain pointer to something the parent
// now holds. Sizing multiplies the scale already set: a box 200 wide at scale 0.5 asked to be 300
// wide gets 0.75. A null node, or a side measuring zero, is left as it is.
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
  // The moves are relative, so the first starts wherever the node stands and later ones from
  // `start`. With W = 800 each covers 3200 units.
  const eng::Vec2 away{-4 * W, 0};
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
  return effect.get();
}

eng::FocusRing* addFocusRing(eng::Node& screen, eng::FocusRing::Provider buttons,
                             std::function<void()> back) {
  auto ring = eng::FocusRing::create(std::move(buttons));
  ring->setBackHandler(std::move(back));
  screen.addChild(ring.get(), kFocusRingZ);
  return ring.get();
}

// A null menu or missing tag leaves `out` unchanged, and found items keep the order of the calls.
void pushItem(eng::Node* menu, int tag, std::vector<eng::Node*>& out) {
  if (eng::Node* item = menu ? menu->getChildByTag(tag) : nullptr) out.push_back(item);
}

}  // namespace zorvane::menus
