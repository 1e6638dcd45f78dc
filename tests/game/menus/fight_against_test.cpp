// fight_against_test.cpp: the versus screen: stage title, picture and
// opponent by stage, the tips, both players' sides, the timed start of the
// fight with the handed-on values, and the way the fight's panels reach it.
#include "game/menus/fight_against.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "game/fight/endless_fight_scene.h"
#include "game/menus/scene_chain.h"
#include "screens_fixture.h"

namespace zorvane::testing {
namespace {

// The tests find most nodes by the picture or text they show, so a changed file name or caption
// makes a look-up return null.
class FightAgainstTest : public ScreensFixture {
 protected:
  FightAgainst* open(std::vector<const char*> team, int stage = 1, int mode = 2,
                     int difficulty = 2) {
    // The versus screen takes a plain array ended by a null entry. The vector is taken by value,
    // so the caller's list stays as it was.
    team.push_back(nullptr);
    run(FightAgainst::scene(team.data(), "ryu", difficulty, 1, 0, 0, stage, mode));
    return runningLayer<FightAgainst>();
  }
  // Passes the first five entries of the one-player team, and open adds the end mark. The list
  // must therefore have at least five entries.
  FightAgainst* openOnePlayer(int stage = 1) {
    const TeamList& t = *onePlayerTeam("ryu");
    return open({t.begin(), t.begin() + 5}, stage);
  }
  // Takes a plain node, so it can be tried on any child. One that is not a sprite, or has no
  // texture, gives an empty key instead of a null access.
  static std::string keyOf(const eng::Node& n) {
    auto* s = dynamic_cast<const eng::Sprite*>(&n);
    return s && s->getTexture() ? s->getTexture()->getKey() : "";
  }
  // The same look-up for the auras, which are particle systems and not sprites, so keyOf would
  // find nothing on them.
  static std::string keyOfParticles(const eng::Node& n) {
    auto* p = dynamic_cast<const eng::ParticleSystem*>(&n);
    return p && p->getTexture() ? p->getTexture()->getKey() : "";
  }
  // Searches direct children and returns the first match, or null. A picture fixed to a face, such
  // as a pointer, must be looked up with that face as the parent.
  static eng::Node* childShowing(const eng::Node& parent, std::string_view picture) {
    for (const auto& c : parent.getChildren())
      if (keyOf(*c) == picture) return c.get();
    return nullptr;
  }
  static std::vector<eng::Label*> labels(const eng::Node& parent) {
    std::vector<eng::Label*> found;
    for (const auto& c : parent.getChildren())
      if (auto* l = dynamic_cast<eng::Label*>(c.get())) found.push_back(l);
    return found;
  }
  // The text must match exactly, so null means that no direct child label carries this very
  // string.
  static eng::Label* labelSaying(const eng::Node& parent, std::string_view text) {
    for (eng::Label* l : labels(parent))
      if (l->getString() == text) return l;
    return nullptr;
  }
};

TEST_F(FightAgainstTest, TheStageDecidesTitlePictureAndOpponent) {
  struct Case {
    int stage;
    const char* title;
    const char* picture;
    const char* opponent;
    float scale;  // times H
    bool mirrored;
    const char* behind;  // the auras' textures
    const char* front;
  };
  // Both are multiplied by the screen height: at a height of 1000 a big opponent has scale 2 and a
  // small one 0.8.
  const float big = 1.0f / 500, small = 0.0008f;
  // Some rows look alike but are not. Stages 1 and 2 use back02 and back01 in that order, stages 5
  // and 6 share their opponent, and stages 4 and 7 share darkjon at different scales.
  const Case cases[] = {
      {1, "Stage 1: The Castle of powers!", "images/backscape/back02.jpg",
       "images/fighters/ryuNew.png", big, true, "powerParticles/FireJonAura.png",
       "powerParticles/FireJonFrontAura.png"},
      {2, "Stage 2: The Beach of knights!", "images/backscape/back01.jpg",
       "images/fighters/girl.png", small, true, "powerParticles/TiaAura.png",
       "powerParticles/TiaFrontAura.png"},
      {3, "Stage 3: The Ice Land!", "images/backscape/back03.jpg", "images/fighters/ryu.png", big,
       false, "powerParticles/DonAura.png", "powerParticles/DonFrontAura.png"},
      {4, "Stage 4: The Desert!", "images/backscape/back04.jpg", "images/fighters/darkjon.png", big,
       false, "powerParticles/WhiteAura.png", "powerParticles/WhiteFrontAura.png"},
      {5, "Stage 5: Planet Greenak!", "images/backscape/back05.jpg", "images/fighters/krio.png",
       small, true, "powerParticles/KrioAura.png", "powerParticles/KrioNewAura.png"},
      {6, "Stage 6: Lava Road!", "images/backscape/back06.jpg", "images/fighters/krio.png", small,
       true, "powerParticles/KrioAura.png", "powerParticles/KrioNewAura.png"},
      {7, "Stage 7: The Beach Side!", "images/backscape/back07.jpg", "images/fighters/darkjon.png",
       small, false, "powerParticles/WhiteAura.png", "powerParticles/WhiteFrontAura.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    restartFixture();
    FightAgainst* screen = openOnePlayer(c.stage);
    auto* title = dynamic_cast<eng::Label*>(screen->getChildByTag(FightAgainst::kLabelTag));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), c.title);
    EXPECT_EQ(title->getPosition(), (eng::Vec2{0.5f * kW, 0.15f * kH}));
    eng::Node* picture = childShowing(*screen, c.picture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getLocalZOrder(), 0);
    eng::Node* opponent = childShowing(*screen, c.opponent);
    ASSERT_NE(opponent, nullptr);
    EXPECT_EQ(opponent->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(opponent->getScaleX(), c.scale * kH);
    EXPECT_EQ(opponent->isFlippedX(), c.mirrored);
    EXPECT_EQ(opponent->getPosition(), (eng::Vec2{0.8f * kW, 0.5f * kH}));
    // The count is asserted first because the two auras are then read by index.
    ASSERT_EQ(opponent->getChildrenCount(), 2u);
    const auto& auras = opponent->getChildren();  // in drawing order: behind first
    EXPECT_EQ(auras[0]->getLocalZOrder(), -1);
    EXPECT_EQ(keyOfParticles(*auras[0]), c.behind);
    EXPECT_EQ(auras[1]->getLocalZOrder(), 1);
    EXPECT_EQ(keyOfParticles(*auras[1]), c.front);
    // The auras are scaled from the opponent's content height, not from the screen: a height of
    // 500 gives 3 for the one behind and 4 for the one in front.
    const float h = opponent->getContentSize().height;
    EXPECT_FLOAT_EQ(auras[0]->getScaleX(), 0.006f * h);
    EXPECT_FLOAT_EQ(auras[1]->getScaleX(), 0.008f * h);
  }
}

TEST_F(FightAgainstTest, TheOpponentDependsOnlyOnTheStage) {
  // The picks include ryu, whose own picture is the stage 3 opponent, so a player may face the
  // same fighter.
  for (const char* pick : {"ryu", "krio", "girl"}) {
    SCOPED_TRACE(pick);
    restartFixture();
    const TeamList& t = *onePlayerTeam(pick);
    FightAgainst* screen = open({t.begin(), t.begin() + 5}, 3);
    EXPECT_NE(childShowing(*screen, "images/fighters/ryu.png"), nullptr);
  }
}

TEST_F(FightAgainstTest, StagesOutsideTheRangeLookLikeStageOne) {
  for (int stage : {0, 8, -2}) {
    SCOPED_TRACE(stage);
    restartFixture();
    FightAgainst* screen = openOnePlayer(stage);
    EXPECT_NE(labelSaying(*screen, "Stage 1: The Castle of powers!"), nullptr);
    EXPECT_NE(childShowing(*screen, "images/fighters/ryuNew.png"), nullptr);
    // Just the look falls back to stage 1; the number given to the scene is stored unchanged, so 8
    // stays 8.
    EXPECT_EQ(stageNumberSet, stage);
  }
}

TEST_F(FightAgainstTest, TheDareHangsLeftOfTheOpponentsHead) {
  FightAgainst* screen = openOnePlayer(2);
  eng::Node* opponent = childShowing(*screen, "images/fighters/girl.png");
  eng::Node* dare = childShowing(*screen, "images/messages/DareDefeatMe.png");
  ASSERT_NE(dare, nullptr);
  // Sizes are those on screen, scale included. An opponent of 100 by 200 at (400, 200) gives a
  // dare of 100 by 100 centred at (350, 350), its lower edge level with the top of the opponent.
  const eng::Size o = sizeOf(*opponent), d = sizeOf(*dare);
  EXPECT_NEAR(d.width, o.width, 0.01f);
  EXPECT_NEAR(d.height, o.height / 2, 0.01f);
  EXPECT_NEAR(dare->getPositionX(), opponent->getPositionX() - d.width / 2, 0.01f);
  EXPECT_NEAR(dare->getPositionY(), opponent->getPositionY() + o.height / 2 + d.height / 2, 0.01f);
  EXPECT_EQ(dare->getLocalZOrder(), 11);
}

TEST_F(FightAgainstTest, ARandomDrawPutsOneTipOnTopAndOnlyItFades) {
  // Runs through the four values of the draw: 0 and 1 put the first tip on top, 2 and 3 the
  // second.
  for (int r = 0; r <= 3; ++r) {
    SCOPED_TRACE(r);
    restartFixture();
    // The draw is made while the screen is built, so its result has to be scripted before
    // openOnePlayer.
    eng::random().scriptInts({r});
    FightAgainst* screen = openOnePlayer();
    eng::Node* first = childShowing(*screen, "images/messages/tutorial1.png");
    eng::Node* second = childShowing(*screen, "images/messages/tutorial2.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    eng::Node* top = r <= 1 ? first : second;
    eng::Node* under = r <= 1 ? second : first;
    EXPECT_EQ(top->getLocalZOrder(), 2);
    EXPECT_EQ(under->getLocalZOrder(), 1);
    EXPECT_NEAR(sizeOf(*top).width, kW, 0.01f);
    EXPECT_NEAR(sizeOf(*top).height, 0.25f * kH, 0.01f);
    // At 4.5 s the fade is about half done, hence an opacity strictly between 0 and 255.
    runSeconds(4.5);  // stays 4 s, then fades out over 1 s
    EXPECT_LT(top->getOpacity(), 255);
    EXPECT_GT(top->getOpacity(), 0);
    // This brings the clock to 8.4 s, just before the fight is built at 8.5 s. The lower tip must
    // still be fully opaque, since it is what the faded one uncovers.
    runSeconds(3.9);  // out of sight until the fight takes over
    EXPECT_EQ(top->getOpacity(), 0);
    EXPECT_EQ(under->getOpacity(), 255);
  }
}

TEST_F(FightAgainstTest, OnePlayerShowsPlayerOnesFaceAndName) {
  struct Case {
    const char* id;
    const char* face;
    bool mirrored;
    const char* name;
  };
  for (const Case& c : {Case{"ryuevil", "images/leftface.jpg", false, "Evil Don"},
                        Case{"darkjon", "images/darkjonleftface.jpg", false, "Dark Don"},
                        Case{"krio", "images/krioleftface.jpg", false, "Krio"},
                        Case{"ryu", "images/rightface.jpg", true, "Jon"},
                        Case{"girl", "images/girlface.jpg", true, "Tia"}}) {
    SCOPED_TRACE(c.id);
    restartFixture();
    const TeamList& t = *onePlayerTeam(c.id);
    FightAgainst* screen = open({t.begin(), t.begin() + 5});
    eng::Sprite* face = screen->facePicture();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(keyOf(*face), c.face);
    EXPECT_EQ(face->isFlippedX(), c.mirrored);
    const eng::Size s = sizeOf(*face);
    EXPECT_NEAR(s.width, 0.4f * kH, 0.01f);
    EXPECT_NEAR(s.height, 0.45f * kH, 0.01f);
    // Checked before any further time is run, while the face is still on its way in.
    EXPECT_LT(face->getPositionX(), 0);  // eases in from the left
    runSeconds(1);
    // A centre at half the width puts the left edge of the face on the screen's edge: with a width
    // of 0.4 H, x is 0.2 H.
    EXPECT_NEAR(face->getPositionX(), s.width / 2, 0.01f);
    EXPECT_NEAR(face->getPositionY(), 0.5f * kH, 0.01f);
    eng::Label* name = labelSaying(*screen, c.name);
    ASSERT_NE(name, nullptr);
    // The name is aligned by its left edge too, so its centre depends on the length of the text.
    EXPECT_NEAR(name->getPositionX(), sizeOf(*name).width / 2, 0.01f);
    EXPECT_NEAR(name->getPositionY(), 0.2f * kH, 0.01f);
    EXPECT_EQ(face->getChildrenCount(), 0u);  // no pointer in a one-player game
  }
}

TEST_F(FightAgainstTest, TwoPlayersShowBothFacesWithTheirPointers) {
  copyName(player2, "girl");
  // Mode 3 with two names gives the two-player layout, whose faces are smaller: 0.2 H by 0.25 H
  // instead of 0.4 H by 0.45 H.
  FightAgainst* screen = open({"darkjon", player2}, 1, 3);
  eng::Node* first = childShowing(*screen, "images/darkjonleftface.jpg");
  eng::Node* second = childShowing(*screen, "images/girlface.jpg");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // With two players the screen's face picture is the second player's, so the first has to be
  // found by its texture.
  EXPECT_EQ(screen->facePicture(), second);
  const eng::Size s = sizeOf(*first);
  EXPECT_NEAR(s.width, 0.2f * kH, 0.01f);
  EXPECT_NEAR(s.height, 0.25f * kH, 0.01f);
  eng::Node* redPointer = childShowing(*first, "images/pointer.png");
  eng::Node* bluePointer = childShowing(*second, "images/pointerBlue.png");
  ASSERT_NE(redPointer, nullptr);
  ASSERT_NE(bluePointer, nullptr);
  // The pointer is a child of the face, so its place and scale are in the face's own units: 1.2
  // times the height lies a fifth of the face above its top edge.
  const eng::Size c = second->getContentSize();
  EXPECT_FLOAT_EQ(bluePointer->getScaleX(), 0.001f * c.height);
  EXPECT_EQ(bluePointer->getPosition(), (eng::Vec2{c.width / 2, 1.2f * c.height}));

  eng::Label* firstName = labelSaying(*screen, "Dark Don");
  eng::Label* secondName = labelSaying(*screen, "Tia");
  ASSERT_NE(firstName, nullptr);
  ASSERT_NE(secondName, nullptr);
  // The names start at 0.3 H and come down to 0.28 H, which is why their height is checked here
  // and again after three seconds.
  EXPECT_NEAR(firstName->getPositionY(), 0.3f * kH, 0.01f);
  runSeconds(3);
  EXPECT_NEAR(first->getPositionX(), s.width / 2, 0.01f);
  // The first face covers 0 to one width, then comes a gap of 0.05 W. The second centre is
  // therefore at one and a half widths plus the gap.
  EXPECT_NEAR(second->getPositionX(), 1.5f * s.width + 0.05f * kW, 0.01f);
  EXPECT_NEAR(firstName->getPositionY(), 0.28f * kH, 0.01f);
  EXPECT_NEAR(secondName->getPositionY(), 0.28f * kH, 0.01f);
  // The second name starts at one and a half face widths, without the gap that the face has.
  EXPECT_NEAR(secondName->getPositionX(), 1.5f * s.width + sizeOf(*secondName).width / 2, 0.01f);
  EXPECT_NEAR(firstName->getScaleX(), kH / 1000, 1e-6f);
}

TEST_F(FightAgainstTest, AFighterOffTheRosterShowsNoFace) {
  // An unknown name must be passed over without a crash, leaving neither a face nor a name label.
  FightAgainst* screen = open({"nobody"});
  EXPECT_EQ(screen->facePicture(), nullptr);
  EXPECT_EQ(labels(*screen).size(), 1u);  // the stage title only
}

TEST_F(FightAgainstTest, SoundsAndAdWhenBuilt) {
  openOnePlayer();
  EXPECT_EQ(soundCount(eng::SoundCall::Kind::StopMusic), 1);
  EXPECT_FLOAT_EQ(eng::SoundEngine::get().getBackgroundMusicVolume(), 1);
  EXPECT_EQ(effectCount("sounds/dragonmusiccool1.mp3"), 1);
  EXPECT_EQ(bridgeCalls, std::vector<std::string>{"showAd(abc)"});
}

TEST_F(FightAgainstTest, TheFightStartsAboutEightAndAHalfSecondsLaterWithTheStoredValues) {
  copyName(player2, "krio");
  open({"girl", player2}, 6, 3, 4);
  // The checks close in on each moment from both sides: no zap at 6.95 s but one at 7.05 s, no
  // fight at 8.45 s but one at 8.55 s, and the scene change finished by 8.85 s.
  runSeconds(6.95);
  EXPECT_EQ(effectCount("sounds/zap.mp3"), 0);
  runSeconds(0.1);
  EXPECT_EQ(effectCount("sounds/zap.mp3"), 1);
  EXPECT_EQ(soundCount(eng::SoundCall::Kind::StopAllEffects), 1);
  runSeconds(1.4);
  EXPECT_EQ(currentFightLayer, nullptr);
  runSeconds(0.1);
  // The new fight already exists while the versus screen is still the running scene, so
  // currentFightLayer alone does not tell which screen is shown.
  ASSERT_NE(currentFightLayer, nullptr);  // built at 8.5 s, shown after the fade's first half
  EXPECT_EQ(runningName(), "FightAgainst");
  runSeconds(0.3);
  EXPECT_EQ(runningName(), "EndlessFightScene");
  EXPECT_STREQ(fighterNameEndless, "girl");
  EXPECT_STREQ(computerNameEndless, "krio");  // team entry 1, not the opponent argument
  EXPECT_EQ(stageNumberEndless, 6);
  EXPECT_EQ(difficultyLevelEndless, 4);
  EXPECT_EQ(totalPlayersPlaying, 0);
  // The fight's list must begin with the same two fighters that were handed to the versus screen.
  EXPECT_EQ(arrList[0], playersForward[0]);
  EXPECT_EQ(arrList[1], player2);
}

TEST_F(FightAgainstTest, OnlyOneFightIsBuilt) {
  FightAgainst* screen = openOnePlayer(2);
  // Calls the timed step by hand. The fight is built during the call itself, so the layer can be
  // read without running any time.
  screen->next(nullptr);
  EndlessFightScene* first = currentFightLayer;
  ASSERT_NE(first, nullptr);
  // The second call comes while the change of scene is still under way and must neither build
  // another fight nor replace the first.
  screen->next(nullptr);
  EXPECT_EQ(currentFightLayer, first);
  runSeconds(0.3);
  EXPECT_EQ(running(), first->getParent());
}

TEST_F(FightAgainstTest, TheFightsPanelsComeThroughTheVersusScreen) {
  struct Case {
    int stage;
    int shown;
  };
  // On this route the stage is brought into 1 to 7 before it is stored: 8 becomes 7 and 0 becomes
  // 1. A scene opened directly keeps the number it was given.
  for (const Case& c : {Case{3, 3}, Case{8, 7}, Case{0, 1}}) {
    SCOPED_TRACE(c.stage);
    restartFixture();
    // A versus screen is already running, so the call below has to replace it with a second one
    // that carries the new values.
    openOnePlayer();
    runSeconds(0.1);
    // The panels pass the fight's own list, which the next fight rewrites.
    const TeamList& team = *onePlayerTeam("darkjon");
    SceneArgs args;
    // The span owns nothing and just points into the team list, which must stay valid while
    // openVersusScreen reads it.
    args.team = std::span<const char* const>(team.data(), 5);
    args.opponent = "ryu";
    args.difficulty = 3;
    args.stage = c.stage;
    args.mode = 2;
    openVersusScreen(args);
    runSeconds(0.3);
    EXPECT_EQ(runningName(), "FightAgainst");
    EXPECT_EQ(stageNumberSet, c.shown);
    // Compares the complete list although five entries were passed, so whatever follows the fifth
    // has to match as well.
    EXPECT_EQ(playersForward, team);
    EXPECT_EQ(difficultyValAgainst, 3);
  }
}

// While the versus screen shows, the fight's texts are rendered a piece a
// step, so the fight's build takes them ready instead of rendering them.
TEST_F(FightAgainstTest, TheFightsTextsArePreparedAPieceAStep) {
  openOnePlayer(5);
  auto& director = eng::Director::get();
  // Taken right after opening, before a step is run, so that the next check can see a single step
  // remove exactly one text.
  const size_t queued = director.getAheadCount();
  EXPECT_GE(queued, 10u);
  runSeconds(1.0 / 60);
  EXPECT_EQ(director.getAheadCount(), queued - 1);
  // A second is about 60 steps at one text each, enough to empty a queue of that length long
  // before the fight is built at 8.5 s.
  runSeconds(1);
  EXPECT_EQ(director.getAheadCount(), 0u);
  const std::string font = "fonts/Marker Felt.TTF";
  struct Case {
    const char* text;
    float size;
  };
  // Text, font and size have to agree with what was prepared. The last entry names stage 5 because
  // the screen was opened for that stage.
  for (const Case& c : {Case{"Level 1", 120}, Case{"Level 2", 120}, Case{"Game Paused", 55},
                        Case{"GAME OVER", 120}, Case{"Stage 5 Cleared", 55}}) {
    auto first = eng::Label::createWithTTF(c.text, font, c.size);
    auto second = eng::Label::createWithTTF(c.text, font, c.size);
    ASSERT_NE(first->getTexture(), nullptr) << c.text;
    // Two labels made separately share one texture, so the picture was taken from a store and not
    // rendered anew for each.
    EXPECT_EQ(first->getTexture(), second->getTexture()) << c.text << ": the prepared picture";
  }
  EXPECT_EQ(runningName(), "FightAgainst");
}

}  // namespace
}  // namespace zorvane::testing
