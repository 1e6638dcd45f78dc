// selection_helpers.cpp: screen measures, hand-off arguments, sizing, labels,
// loops, particles, locks and the first-visit day of the selection screens.
// Depends on the engine's director, actions, labels, particles and texture
// cache, and on the progress files.
#include "game/menus/selection_helpers.h"

#include <ctime>
#include <string>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/media/particle_system.h"
#include "engine/media/texture_cache.h"
#include "game/menus/progress_files.h"

namespace zorvane::menus {
namespace {

DayOfMonthSource daySource = nullptr;

int localDayOfMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 1;
  return local.tm_mday;
}

int readNumber(const std::string& name) {
  return progress::readFile(progress::pathOf(name).c_str());
}

}  // namespace

Screen screen() {
  const eng::Size v = eng::Director::get().getVisibleSize();
  const eng::Vec2 o = eng::Director::get().getVisibleOrigin();
  return {v.width, v.height, o.x, o.y};
}

SceneArgs handOffArgs(const char* const* team, const char* opponent, int difficulty, int round,
                      int fighterWins, int computerWins, int stage, int mode) {
  size_t count = 0;
  while (team && count < kSlotCount && team[count]) ++count;
  if (team && count < kSlotCount) ++count;  // the end entry
  SceneArgs args;
  args.team = std::span<const char* const>(team, team ? count : 0);
  args.opponent = opponent;
  args.difficulty = difficulty;
  args.round = round;
  args.fighterWins = fighterWins;
  args.computerWins = computerWins;
  args.stage = stage;
  args.mode = mode;
  return args;
}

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

bool stageUnlocked(int stage) {
  if (stage < 1 || stage > kStageCount) return false;
  return stage == 1 || readNumber(progress::stageFileName(stage - 1)) >= 1;
}

bool krioUnlocked() {
  return readNumber(progress::stageFileName(3)) >= 1 || readNumber(progress::kTimeFile) == 100;
}

void updateFirstVisitDay(int dayOfMonth) {
  const std::string path = progress::pathOf(progress::kTimeFile);
  const int recorded = progress::readFile(path.c_str());
  if (recorded == 100) return;
  if (recorded <= 0) {
    progress::saveFile(path.c_str(), std::to_string(dayOfMonth).c_str());
  } else if (recorded != dayOfMonth) {
    progress::saveFile(path.c_str(), "100");
  }
}

int todayDayOfMonth() {
  return daySource ? daySource() : localDayOfMonth();
}

void setDayOfMonthSource(DayOfMonthSource source) {
  daySource = source;
}

}  // namespace zorvane::menus
