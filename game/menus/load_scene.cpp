// load_scene.cpp: the loading scene, its picture list and its progress bar.
// Depends on the engine's caches, progress bar, labels, particles and sound,
// and on the main menu it opens.
#include "game/menus/load_scene.h"
#include "game/state/screen.h"

#include <string>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/animation_cache.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "engine/media/progress_bar.h"
#include "engine/media/sprite.h"
#include "engine/media/sprite_frame.h"
#include "engine/media/texture_cache.h"
#include "game/menus/menu_scene.h"
#include "game/state/game_state.h"

namespace zorvane {
namespace loading {

// Asked for twice: prefetch requests these seven ahead of the scene and loadMode preloads them
// when it is built. They take no part in the progress; the bar counts picture arrivals only.
const std::array<const char*, kSoundCount> kSounds = {
    "sounds/fennmoortheme1.mp3", "sounds/fennmoortheme2.mp3", "sounds/dragonmusiccool1.mp3",
    "sounds/aura1.mp3",          "sounds/aura3.mp3",          "sounds/aura2.mp3",
    "sounds/auraStart1.mp3",
};

// The list that drives the bar: loadMode sends one request per entry, in this order, and the
// arrival of the last entry's picture opens the menu. A few paths, such as the three health bar
// pictures, stand in it twice, and each repeat is a request with its own callback. The length also
// sets how many emitters appear: 89 entries reach the indices 0, 5 .. 85, which is eighteen
// emitters, so a shorter list would leave out the end of kParticles.
const std::array<const char*, kPictureCount> kPictures = {
    "images/healthbarBack.png",
    "images/healthbarpower.png",
    "images/healthbar.png",
    "images/krioleftface.jpg",
    "images/darkjonleftface.jpg",
    "images/darkjon.png",
    "images/krio.png",
    "images/ryuevil.png",
    "images/ryu.png",
    "images/rightface.jpg",
    "images/leftface.jpg",
    "images/healthbarpower.png",
    "images/healthbarBack.png",
    "images/healthbar.png",
    "images/girlface.jpg",
    "images/girl.png",
    "images/cops/copStick.png",
    "images/backscape/storyBack0.jpg",
    "images/backscape/zorvanename.png",
    "images/backscape/shadow.png",
    "images/messages/cmdButton1.png",
    "images/messages/cmdButton2.png",
    "images/messages/ComeHere.png",
    "images/messages/FollowMe.png",
    "images/messages/HelpMe.png",
    "images/messages/MoveAhead.png",
    "images/messages/StormAttack.png",
    "images/messages/UsePowers.png",
    "images/backscape/shadow.png",
    "images/backscape/back01.jpg",
    "images/backscape/back02.jpg",
    "images/backscape/drum01.png",
    "images/backscape/drum02.png",
    "images/backscape/drum03.png",
    "images/fighters/darkjon.png",
    "images/fighters/krio.png",
    "images/fighters/w.png",
    "images/fighters/vs.png",
    "images/fighters/ryuNew.png",
    "images/fighters/ryu.png",
    "images/fighters/pow.png",
    "images/fighters/girl.png",
    "images/fighters/character32.jpg",
    "images/fighters/character22.jpg",
    "images/fighters/character12.jpg",
    "images/fighters/character3.jpg",
    "images/fighters/character2.jpg",
    "images/fighters/character1.jpg",
    "images/fighters/character4.jpg",
    "images/fighters/character5.jpg",
    "images/fighters/character42.jpg",
    "images/fighters/character52.jpg",
    "images/buttons/difficulty.png",
    "images/buttons/chooseFighter.png",
    "images/buttons/blockUp.png",
    "images/buttons/blockDown.png",
    "images/buttons/backButton2.png",
    "images/buttons/backButton1.png",
    "images/buttons/upButtonUp.png",
    "images/buttons/upButtonDown.png",
    "images/buttons/rightButtonUp.png",
    "images/buttons/rightButtonDown.png",
    "images/buttons/punchUp.png",
    "images/buttons/punchDown.png",
    "images/buttons/powerUp.png",
    "images/buttons/powerDown.png",
    "images/buttons/playagain2.png",
    "images/buttons/playagain1.png",
    "images/buttons/pauseButton2.png",
    "images/buttons/pauseButton1.png",
    "images/buttons/skidruneicon2.png",
    "images/buttons/skidruneicon.png",
    "images/buttons/mediumButton2.png",
    "images/buttons/mediumButton1.png",
    "images/buttons/leftButtonUp.png",
    "images/buttons/leftButtonDown.png",
    "images/buttons/kickUp.png",
    "images/buttons/kickDown.png",
    "images/buttons/jumpUp.png",
    "images/buttons/jumpDown.png",
    "images/buttons/joystickBack.png",
    "images/buttons/hardButton2.png",
    "images/buttons/hardButton1.png",
    "images/buttons/finish.png",
    "images/buttons/fight.png",
    "images/buttons/easyButton2.png",
    "images/buttons/easyButton1.png",
    "images/buttons/downButtonUp.png",
    "images/buttons/downButtonDown.png",
};

// Each row holds the emitter's file, its place as shares of the visible width and height, and the
// seconds it stays. The rows run left to right at 0.2 of the height, then start again from the
// left at 0.4. loadMode takes them in order.
const std::array<ParticleShow, kParticleCount> kParticles = {{
    {"powerParticles/magicHeal1.plist", 0.1f, 0.2f, 3},
    {"newPowerParticles/cannonBall.plist", 0.2f, 0.2f, 2},
    {"powerParticles/FireJonAura.plist", 0.3f, 0.2f, 2},
    {"powerParticles/DonAura.plist", 0.4f, 0.2f, 2},
    {"powerParticles/WhiteAura.plist", 0.5f, 0.2f, 2},
    {"powerParticles/KrioAura.plist", 0.6f, 0.2f, 2},
    {"powerParticles/TiaAura.plist", 0.7f, 0.2f, 2},
    {"powerParticles/ryuStartPowerMain.plist", 0.8f, 0.2f, 2},
    {"powerParticles/ryuEvilStartPowerMain.plist", 0.9f, 0.2f, 2},
    {"powerParticles/darkJonStartPowerMain.plist", 1.0f, 0.2f, 2},
    {"powerParticles/magicKrioPower2.plist", 0.1f, 0.4f, 2},
    {"powerParticles/tiaStartPowerMain.plist", 0.2f, 0.4f, 2},
    {"powerParticles/ryuPowerMain.plist", 0.3f, 0.4f, 2},
    {"newPowerParticles/redPowerBigRight.plist", 0.4f, 0.4f, 2},
    {"powerParticles/darkJonPowerMain.plist", 0.5f, 0.4f, 2},
    {"powerParticles/krioPowerIce.plist", 0.6f, 0.4f, 2},
    {"powerParticles/krioPowerFire.plist", 0.7f, 0.4f, 2},
    {"powerParticles/tiaPowerMain.plist", 0.8f, 0.4f, 2},
}};

// Pictures requested without a callback: they neither move the bar nor hold back the menu, so some
// may still be loading when it opens. A picture that must be there by then belongs in kPictures.
const std::array<const char*, kLaterPictureCount> kLaterPictures = {
    "images/buttons/brutalButton1.png",
    "images/buttons/brutalButton2.png",
    "fonts/bitmapFontTest3.png",
    "images/backscape/frame.png",
    "images/backscape/frame1.png",
    "images/backscape/frame2.png",
    "images/backscape/frame3.png",
    "images/backscape/frame4.png",
    "images/backscape/frame5.png",
    "images/backscape/frame6.png",
    "images/backscape/frame7.png",
    "images/backscape/frameLock.png",
    "images/messages/DareDefeatMe.png",
    "images/messages/tutorial1.png",
    "images/messages/tutorial2.png",
    "powerParticles/FireJonFrontAura.png",
    "images/pointer.png",
    "images/pointerBlue.png",
    "images/IT-2.png",
    "images/backscape/block.png",
    "images/buttons/FightBackButton1.png",
    "images/buttons/FightBackButton2.png",
    "images/buttons/GiveUpButton1.png",
    "images/buttons/GiveUpButton2.png",
    "images/buttons/nextButton1.png",
    "images/buttons/nextButton2.png",
    "images/cops/cop.png",
    "images/cops/bandit.png",
    "images/cops/banditStick.png",
    "images/menu/wait.png",
};

}  // namespace loading

namespace {

// One emitter is shown after every this many picture requests.
constexpr size_t kRequestsPerParticle = 5;

// prefetch and the building methods share these names, so the picture warmed ahead is the one the
// scene then creates. kHeroPicture is used by prefetch alone; the scene reaches the hero through
// kHeroSheet.
constexpr const char* kRaysPicture = "images/backscape/rays.jpg";
constexpr const char* kHeroSheet = "images/fighters/SuperJon.plist";
constexpr const char* kHeroPicture = "images/fighters/SuperJon.png";
constexpr const char* kBarFramePicture = "images/healthbarBack.png";
constexpr const char* kBarPicture = "images/healthbar.png";

}  // namespace

// Creating the layer already starts the loading, through init, so a scene built here should also
// be shown. When create gives null the scene comes back empty.
eng::Ref<eng::Scene> LoadScene::scene() {
  auto scene = eng::Scene::create();
  scene->setName("LoadScene");
  if (auto layer = create()) scene->addChild(layer.get());
  return scene;
}

eng::Ref<LoadScene> LoadScene::create() {
  // A Ref must hold the layer before init runs, because loadMode makes further Refs from the bare
  // pointer for its callbacks.
  auto layer = eng::makeRef<LoadScene>();
  if (!layer->init()) return nullptr;
  return layer;
}

// The new scale is the wanted size divided by the present box, so the node should come in at scale
// 1, as the fresh sprites here do: a box 200 wide asked to be 100 gets 0.5. Width and height are
// scaled separately, so proportions are not kept. A side of size zero keeps its scale, which
// avoids a division by zero, and a null node is ignored.
void LoadScene::resizeSprite(eng::Node* node, float width, float height) {
  if (!node) return;
  const float w = node->getBoundingBox().size.width;
  if (w > 0) node->setScaleX(width / w);
  const float h = node->getBoundingBox().size.height;
  if (h > 0) node->setScaleY(height / h);
}

// Warms up what init and loadMode will ask for, without touching the layer or the progress. The
// order matters: first the four pictures the loading scene itself shows, then the menu's, then the
// long lists.
void LoadScene::prefetch() {
  auto& sound = eng::SoundEngine::get();
  for (const char* effect : loading::kSounds) sound.prefetchEffect(effect);
  auto& cache = eng::TextureCache::get();
  for (const char* picture : {kRaysPicture, kHeroPicture, kBarFramePicture, kBarPicture})
    cache.prefetch(picture);
  // What it then asks for, too: in a window the large pictures reach the
  // renderer during the splashes' light frames rather than its own.
  MenuScene::prefetchPictures();
  for (const char* picture : loading::kPictures) cache.prefetch(picture);
  for (const char* picture : loading::kLaterPictures) cache.prefetch(picture);
  for (const loading::ParticleShow& show : loading::kParticles)
    eng::Director::get().queueAhead([file = show.file] { eng::ParticleSystem::preload(file); });
  // The menu's sparkles are read in the first completion's step, which would
  // wait there for the worker's menu pictures.
  eng::Director::get().queueAhead([] { MenuScene::preloadSparkles(); });
}

bool LoadScene::init() {
  eng::SoundEngine::get().setBackgroundMusicVolume(0.3f);
  // Reset before addLoadingBar, which reads it for the bar's first fill. LoadingCallback also
  // takes zero as the sign of the first arrival, so a value left from an earlier run would skip
  // the sparkles.
  progressValue = 0;
  addBackground();
  addSuperJon();
  addLoadingBar();
  // Comes last, so that the bar and the label exist under their tags before a callback looks for
  // them.
  loadMode(this);
  return true;
}

// Rays turning once every 20 s behind everything.
void LoadScene::addBackground() {
  const Screen v = screen();
  // An unturned copy under the turning rays fills the corners their square
  // leaves bare as it turns (a 4:3 screen's corners lie on its inner circle).
  auto backdrop = eng::Sprite::create(kRaysPicture);
  resizeSprite(backdrop.get(), 1.25f * v.W, 1.25f * v.W);
  backdrop->setPosition(v.ox + v.W / 2, v.oy + v.H / 2);
  addChild(backdrop.get(), -1);
  auto rays = eng::Sprite::create(kRaysPicture);
  // Both sides come from the width, so the picture becomes a square. On a 1024 x 768 screen it is
  // 1280 wide; its half, 640, is just the distance from the centre to a corner, and on wider
  // screens the corners lie further inside.
  resizeSprite(rays.get(), 1.25f * v.W, 1.25f * v.W);
  rays->setPosition(v.ox + v.W / 2, v.oy + v.H / 2);
  rays->runAction(eng::RepeatForever::create(eng::RotateBy::create(20, 360)));
  addChild(rays.get(), 0);
}

// The hero in the middle, playing his three-frame loop.
void LoadScene::addSuperJon() {
  const Screen v = screen();
  // The sheet has to be in the frame cache before the animation and the sprite below look up their
  // frames by name.
  eng::SpriteFrameCache::get().addSpriteFramesWithFile(kHeroSheet);
  auto animation = eng::createAnimationFromFrameNames(
      {"superJon1.png", "superJon2.png", "superJon3.png"}, 0.05f);
  // Stored under a name as well, so the animation can be fetched from the cache apart from this
  // sprite.
  eng::AnimationCache::get().addAnimation(animation, "superJonStatic");
  auto hero = eng::Sprite::createWithSpriteFrameName("superJon1.png");
  // Makes a frame 100 units tall a quarter of the screen height: at H = 800 the scale is 2.
  hero->setScale(v.H * 0.25f / 100);
  hero->setPosition(v.ox + v.W / 2, v.oy + v.H / 2);
  hero->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
  addChild(hero.get(), 2);
}

// The red frame, the bar over it filling from the left, and the label right of them.
void LoadScene::addLoadingBar() {
  const Screen v = screen();
  auto frame = eng::Sprite::create(kBarFramePicture);
  frame->setColor({255, 0, 0});
  resizeSprite(frame.get(), 0.3f * v.W, 0.06f * v.H);
  auto bar = eng::ProgressBar::create(eng::Sprite::create(kBarPicture).get());
  resizeSprite(bar.get(), 0.3f * v.W, 0.06f * v.H);
  const eng::Size b = bar->getBoundingBox().size;
  // Half its own height above the bottom puts the bar's lower edge on the edge of the visible
  // area.
  bar->setPosition(v.ox + v.W / 2, v.oy + b.height / 2);
  frame->setPosition(bar->getPosition());
  // The midpoint is the side the fill grows from, and the change rate lets only the width follow
  // the percentage; the height stays full.
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(progressValue);
  addChild(bar.get(), 40, loading::kBarTag);
  addChild(frame.get(), 39);

  // Created with its longest text so that the width measured below is the largest it will need.
  // With W = 1000 the bar ends at 650, and a label 160 wide is centred at 730. Only then is the
  // text set to the starting value; shorter texts stay clear of the bar.
  auto label = eng::Label::createWithTTF("100% Done", "fonts/Marker Felt.TTF", 32,
                                         eng::TextHAlignment::Right);
  const float labelWidth = label->getBoundingBox().size.width;
  label->setPosition(bar->getPositionX() + b.width / 2 + labelWidth / 2, bar->getPositionY());
  addChild(label.get(), 41, loading::kLabelTag);
  label->setString("0%");
}

// Sends all the requests in one pass while init is still running; the progress then comes from the
// callbacks. The node argument is unused.
void LoadScene::loadMode(eng::Node*) {
  auto& sound = eng::SoundEngine::get();
  for (const char* effect : loading::kSounds) sound.preloadEffect(effect);
  auto& cache = eng::TextureCache::get();
  // The menu's own pictures go first: the worker has them ready by the end.
  MenuScene::prefetchPictures();
  // The callbacks keep the layer alive until the last picture has arrived.
  const eng::Ref<LoadScene> self(this);
  for (size_t i = 0; i < loading::kPictureCount; ++i) {
    // The end is tied to the last entry of the list, not to a tally of arrivals or to the
    // percentage.
    const bool last = i + 1 == loading::kPictureCount;
    cache.addImageAsync(loading::kPictures[i], [self, last](eng::Texture*) {
      if (last)
        self->LoadingCallbackDone(self.get());
      else
        self->LoadingCallback(self.get());
    });
    // Index 0 shows emitter 0, index 5 emitter 1 and index 85 emitter 17; the bound stops a longer
    // picture list from reading past the emitters. Since the loop does not wait for the pictures,
    // the emitters are all added together, not spread over the loading.
    const size_t particle = i / kRequestsPerParticle;
    if (i % kRequestsPerParticle == 0 && particle < loading::kParticleCount)
      showParticle(loading::kParticles[particle]);
  }
  for (const char* picture : loading::kLaterPictures) cache.prefetch(picture);
}

void LoadScene::showParticle(const loading::ParticleShow& show) {
  const Screen v = screen();
  auto emitter = eng::ParticleSystem::create(show.file);
  emitter->setPosition(v.ox + show.xShare * v.W, v.oy + show.yShare * v.H);
  // The emitter takes itself off the layer when its seconds are over, so nothing here keeps track
  // of it.
  emitter->runAction(
      eng::Sequence::create({eng::DelayTime::create(show.seconds), eng::RemoveSelf::create()}));
  addChild(emitter.get());
}

// Shows progressValue on the bar at once and writes the label.
void LoadScene::showProgress() {
  if (auto* bar = dynamic_cast<eng::ProgressBar*>(getChildByTag(loading::kBarTag)))
    bar->setPercentage(progressValue);
  if (auto* label = dynamic_cast<eng::Label*>(getChildByTag(loading::kLabelTag)))
    label->setString(std::to_string(static_cast<int>(progressValue)) + "% Done");
}

void LoadScene::LoadingCallback(eng::Node*) {
  eng::debugLog("\nLoaded file");
  // Must stay ahead of the addition below, after which the value is no longer zero.
  if (progressValue == 0) MenuScene::preloadSparkles();  // in the first completion's step
  // Leaves the final 100 to LoadingCallbackDone. The test comes before the step, so a value just
  // under 99 still gets one more.
  if (progressValue >= 99) return;
  progressValue += loading::kStepPercent;
  showProgress();
}

void LoadScene::LoadingCallbackDone(eng::Node*) {
  eng::debugLog("Done");
  // Set outright, so the bar ends full however the steps have added up.
  progressValue = 100;
  showProgress();
  backMode(this);
}

void LoadScene::backMode(eng::Node*) {
  // The last picture can arrive before the fade into this scene has reached
  // it, when the director would drop a new replacement; the menu then opens
  // as soon as this scene runs. A loading scene that has already left opens
  // nothing.
  if (!isRunning()) {
    // An interval of 0 runs the callback on the next update. It removes itself first, so the retry
    // happens once, and backMode can schedule it again under the same key if the scene is still
    // not running.
    schedule(
        [this](float) {
          unschedule("backMode");
          backMode(this);
        },
        0, "backMode");
    return;
  }
  // The menu scene is built only here, after the last listed picture has arrived. No fade time is
  // given, unlike the changes between the selection screens.
  eng::Director::get().replaceScene(MenuScene::scene().get());
}

}  // namespace zorvane
