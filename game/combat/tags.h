// tags.h: the one table of integers that identify objects in the game: node
// tags (found again with getChildByTag), physics-body tags (read by contact
// resolution), engine action tags (stop one running action of a node), and
// the collision bitmasks and group of every kind of body, as data from which
// the creators build their bodies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorvane {

// ---------------------------------------------------------------------------
// Node tags of the fight world (children of the fight layer unless noted)
namespace node {

inline constexpr int kFightLayer = 111;
inline constexpr int kPlayer1 = 101;
inline constexpr int kVillain = 102;
inline constexpr int kRunner = 103;         // a bandit or cop, also a bandit's projectile
inline constexpr int kFirstPartner = 9901;  // partner n (from 0) is 9901 + n
inline constexpr int kLastPartner = 9905;
inline constexpr int kFirstPartnerShadow = 8801;  // partner n's shadow is 8801 + n
inline constexpr int kPlayer1Defeated = 554329;   // replaces 101 at defeat
inline constexpr int kOtherDefeated = 554328;     // replaces any other fighter tag at defeat
inline constexpr int kPlayer1Shadow = 9234;
inline constexpr int kCameraTarget = 987654;
inline constexpr int kVillainShadow = 9232;
inline constexpr int kNameLabel = 702;  // on the display layer
inline constexpr int kFirstBackgroundTile = 19911;
inline constexpr int kLastBackgroundTile = 19915;
inline constexpr int kRightBarrier = 876543;
inline constexpr int kLeftBarrier = 876540;
inline constexpr int kLooseProp = 19919;  // a burning drum or a cannon
inline constexpr int kPropFire = 1881;    // fire effect, child of a drum or cannon
inline constexpr int kCannonBall = 90908;
inline constexpr int kBurning = 98970;  // marker child: what carries it sets its victim on fire
inline constexpr int kPunchBox = 301;
inline constexpr int kKickBox = 501;
inline constexpr int kVillainPunchBox = 302;
inline constexpr int kVillainKickBox = 502;
inline constexpr int kRunnerHealthBar = 3000;  // child of the runner; its percentage is health
inline constexpr int kCopShadow = 0;           // the shadow child's tag tells cop from bandit
inline constexpr int kBanditShadow = 1;
inline constexpr int kRunnerStrikeBox = 7689;
inline constexpr int kDeadMark = 89098;  // blinking picture on the display layer

constexpr int partnerTag(int n) {
  return kFirstPartner + n;
}
constexpr int partnerShadowTag(int n) {
  return kFirstPartnerShadow + n;
}
constexpr bool isPartner(int tag) {
  return tag >= kFirstPartner && tag <= kLastPartner;
}
// Player 1 or a partner (the second player's fighter counts as a partner).
constexpr bool isPlayerSide(int tag) {
  return tag == kPlayer1 || isPartner(tag);
}

}  // namespace node

// ---------------------------------------------------------------------------
// Node tags of the display layer, the loading scene and the menus
namespace ui {

inline constexpr int kArrowLeft = 101;  // one-player arrow pad
inline constexpr int kArrowRight = 102;
inline constexpr int kArrowUp = 103;
inline constexpr int kArrowDown = 104;
inline constexpr int kPadDown = 1;  // inside each two-player control layer
inline constexpr int kPadUp = 2;
inline constexpr int kPadLeft = 3;
inline constexpr int kPadRight = 4;
inline constexpr int kBackButton = 20;  // display menu, stage-cleared back and next, selection back
inline constexpr int kPlayAgainButton = 21;
inline constexpr int kHudMenu = 100;
inline constexpr int kPauseButton = 901;
inline constexpr int kPausedLabel = 10111;
inline constexpr int kStageClearedMenu = 1011;
inline constexpr int kCommandPanel = 90998;
inline constexpr int kCommandPicture = 1876;    // child of player 1's fighter
inline constexpr int kMoveAheadPicture = 1877;  // child of player 1's fighter
inline constexpr int kLoadingBar = 9090;
inline constexpr int kLoadingPercent = 1003;
inline constexpr int kBitmapText = 15;
inline constexpr int kQuestionLayer = 987;
inline constexpr int kSelectPlayer1Label = 989;
inline constexpr int kSelectPlayer2Label = 990;
inline constexpr int kRosterMenu = 98;
inline constexpr int kDifficultyLayer = 99;

}  // namespace ui

// ---------------------------------------------------------------------------
// Engine action tags
namespace action {

inline constexpr int kCameraFollow = 10;  // the fight layer's follow action
inline constexpr int kIdleLoop = 76787;   // looping idle animation of a record fighter
inline constexpr int kCurrentMove = 87873;
inline constexpr int kBrainLoop = 95950;

}  // namespace action

// ---------------------------------------------------------------------------
// Physics-body tags
namespace body {

inline constexpr int kPlayerSideFighter = 101;  // player 1 and every partner
inline constexpr int kVillain = 102;
inline constexpr int kRunner = 103;
inline constexpr int kPunchBox = 301;
inline constexpr int kKickBox = 501;
inline constexpr int kVillainPunchBox = 302;
inline constexpr int kVillainKickBox = 502;
inline constexpr int kRunnerStrikeBox = 7689;
inline constexpr int kPlayerPower = 201;  // also a struck prop, a downgraded 3031 and a fire
inline constexpr int kPlayerBigPower = 3031;
inline constexpr int kEnemyPower = 202;
inline constexpr int kEnemyBigPower = 3032;
inline constexpr int kLooseProp = 19919;

}  // namespace body

// ---------------------------------------------------------------------------
// Collision categories

inline constexpr int32_t kAllBits = -1;
inline constexpr int32_t kNoBits = 0;
inline constexpr int kRunnerGroup = -1;  // runners and their strike boxes never push each other
inline constexpr int kNoGroup = 0;

// What a body reports and pushes. Every fight body reports every contact;
// the collision mask decides physical response, and two bodies sharing a
// negative group never push each other.
struct BodyMasks {
  int32_t category;
  int32_t collision;
  int32_t contactTest;
  int group;
};

enum class BodyKind {
  PlayerSideFighter,
  Villain,
  Runner,
  PunchBox,
  KickBox,
  VillainPunchBox,
  VillainKickBox,
  RunnerStrikeBox,
  PlayerPower,     // thrown quick power
  PlayerBigPower,  // thrown full power, all but the ice emitters
  EnemyPower,
  EnemyBigPower,
  LooseProp,
  IceEmitter,  // each of the seven ice balls; tag 3031 or 3032 by thrower
  Fire,        // a fire the contact handler puts on a struck runner
};

struct BodyKindInfo {
  BodyKind kind;
  std::string_view name;
  int bodyTag;  // tag at creation
  BodyMasks masks;
};

inline constexpr BodyMasks kPushes = {kAllBits, kAllBits, kAllBits, kNoGroup};
inline constexpr BodyMasks kReportsOnly = {kAllBits, kNoBits, kAllBits, kNoGroup};

// One row per kind. Where a tag is shared, the first row with it is the
// kind a body with that tag is created as.
inline constexpr std::array<BodyKindInfo, 15> kBodyKinds = {{
    {BodyKind::PlayerSideFighter, "player-side fighter", body::kPlayerSideFighter, kPushes},
    {BodyKind::Villain, "villain", body::kVillain, kPushes},
    {BodyKind::Runner, "runner", body::kRunner, {kAllBits, kAllBits, kAllBits, kRunnerGroup}},
    {BodyKind::PunchBox, "punch box", body::kPunchBox, kReportsOnly},
    {BodyKind::KickBox, "kick box", body::kKickBox, kReportsOnly},
    {BodyKind::VillainPunchBox, "villain punch box", body::kVillainPunchBox, kReportsOnly},
    {BodyKind::VillainKickBox, "villain kick box", body::kVillainKickBox, kReportsOnly},
    {BodyKind::RunnerStrikeBox,
     "runner strike box",
     body::kRunnerStrikeBox,
     {kAllBits, kNoBits, kAllBits, kRunnerGroup}},
    {BodyKind::PlayerPower, "player power", body::kPlayerPower, kReportsOnly},
    {BodyKind::PlayerBigPower, "player big power", body::kPlayerBigPower, kPushes},
    {BodyKind::EnemyPower, "enemy power", body::kEnemyPower, kReportsOnly},
    {BodyKind::EnemyBigPower, "enemy big power", body::kEnemyBigPower, kPushes},
    {BodyKind::LooseProp, "loose prop", body::kLooseProp, kPushes},
    {BodyKind::IceEmitter, "ice emitter", body::kPlayerBigPower, kReportsOnly},
    {BodyKind::Fire, "fire", body::kPlayerPower, kPushes},
}};

constexpr bool rowsFollowKindOrder() {
  for (std::size_t i = 0; i < kBodyKinds.size(); ++i)
    if (static_cast<std::size_t>(kBodyKinds[i].kind) != i) return false;
  return true;
}
static_assert(rowsFollowKindOrder(), "kBodyKinds is indexed by BodyKind");

constexpr const BodyKindInfo& bodyKind(BodyKind kind) {
  return kBodyKinds[static_cast<std::size_t>(kind)];
}

// The kind a body with this tag is created as; null for an unknown tag.
constexpr const BodyKindInfo* bodyKindByTag(int bodyTag) {
  for (const BodyKindInfo& info : kBodyKinds)
    if (info.bodyTag == bodyTag) return &info;
  return nullptr;
}

}  // namespace zorvane
