// logo_video.cpp: the studio and maker splashes.
// Depends on the engine's actions, sprites, bitmap-font labels, sound and
// director, and on the loading scene that follows.
#include "game/menus/logo_video.h"
#include "game/state/screen.h"

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/label.h"
#include "engine/media/texture_cache.h"
#include "game/menus/load_scene.h"

namespace zorvane {
namespace {

constexpr const char* kMakerPicture = "images/vantori.png";

// The splashes take the keys and ignore them: neither can be skipped.
void ignoreKeys(eng::Node* layer) {
  eng::InputDispatcher::get().addKeyListener(
      layer, eng::KeyListener{[](eng::KeyCode) {}, [](eng::KeyCode) {}, {}});
}

// Empties the splash layer and takes it out of its scene (the caller's
// callback keeps it alive until it returns), optionally drops the cached
// pictures nothing uses any more, then fades over to the next scene.
void leaveSplash(eng::Layer* layer, const eng::Ref<eng::Scene>& nextScene, float fade, bool purge) {
  eng::Ref<eng::Layer> keep(layer);
  layer->removeAllChildren();
  layer->removeFromParent();
  if (purge) eng::Director::get().purgeCachedData();
  eng::Director::get().replaceScene(nextScene.get(), fade);
}

template <class T>
eng::Ref<eng::Scene> sceneOf(eng::Ref<T> layer, const char* name) {
  auto scene = eng::Scene::create();
  scene->setName(name);
  if (layer) scene->addChild(layer.get());
  return scene;
}

}  // namespace

void resizeSplashNode(eng::Node* node, float width, float height) {
  if (!node) return;
  const float w = boxOf(*node).width;
  if (w > 0) node->setScaleX(width / w);
  const float h = boxOf(*node).height;
  if (h > 0) node->setScaleY(height / h);
}

// --- studio splash ------------------------------------------------------------------

eng::Ref<eng::Scene> Logovideo::scene() {
  return sceneOf(create(), "Logovideo");
}

eng::Ref<Logovideo> Logovideo::create() {
  auto layer = eng::makeRef<Logovideo>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool Logovideo::init() {
  addWebAddress();
  schedule([this](float dt) { nextScene(dt); }, splash::kTimerSeconds, "nextScene");
  addLogo();
  ignoreKeys(this);
  // The next two scenes' files are read while this one shows.
  eng::TextureCache::get().prefetch(kMakerPicture);
  LoadScene::prefetch();
  return true;
}

// The studio's address at the bottom right, tinting from white to magenta and back.
void Logovideo::addWebAddress() {
  const Screen v = screen();
  auto address =
      eng::Label::createWithBMFont("fonts/bitmapFontChinese.fnt", splash::kStudioWebAddress);
  resizeSprite(address.get(), 0.4f * v.W, 0.08f * v.H);
  address->setPosition(v.ox + v.W - boxOf(*address).width / 2, v.oy + 0.15f * v.H);
  auto tint = eng::TintBy::create(0.5, 1, -255, 0);
  address->runAction(eng::RepeatForever::create(eng::Sequence::create({tint, tint->reverse()})));
  addChild(address.get(), 0, splash::kWebAddressTag);
}

// The logo slides in from the right; the ball follows it, spinning.
void Logovideo::addLogo() {
  const Screen v = screen();
  auto logo = eng::Sprite::create("images/menu/quellbytelogo.png");
  resizeSprite(logo.get(), 0.45f * v.H, 0.4f * v.H);
  logo->setPosition(v.ox + v.W + boxOf(*logo).width / 2, v.oy + v.H / 2);
  logo->runAction(eng::MoveTo::create(0.5, {v.ox + v.W / 2, v.oy + v.H / 2}));
  addChild(logo.get(), 1);

  ball_ = eng::Sprite::create("images/menu/quellbytelogoball.png");
  resizeSprite(ball_.get(), 0.4f * v.H, 0.4f * v.H);
  const eng::Size b = boxOf(*ball_);
  const float y = v.oy + v.H / 2 + 0.25f * b.height;
  ball_->setPosition(v.ox + v.W + b.width, y);
  ball_->runAction(eng::RepeatForever::create(eng::OrbitCamera::create(2, 1, 0, 0, 360, 90, 90)));
  ball_->runAction(eng::MoveTo::create(1, {v.ox + v.W / 2, y}));
  ball_->runAction(eng::RotateBy::create(1, 720));
  addChild(ball_.get(), 5);

  eng::SoundEngine::get().setBackgroundMusicVolume(1.0f);
}

void Logovideo::nextScene(float) {
  // Only the first tick counts; the splash is gone before another could matter.
  unschedule("nextScene");
  const float zoom = 0.015f * boxOf(*ball_).height;
  ball_->runAction(eng::RepeatForever::create(
      eng::Sequence::create({eng::ScaleTo::create(splash::kBallZoomSeconds, zoom),
                             eng::CallFuncN::create([this](eng::Node* n) { next(n); })})));
}

void Logovideo::next(eng::Node*) {
  if (leaving_) return;
  leaving_ = true;
  auto maker = Logovideo2::scene();
  ball_ = nullptr;
  leaveSplash(this, maker, splash::kStudioFadeSeconds, true);
}

// --- maker splash -------------------------------------------------------------------

eng::Ref<eng::Scene> Logovideo2::scene() {
  return sceneOf(create(), "Logovideo2");
}

eng::Ref<Logovideo2> Logovideo2::create() {
  auto layer = eng::makeRef<Logovideo2>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool Logovideo2::init() {
  const Screen v = screen();
  schedule([this](float dt) { nextScene(dt); }, splash::kTimerSeconds, "nextScene");
  auto picture = eng::Sprite::create(kMakerPicture);
  resizeSprite(picture.get(), v.W, v.H);
  picture->setPosition(v.ox + v.W / 2, v.oy + v.H / 2);
  picture->setOpacity(0);
  picture->runAction(eng::FadeIn::create(2));
  addChild(picture.get(), 1);
  ignoreKeys(this);
  return true;
}

void Logovideo2::nextScene(float) {
  unschedule("nextScene");
  next(this);
}

void Logovideo2::next(eng::Node*) {
  if (leaving_) return;
  leaving_ = true;
  leaveSplash(this, LoadScene::scene(), splash::kMakerFadeSeconds, false);
}

}  // namespace zorvane
