// fight_scene.cpp: how a hand-off from the versus screen becomes a running
// fight: the scene factory, the fight layer's initialiser in its fixed order,
// the street tiles, the burning drums, the level barriers and the timers.
#include <algorithm>
#include <array>
#include <filesystem>  // the particle folders' files
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/asset_path.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "engine/physics/physics_world.h"
#include "game/combat/body_masks.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/platform/bridge.h"
#include "game/state/fight_start.h"
#include "game/state/screen.h"

namespace zorvane {
namespace {

// Only the y part is set, so bodies are pulled straight down; a body that must stay put has to
// switch gravity off itself, as the drums in drawProp() do.
constexpr eng::Vec2 kGravity{0, -250};

// Cannons dropped when the fight starts, by stage (rows) and difficulty (columns).
constexpr std::array<std::array<int, 4>, 7> kCannonTable = {{
    {0, 0, 0, 0},
    {0, 1, 1, 3},
    {1, 1, 2, 3},
    {2, 2, 2, 3},
    {2, 2, 2, 3},
    {2, 2, 3, 4},
    {3, 3, 4, 5},
}};

// Indexed by stage - 1. The first two pictures are swapped against their numbers: stage 1 shows
// back02 and stage 2 shows back01.
constexpr std::array<const char*, 7> kBackgrounds = {
    "images/backscape/back02.jpg", "images/backscape/back01.jpg", "images/backscape/back03.jpg",
    "images/backscape/back04.jpg", "images/backscape/back05.jpg", "images/backscape/back06.jpg",
    "images/backscape/back07.jpg"};

}  // namespace

int cannonCount(int stage, int difficulty) {
  // The range check comes before the casts to size_t, because stage 0 would turn into a huge
  // index. Stage 6 at difficulty 3 reads row 5, column 2, and gives 3 cannons.
  if (stage < 1 || stage > 7 || difficulty < 1 || difficulty > 4) return 0;
  return kCannonTable[static_cast<size_t>(stage - 1)][static_cast<size_t>(difficulty - 1)];
}

EndlessFightScene::EndlessFightScene() = default;

EndlessFightScene::~EndlessFightScene() {
  // Another layer may have become the current one before this one is destroyed. In that case the
  // shared pointer and the records' targets belong to the newer fight and are left alone.
  if (currentFightLayer != this) return;
  currentFightLayer = nullptr;
  // The records outlive the fight; the fighters and enemies they are after must not.
  for (const eng::Ref<DataSet>& record : dataSet)
    if (record) record->target = nullptr;
}

eng::Ref<eng::Scene> EndlessFightScene::scene(const char* const* team, const char* opponent,
                                              int difficulty, int round, int fighterWins,
                                              int computerWins, int stage, int mode) {
  const SceneArgs args =
      handOffArgs(team, opponent, difficulty, round, fighterWins, computerWins, stage, mode);
  // init() takes no arguments and reads stage, difficulty and player count from shared variables,
  // so the hand-off has to be stored before create() runs.
  notifyFightStart(args);  // replays record the state the fight is built from
  storeFightArgs(args);

  auto scene = eng::Scene::create();
  scene->setName("EndlessFightScene");
  eng::PhysicsWorld* world = eng::addPhysicsWorld(scene.get());
  auto layer = create();
  // Set only after create() has returned, so code that runs inside init() cannot reach this layer
  // through currentFightLayer. Both this and _hudEndless are raw pointers; the scene keeps the two
  // nodes alive as its children.
  currentFightLayer = layer.get();
  scene->addChild(layer.get(), 1, node::kFightLayer);
  auto hud = EndlessGameHud::create();
  _hudEndless = hud.get();
  scene->addChild(hud.get(), 2);
  world->setGravity(kGravity);
  hideAd("abc");
  return scene;
}

eng::Ref<EndlessFightScene> EndlessFightScene::create() {
  // The layer is built in two steps, constructor then init(). If init() fails, the local reference
  // is the only one, so returning null also destroys the layer.
  auto layer = eng::makeRef<EndlessFightScene>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool EndlessFightScene::init() {
  // Shared fight state and records are renewed first, since the steps after this build on them.
  resetFightState();
  renewDataSets();
  loadFightContent();
  backGround();
  createEndlessFighter();
  // Two drums, each drawing its own position from the seeded random helper. Moving these calls
  // among other steps that draw from it changes what a given seed produces.
  drawProp();
  drawProp();
  // Counts down from the table's value, so a 0 drops none; stage 4 at difficulty 4 drops 3.
  for (int i = cannonCount(stageNumberEndless, difficultyLevelEndless); i > 0; --i) dropCannon();
  buildLevelBarriers();
  prefetchLaterFighters();
  prefetchRunners();
  prefetchPadPictures();
  prefetchParticlePictures();
  prepareLevelMoments();
  installListeners();
  scheduleTimers();
  return true;
}

eng::PhysicsWorld* EndlessFightScene::world() const {
  return eng::physicsWorldOf(this);
}

// Touches and keys reach the layer while it runs in the scene. The contact
// listener belongs to the scene's world, which the layer does not know during
// its initialiser, so it is attached as the layer enters its scene.
void EndlessFightScene::installListeners() {
  auto& input = eng::InputDispatcher::get();
  eng::AllAtOnceListener touches;
  touches.onBegan = [this](const std::vector<eng::Touch>& t) { onTouchesBegan(t); };
  touches.onMoved = [this](const std::vector<eng::Touch>& t) { onTouchesMoved(t); };
  touches.onEnded = [this](const std::vector<eng::Touch>& t) { onTouchesEnded(t); };
  input.addAllAtOnceListener(this, std::move(touches));
  eng::KeyListener keys;
  keys.onPressed = [this](eng::KeyCode key) { onKeyPressed(static_cast<int>(key)); };
  keys.onReleased = [this](eng::KeyCode key) { onKeyReleased(static_cast<int>(key)); };
  input.addKeyListener(this, std::move(keys));
  wantsContacts_ = true;
}

void EndlessFightScene::onEnter() {
  eng::Layer::onEnter();
  eng::PhysicsWorld* w = world();
  // The id stays non-zero once attached, so entering the scene again does not register a second
  // listener and handle each contact twice. Without a world nothing is attached, and a later entry
  // can still do it.
  if (wantsContacts_ && w && contactListener_ == 0)
    contactListener_ = w->addContactListener(
        this, [this](eng::PhysicsContact& contact) { return onContactBegin(contact); });
}

// Timers in the order the fight relies on; each first fires one interval from now.
void EndlessFightScene::scheduleTimers() {
  // The inner lambda copies `this` and the member pointer, because it runs long after this
  // function's locals are gone.
  auto every = [this](double seconds, const char* key, void (EndlessFightScene::*member)(float)) {
    schedule([this, member](float dt) { (this->*member)(dt); }, seconds, key);
  };
  every(0.02, "repeatWalking", &EndlessFightScene::repeatWalking);
  every(0.5, "createCop", &EndlessFightScene::createCop);
  // totalPlayersPlaying is 0 in a two-player game, the same test by which backGround() adds its
  // extra tile.
  if (totalPlayersPlaying == 0) every(2.0, "updateBots", &EndlessFightScene::updateBots);
  every(2.0, "createEndlessPartnerFighter", &EndlessFightScene::createEndlessPartnerFighter);
  every(5.0, "checkLevelCrossed", &EndlessFightScene::checkLevelCrossed);
  every(2.0, "popMessage", &EndlessFightScene::popMessage);
  every(1.0, "UpdateComputerOpponent", &EndlessFightScene::UpdateComputerOpponent);
  every(0.1, "updatePositions", &EndlessFightScene::updatePositions);
}

void EndlessFightScene::prefetchParticlePictures() {
  std::vector<std::string> pictures;
  for (const char* folder : {"Particles/", "newPowerParticles/", "powerParticles/"}) {
    // With an error code passed in, a folder that cannot be opened yields an empty listing instead
    // of an exception, so the other folders are still read.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(eng::resolveAssetPath(folder), ec))
      if (entry.path().extension() == ".png")
        pictures.push_back(folder + entry.path().filename().string());
  }
  std::sort(pictures.begin(), pictures.end());  // the same order on every file system
  for (const std::string& picture : pictures) eng::TextureCache::get().prefetch(picture);
}

void EndlessFightScene::resizeSprite(eng::Node* node, float width, float height) {
  if (!node) return;
  // The computed scale replaces the node's old one, so the node should still be at scale 1, as in
  // placeBarrier(): a box 200 wide asked to be 50 gets scale 0.25. A side of zero size keeps its
  // scale, which avoids dividing by zero.
  const float w = node->getBoundingBox().size.width;
  if (w > 0) node->setScaleX(width / w);
  const float h = node->getBoundingBox().size.height;
  if (h > 0) node->setScaleY(height / h);
}

// --- street ---------------------------------------------------------------------------

namespace {
// Every stage other than 1 and 2 shares the third picture, including numbers out of range, whereas
// the street falls back to stage 1's picture.
const char* drumPicture(int stage) {
  return stage == 1   ? "images/backscape/drum01.png"
         : stage == 2 ? "images/backscape/drum02.png"
                      : "images/backscape/drum03.png";
}
}  // namespace

void EndlessFightScene::prepareAhead(int stage) {
  auto& cache = eng::TextureCache::get();
  // Uses the same fallback as backGround(), so the picture decoded early is the one the fight will
  // ask for.
  cache.prefetch(kBackgrounds[static_cast<size_t>(stage >= 1 && stage <= 7 ? stage - 1 : 0)]);
  cache.prefetch(drumPicture(stage));
  auto& director = eng::Director::get();
  for (auto& piece : levelMomentPieces()) director.queueAhead(std::move(piece));
  // `stage` is captured by value because the piece runs in a later step, after this call has
  // returned.
  director.queueAhead([stage] {
    eng::Label::prepareTTF(stageOpponent(stage), kOpponentNameFont, kOpponentNameSize);
  });
  EndlessGameHud::prepareAhead(stage);
}

void EndlessFightScene::backGround() {
  const eng::Size vs = visibleSize();
  const eng::Vec2 o = visibleOrigin();
  const int stage = stageNumberEndless >= 1 && stageNumberEndless <= 7 ? stageNumberEndless : 1;
  const char* picture = kBackgrounds[static_cast<size_t>(stage - 1)];
  auto tile = [&](bool mirrored) {
    auto s = eng::Sprite::create(picture);
    // The scale is set before the box is measured, so the height here and the widths used below
    // are on-screen sizes. A visible width of 1000 gives scale 2.6.
    s->setScale(vs.width * 0.26f / 100);
    s->setFlippedX(mirrored);
    s->setPositionY(o.y + s->getBoundingBox().size.height * 0.46f);
    return s;
  };
  const float start = o.x + vs.width * 0.75f;
  if (totalPlayersPlaying == 0) {
    auto extra = tile(true);
    // One tile width left of the first tagged tile, and mirrored so that the two meet at matching
    // edges.
    extra->setPositionX(start - extra->getBoundingBox().size.width);
    addChild(extra.get(), 0);
    extraTile_ = extra.get();
  }
  float x = start;
  const bool mirrored[] = {false, true, false, true, true};
  for (int i = 0; i < 5; ++i) {
    auto t = tile(mirrored[i]);
    // Tiles are laid side by side by their scaled width. With a visible width of 1000 and tiles
    // 1000 wide, they stand at x 750, 1750, 2750, 3750 and 4750.
    if (i > 0) x += t->getBoundingBox().size.width;
    t->setPositionX(x);
    addChild(t.get(), 0, node::kFirstBackgroundTile + i);
  }
}

void EndlessFightScene::drawProp() {
  const eng::Size vs = visibleSize();
  const eng::Vec2 o = visibleOrigin();
  const char* picture = drumPicture(stageNumberEndless);
  auto drum = eng::Sprite::create(picture);
  drum->setScale(vs.height * 0.06f / 100);
  // The fire is a child of the drum, so it is placed in the drum's own unscaled coordinates; the
  // physics body below is sized from the scaled box instead.
  const eng::Size content = drum->getContentSize();

  auto fire = eng::ParticleSystem::createFire();
  fire->setScale(content.height * 0.5f / 100);
  fire->setEmissionRate(10);
  fire->setPositionType(eng::ParticlePositionType::Grouped);
  fire->setPosition(content.width * 0.5f, content.height * 95 / 100);
  drum->addChild(fire.get(), -1, node::kPropFire);

  const eng::Size box = drum->getBoundingBox().size;
  // Smaller than the picture: a drum of 100 x 200 at scale 0.48 has a box of 48 x 96 and a body of
  // 43.2 x 67.2.
  auto body = eng::PhysicsBody::createBox({box.width * 0.9f, box.height * 0.7f});
  body->setDynamic(false);
  body->setRotationEnable(false);
  body->setGravityEnable(false);
  body->setTag(body::kLooseProp);
  applyBodyMasks(*body, BodyKind::LooseProp);
  body->setMass(5);
  drum->setPhysicsBody(body.get());
  drum->setTag(node::kLooseProp);

  // Stretches the horizontal range with the level. At levelValue 1 and width 1000, m is 2 on
  // stages 1 and 2, giving x from 1000 to 1800; on later stages m is 1, giving 500 to 900.
  const float m = static_cast<float>(stageNumberEndless <= 2 ? levelValue + 1 : levelValue);
  // x is drawn before y in separate statements, which fixes the order of the draws for a given
  // seed.
  const float r = eng::random().real(vs.width * 0.5f, vs.width * 0.9f);
  const float y = eng::random().real(vs.height * 0.2f, vs.height * 0.7f);
  drum->setPosition(o.x + r * m, o.y + y);
  addChild(drum.get(), 5);
}

namespace {

// Replaces the barrier tagged `tag` by a new one at x.
void placeBarrier(EndlessFightScene& layer, int tag, float x, bool mirrored) {
  const eng::Size vs = eng::Director::get().getVisibleSize();
  const eng::Vec2 o = eng::Director::get().getVisibleOrigin();
  // The old barrier goes first, so the layer holds one barrier per tag however often a level
  // crossing rebuilds it.
  layer.removeChildByTag(tag);
  auto b = eng::Sprite::create("images/backscape/block.png");
  EndlessFightScene::resizeSprite(b.get(), vs.width * 0.04f, vs.height * 0.6f);
  b->setFlippedX(mirrored);
  // Needs the size set by resizeSprite() above. With a visible height of 800 the barrier is 480
  // high and y is 40 + 240 = 280 above the origin.
  b->setPosition(x, o.y + vs.height * 0.05f + b->getBoundingBox().size.height / 2);
  b->setTag(tag);
  layer.addChild(b.get());
}

}  // namespace

void EndlessFightScene::buildRightBarrier() {
  // Half a screen beyond levelValue screens: at width 1000 level 1 puts it at x 1500 and level 2
  // at 2500, so each level opens one more screen of street.
  const float x = visibleOrigin().x + (static_cast<float>(levelValue) + 0.5f) * visibleSize().width;
  placeBarrier(*this, node::kRightBarrier, x, false);
}

void EndlessFightScene::buildLevelBarriers() {
  buildRightBarrier();
  placeBarrier(*this, node::kLeftBarrier, visibleOrigin().x + visibleSize().width * 0.08f, true);
}

// --- strike-box switches ------------------------------------------------------------

namespace {
void setBodyEnabled(eng::Node* node, bool on) {
  // The cast gives null for a null node, a node without a body or a body of another type, and the
  // call then does nothing.
  if (auto* body = dynamic_cast<eng::PhysicsBody*>(node ? node->getPhysicsBody() : nullptr))
    body->setEnabled(on);
}
}  // namespace

void EndlessFightScene::enableNode(eng::Node* node) {
  if (!node) return;
  node->setVisible(true);
  setBodyEnabled(node, true);
}

void EndlessFightScene::disableNode(eng::Node* node) {
  if (!node) return;
  node->setVisible(false);
  setBodyEnabled(node, false);
}

// Switches on the body alone and leaves visibility as it is, unlike enableNode(). Null is
// accepted, since setBodyEnabled() checks for it.
void EndlessFightScene::makeEnable(eng::Node* node) {
  setBodyEnabled(node, true);
}
void EndlessFightScene::enableCannon(eng::Node* node) {
  setBodyEnabled(node, true);
}

}  // namespace zorvane
