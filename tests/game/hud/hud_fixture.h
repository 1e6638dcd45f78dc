// hud_fixture.h: a headless fight with its display layer, plus the handful
// of look-ups the display-layer tests share (player 1, the partner, a
// node's centre and size on screen, the recorded power-meter sounds).
#pragma once

#include <array>
#include <string_view>

#include "../fight/fight_fixture.h"
#include "game/combat/tags.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane::testing {

inline constexpr std::array<const char*, 4> kRepoSounds = {"sounds/repo1.mp3", "sounds/repo2.mp3",
                                                           "sounds/repo3.mp3", "sounds/repo4.mp3"};

class HudFixture : public FightFixture {
 protected:
  // A clean director, input and sound record for the next row of a table.
  void restartFixture() {
    TearDown();
    SetUp();
  }
  EndlessFightScene* startTwoPlayers() {
    copyName(player2, "girl");
    return startFight({"ryu", player2}, 1, 1, 3);
  }
  // A two-player fight once the second fighter has joined (the partner timer
  // runs every 2 s) and its record is paired with it.
  eng::Node* startTwoPlayersWithPartner() {
    startTwoPlayers();
    runSeconds(2.05);
    eng::Node* p = partner();
    if (p && dataSet[0]->nodeTag != p->getTag()) dataSet[0]->nodeTag = p->getTag();
    return p;
  }

  static EndlessGameHud& hud() { return *_hudEndless; }
  static eng::Node* player1() { return currentFightLayer->getChildByTag(node::kPlayer1); }
  static eng::Node* partner() { return currentFightLayer->getChildByTag(player2Tag); }
  static DataSet* partnerRecord() {
    for (auto& r : dataSet)
      if (partner() && r->nodeTag == partner()->getTag()) return r.get();
    return nullptr;
  }

  static eng::Vec2 centreOf(const eng::Node& n) {
    const eng::Rect r = n.getBoundingBox();
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
  }
  // The centre of a node's box in window coordinates, through every parent.
  static eng::Vec2 screenCentreOf(const eng::Node& n) {
    const eng::Size c = n.getContentSize();
    return n.convertToWorldSpace({c.width / 2, c.height / 2});
  }
  static eng::Size sizeOf(const eng::Node& n) { return n.getBoundingBox().size; }

  // Which repo sound was played since the calls were last cleared; "" for none.
  static std::string_view repoSoundPlayed() {
    std::string_view found;
    for (const char* s : kRepoSounds)
      if (eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, s) > 0) found = s;
    return found;
  }
  static int repoSoundCount() {
    int n = 0;
    for (const char* s : kRepoSounds)
      n += eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, s);
    return n;
  }
};

}  // namespace zorvane::testing
