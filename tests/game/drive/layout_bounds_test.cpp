// Every screen of the gallery, built at 16:9, 4:3 and a tall phone with the
// generated asset pack: the visible part of each button, label and panel
// (a picture's box of visible pixels, as the asset generator records it,
// carried through the node's transform) stays inside the screen and clear of
// the others, but for the pairs that lie on each other by design. And the
// street tiles fill every window the fight's camera can show.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/asset_path.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "engine/media/progress_bar.h"
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "engine/ui/touch_button.h"
#include "engine/ui/ui_util.h"
#include "game/combat/tags.h"
#include "game/drive/gallery.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/state/game_state.h"
#include "tests/game/data_folder.h"
#include "tests/scratch_folder.h"

namespace zorvane {
namespace {

namespace fs = std::filesystem;

// --- the generator's record of visible pixels ----------------------------------------------

struct PixelBox {
  int width = 0, height = 0;       // the whole picture
  int x = 0, y = 0, w = 0, h = 0;  // from its top-left corner
};

std::map<std::string, PixelBox> readVisibleBounds() {
  std::map<std::string, PixelBox> boxes;
  std::ifstream in(fs::path(ZORVANE_TEST_ASSET_DIR) / "visible-bounds.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    PixelBox b;
    std::string path;
    fields >> b.width >> b.height >> b.x >> b.y >> b.w >> b.h;
    std::getline(fields >> std::ws, path);
    boxes[path] = b;
  }
  return boxes;
}

// --- what a screen shows -------------------------------------------------------------------

struct Shown {
  std::string name;     // picture path, or "label:<text>"
  eng::Rect box;        // on screen
  uint8_t opacity = 0;  // as drawn, through every parent
};

eng::Rect worldBoxOf(const eng::Node& node, eng::Rect local) {
  const eng::Vec2 corners[] = {
      node.convertToWorldSpace(local.origin),
      node.convertToWorldSpace({local.origin.x + local.size.width, local.origin.y}),
      node.convertToWorldSpace({local.origin.x, local.origin.y + local.size.height}),
      node.convertToWorldSpace(
          {local.origin.x + local.size.width, local.origin.y + local.size.height})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const eng::Vec2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// A backdrop spans most of the screen; the screen's parts lie on it.
bool isBackdrop(const Shown& s, eng::Size screen) {
  return s.box.size.width * s.box.size.height >= 0.6f * screen.width * screen.height;
}

bool contains(const eng::Rect& outer, const eng::Rect& inner) {
  return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
         inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
         inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

// Collects what shows in drawing order. A backdrop drawn over earlier parts
// (the help page over the menu, a panel's backdrop over the fight's display)
// puts them out of the screen's layout.
class Collector {
 public:
  Collector(const std::map<std::string, PixelBox>& bounds, eng::Size screen)
      : bounds_(bounds), screen_(screen) {}

  void visit(const eng::Node& node) {
    if (!node.isVisible() || node.getOpacity() == 0) return;
    // Effects, fill bars (always over their frames) and the fight's world are not layout.
    if (dynamic_cast<const eng::ParticleSystem*>(&node) ||
        dynamic_cast<const eng::ProgressBar*>(&node) ||
        dynamic_cast<const EndlessFightScene*>(&node))
      return;
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) addSprite(*sprite);
    if (const auto* label = dynamic_cast<const eng::Label*>(&node)) addLabel(*label);
    for (const auto& c : node.getChildren()) visit(*c);
  }
  std::vector<Shown> shown;

 private:
  void addSprite(const eng::Sprite& sprite) {
    const eng::SpriteFrame* frame = sprite.getSpriteFrame();
    const eng::Texture* texture = sprite.getTexture();
    if (!frame || !texture || frame->isRotated()) return;
    const auto it = bounds_.find(texture->getKey());
    if (it == bounds_.end()) return;
    const PixelBox& b = it->second;
    // Only whole pictures: a frame of a sheet has its own box.
    if (frame->getRect().size.width != float(b.width) ||
        frame->getRect().size.height != float(b.height) || b.w == 0)
      return;
    float x0 = float(b.x), x1 = float(b.x + b.w);
    if (sprite.isFlippedX()) {
      x0 = float(b.width - (b.x + b.w));
      x1 = float(b.width - b.x);
    }
    const float y0 = float(b.height - (b.y + b.h)), y1 = float(b.height - b.y);
    add({texture->getKey(), worldBoxOf(sprite, {{x0, y0}, {x1 - x0, y1 - y0}}),
         sprite.getDisplayedOpacity()});
  }
  void add(Shown s) {
    if (isBackdrop(s, screen_))
      std::erase_if(shown, [&](const Shown& under) { return contains(s.box, under.box); });
    shown.push_back(std::move(s));
  }
  void addLabel(const eng::Label& label) {
    if (label.getString().empty()) return;
    const eng::Size c = label.getContentSize();
    add({"label:" + label.getString(), worldBoxOf(label, {{0, 0}, c}),
         label.getDisplayedOpacity()});
  }

  const std::map<std::string, PixelBox>& bounds_;
  eng::Size screen_;
};

// --- what may touch ------------------------------------------------------------------------

struct Allowed {
  const char* shot;  // shell patterns
  const char* a;
  const char* b;
  const char* why;
};

// Pairs that lie on each other by design.
constexpr Allowed kMayOverlap[] = {
    {"*", "images/SaveHero/backOverlay.png", "images/SaveHero/*", "the offer's buttons sit on it"},
    {"stages-*", "images/backscape/frameLock.png", "images/backscape/frame[1-7].png",
     "a lock covers its stage's frame"},
    {"*", "images/healthbarBack*.png", "images/*face.jpg", "a bar frame hangs under its face"},
    {"*", "images/dead*.png", "images/*face.jpg", "a fallen fighter's stamp covers its block"},
    {"*", "images/dead*.png", "images/healthbarBack*.png",
     "a fallen fighter's stamp covers its block"},
    {"versus-*", "images/backscape/back0*.jpg", "images/fighters/*.png",
     "the opponent stands on its stage's picture"},
    {"versus-*", "images/backscape/back0*.jpg", "images/messages/DareDefeatMe.png",
     "the opponent's dare reaches over the stage's picture"},
    {"versus-*", "images/messages/tutorial1.png", "images/messages/tutorial2.png",
     "the two tips lie on each other and take turns"},
    {"stage-cleared*", "label:Stage Cleared", "*", "the banner crosses the panel, then fades"},
    {"*", "label:Level *", "*", "the level banner crosses the street, then fades"},
    {"*", "label:Press *", "*", "the tickers scroll across the whole screen"},
    {"*", "label:Game Paused", "label:Game Paused", "the label's outline lies under it"},
    {"online-code", "images/buttons/letterKey1.png", "label:?", "each key's letter lies on it"},
    {"pause*", "label:Game Paused", "images/healthbarBack.png",
     "on a tall phone the 0.1 W faces bring the partners' bars down to 0.75 H"},
    // Checked apart: the pad buttons over them are see-through.
    {"fight-two-players-boss", "images/healthbar*Boss.png", "images/buttons/*",
     "the opponent's block meets player 2's turned pad at the right edge"},
    // Checked apart: the arrow is drawn over the pad.
    {"fight-two-players-*", "images/buttons/nextButton1.png", "images/buttons/*",
     "the go-arrow blinks at the right edge, over player 2's turned pad"},
    {"stage-cleared*", "images/buttons/block_transparent2.png", "images/*face.jpg",
     "each score row's band lies under its face"},
    {"stage-cleared*", "images/buttons/block_transparent2.png", "label:Score - *",
     "each score row's band lies under its score"},
    {"save-me*", "images/SaveHero/*", "images/buttons/*", "the offer covers the paused fight"},
    {"save-me*", "images/SaveHero/*", "label:*", "the offer covers the paused fight"},
};

// Elements that may run past the screen's edges by design.
constexpr Allowed kMayCrossEdge[] = {
    {"*", "label:Press *", "", "the tickers scroll across the whole screen"},
    {"stages-*", "images/backscape/frame*.png", "", "the stage strip scrolls sideways"},
};

bool matches(const char* pattern, const std::string& text) {
  return fnmatch(pattern, text.c_str(), 0) == 0;
}

bool mayOverlap(const std::string& shot, const Shown& a, const Shown& b) {
  for (const Allowed& r : kMayOverlap) {
    if (!matches(r.shot, shot)) continue;
    if ((matches(r.a, a.name) && matches(r.b, b.name)) ||
        (matches(r.a, b.name) && matches(r.b, a.name)))
      return true;
  }
  return false;
}

bool mayCrossEdge(const std::string& shot, const Shown& s) {
  for (const Allowed& r : kMayCrossEdge)
    if (matches(r.shot, shot) && matches(r.a, s.name)) return true;
  return false;
}

constexpr float kSlack = 1;  // pixels of rounding allowed

bool overlap(const eng::Rect& a, const eng::Rect& b) {
  const float w = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width) -
                  std::max(a.origin.x, b.origin.x);
  const float h = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height) -
                  std::max(a.origin.y, b.origin.y);
  return w > kSlack && h > kSlack;
}

bool onScreen(const eng::Rect& r, eng::Size screen) {
  return overlap(r, {{0, 0}, screen});
}

bool inside(const eng::Rect& r, eng::Size screen) {
  return r.origin.x >= -kSlack && r.origin.y >= -kSlack &&
         r.origin.x + r.size.width <= screen.width + kSlack &&
         r.origin.y + r.size.height <= screen.height + kSlack;
}

std::string describe(const Shown& s) {
  std::ostringstream out;
  out << s.name << " [" << s.box.origin.x << ", " << s.box.origin.y << " " << s.box.size.width
      << " x " << s.box.size.height << "]";
  return out.str();
}

// Every problem of one screen, one line each.
std::vector<std::string> layoutProblems(const std::string& shot, const std::vector<Shown>& all,
                                        eng::Size screen) {
  std::vector<const Shown*> parts;
  for (const Shown& s : all)
    if (onScreen(s.box, screen) && !isBackdrop(s, screen)) parts.push_back(&s);
  std::vector<std::string> problems;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!inside(parts[i]->box, screen) && !mayCrossEdge(shot, *parts[i]))
      problems.push_back("cut off by the screen's edge: " + describe(*parts[i]));
    for (size_t j = i + 1; j < parts.size(); ++j)
      if (overlap(parts[i]->box, parts[j]->box) && !mayOverlap(shot, *parts[i], *parts[j]))
        problems.push_back("overlap: " + describe(*parts[i]) + " and " + describe(*parts[j]));
  }
  return problems;
}

// --- the check ---------------------------------------------------------------------------

class LayoutBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setAssetRoot(ZORVANE_TEST_ASSET_DIR);
    eng::setDebugQuiet(true);
    bounds = readVisibleBounds();
    dataDir = zorvane::testing::scratchFolder() + "layout-bounds";
  }
  void TearDown() override {
    endGalleryShot();
    zorvane::testing::removeDataFolder(dataDir);
  }
  std::map<std::string, PixelBox> bounds;
  std::string dataDir;
};

TEST_F(LayoutBounds, TheGeneratorRecordsTheMarginsTheLayoutReliesOn) {
  ASSERT_FALSE(bounds.empty()) << "no visible-bounds.txt in " << ZORVANE_TEST_ASSET_DIR;
  const PixelBox& start = bounds.at("images/buttons/stageButton1.png");
  EXPECT_GT(start.y, 0);
  EXPECT_EQ(bounds.at("images/backscape/storyBack0.jpg").w,
            bounds.at("images/backscape/storyBack0.jpg").width);
}

TEST_F(LayoutBounds, EveryScreenAtEverySizeKeepsItsPartsApartAndOnScreen) {
  for (const GallerySize& size : kGallerySizes) {
    for (const GalleryShot& shot : galleryShots()) {
      reachGalleryShot(shot, size, dataDir);
      const eng::Size screen = eng::Director::get().getVisibleSize();
      Collector collector(bounds, screen);
      if (eng::Scene* scene = eng::Director::get().getRunningScene()) collector.visit(*scene);
      for (const std::string& p : layoutProblems(shot.name, collector.shown, screen))
        ADD_FAILURE() << shot.name << " at " << size.name << ": " << p;
      endGalleryShot();
    }
  }
}

// Nothing the player reads during a fight lies under a control drawn over
// it: a button drawn after a bar's frame and over it is see-through (at
// most half opaque), and nothing opaque is drawn over the go-arrow.
TEST_F(LayoutBounds, NoBarOrArrowLiesUnderAControl) {
  constexpr uint8_t kSeeThrough = 128;
  for (const GallerySize& size : kGallerySizes) {
    for (const GalleryShot& shot : galleryShots()) {
      if (!matches("fight-*", shot.name)) continue;
      reachGalleryShot(shot, size, dataDir);
      const eng::Size screen = eng::Director::get().getVisibleSize();
      Collector collector(bounds, screen);
      if (eng::Scene* scene = eng::Director::get().getRunningScene()) collector.visit(*scene);
      const auto& all = collector.shown;
      for (size_t i = 0; i < all.size(); ++i) {
        const bool bar = matches("images/healthbarBack*.png", all[i].name);
        const bool arrow = all[i].name == "images/buttons/nextButton1.png";
        if (!bar && !arrow) continue;
        for (size_t j = i + 1; j < all.size(); ++j) {
          const Shown& over = all[j];
          if (!overlap(all[i].box, over.box) || over.opacity <= kSeeThrough) continue;
          if (bar && !matches("images/buttons/*", over.name)) continue;
          ADD_FAILURE() << shot.name << " at " << size.name << ": " << describe(all[i])
                        << " lies under " << describe(over);
        }
      }
      endGalleryShot();
    }
  }
}

// The speech pictures over player 1's head (an order, "Move ahead") lie
// whole on screen and clear of the faces and bars along the top, though they
// belong to the fight, which is drawn under the display.
TEST_F(LayoutBounds, SpeechBubblesStayWholeOnScreen) {
  size_t seen = 0;
  for (const GallerySize& size : kGallerySizes) {
    for (const GalleryShot& shot : galleryShots()) {
      if (!matches("fight-*", shot.name) && !matches("order-*", shot.name)) continue;
      reachGalleryShot(shot, size, dataDir);
      const eng::Node* player1 =
          currentFightLayer ? currentFightLayer->getChildByTag(node::kPlayer1) : nullptr;
      if (!player1 || !_hudEndless) {
        endGalleryShot();
        continue;
      }
      const eng::Size screen = eng::Director::get().getVisibleSize();
      Collector bubbles(bounds, screen), display(bounds, screen);
      for (const auto& c : player1->getChildren())
        if (c->getTag() == ui::kCommandPicture || c->getTag() == ui::kMoveAheadPicture)
          bubbles.visit(*c);
      display.visit(*_hudEndless);
      for (const Shown& b : bubbles.shown) {
        ++seen;
        EXPECT_TRUE(inside(b.box, screen))
            << shot.name << " at " << size.name << ": " << describe(b) << " is cut off";
        for (const Shown& d : display.shown)
          if ((matches("images/*face.jpg", d.name) || matches("images/healthbar*.png", d.name)) &&
              overlap(b.box, d.box))
            ADD_FAILURE() << shot.name << " at " << size.name << ": " << describe(b)
                          << " lies under " << describe(d);
      }
      endGalleryShot();
    }
  }
  EXPECT_GE(seen, 15u) << "the order shots show no bubble";
}

// The stage-cleared panel of a one-player fight has five rows, player 1's
// and the four partners', each face with its band and score wholly on screen.
TEST_F(LayoutBounds, EveryStageClearedRowIsOnScreenAtEverySize) {
  const auto shots = galleryShots();
  const auto cleared = std::find_if(shots.begin(), shots.end(), [](const GalleryShot& s) {
    return std::string_view(s.name) == "stage-cleared";
  });
  ASSERT_NE(cleared, shots.end());
  for (const GallerySize& size : kGallerySizes) {
    reachGalleryShot(*cleared, size, dataDir);
    ASSERT_NE(_hudEndless, nullptr);
    const eng::Size screen = eng::Director::get().getVisibleSize();
    Collector collector(bounds, screen);
    collector.visit(*_hudEndless->stageClearLayer);
    int faces = 0, bands = 0, scores = 0;
    for (const Shown& s : collector.shown) {
      const bool whole = inside(s.box, screen);
      faces += matches("images/*face.jpg", s.name) && whole;
      bands += s.name == "images/buttons/block_transparent2.png" && whole;
      scores += matches("label:Score - *", s.name) && whole;
    }
    EXPECT_EQ(faces, 5) << size.name;
    EXPECT_EQ(bands, 5) << size.name;
    EXPECT_EQ(scores, 5) << size.name;
    endGalleryShot();
  }
}

// Every button a finger can press on a 2340 x 1080 phone (about 15.6 px per
// mm) takes touches in a box at least 7 mm (109 px) across, whatever size
// its picture is drawn at.
TEST_F(LayoutBounds, EveryTouchTargetIsAThumbWideOnAPhone) {
  constexpr float kPixelsPerMm = 15.6f, kThumbMm = 7;
  const GallerySize& phone = kGallerySizes[2];
  ASSERT_EQ(std::string_view(phone.name), "phone");
  size_t checked = 0;
  for (const GalleryShot& shot : galleryShots()) {
    reachGalleryShot(shot, phone, dataDir);
    std::vector<const eng::Node*> targets;
    std::function<void(const eng::Node&)> visit = [&](const eng::Node& n) {
      if (!n.isVisible()) return;
      const auto* item = dynamic_cast<const eng::MenuItem*>(&n);
      const auto* button = dynamic_cast<const eng::TouchButton*>(&n);
      if ((item && item->isEnabled()) || (button && button->isEnabled())) targets.push_back(&n);
      for (const auto& c : n.getChildren()) visit(*c);
    };
    if (eng::Scene* scene = eng::Director::get().getRunningScene()) visit(*scene);
    checked += targets.size();
    for (const eng::Node* t : targets) {
      const eng::Rect box = eng::touchBoxOf(*t);
      const float mm = std::min(box.size.width, box.size.height) / kPixelsPerMm;
      EXPECT_GE(mm, kThumbMm) << shot.name << ": a target at (" << box.midX() << ", " << box.midY()
                              << ") takes touches in " << box.size.width << " x " << box.size.height
                              << " px";
    }
    endGalleryShot();
  }
  EXPECT_GT(checked, 100u) << "the screens' buttons were not found";
}

// The camera keeps its target at 42.5 % across and 37.5 % up the window; the
// target goes from the stored starting height (0.32 H) across to the last
// level's W x 6 and up to the street's top (0.7 H). Wherever it goes, the
// street tiles fill the window: no black shows past the street's ends, above
// the sky or below the ground.
TEST_F(LayoutBounds, TheStreetTilesCoverEveryPlaceTheCameraCanShow) {
  for (const GallerySize& size : kGallerySizes) {
    const auto shots = galleryShots();
    const auto start = std::find_if(shots.begin(), shots.end(), [](const GalleryShot& s) {
      return std::string_view(s.name) == "fight-start";
    });
    ASSERT_NE(start, shots.end());
    reachGalleryShot(*start, size, dataDir);
    ASSERT_NE(currentFightLayer, nullptr);
    const eng::Size v = eng::Director::get().getVisibleSize();
    const eng::Size window = eng::Director::get().getWindowSize();
    const float lowestX = originalCameraYValue, highestX = 6 * v.width;
    const float lowestY = originalCameraYValue, highestY = 0.7f * v.height;
    float left = 1e9f, right = -1e9f;
    for (int tag = node::kFirstBackgroundTile; tag <= node::kLastBackgroundTile; ++tag) {
      const eng::Node* tile = currentFightLayer->getChildByTag(tag);
      ASSERT_NE(tile, nullptr) << tag;
      const eng::Rect r = tile->getBoundingBox();
      left = std::min(left, r.origin.x);
      right = std::max(right, r.origin.x + r.size.width);
      EXPECT_LE(r.origin.y, lowestY - 0.375f * window.height) << size.name << " ground, " << tag;
      EXPECT_GE(r.origin.y + r.size.height, highestY + 0.625f * window.height)
          << size.name << " sky, " << tag;
    }
    EXPECT_LE(left, lowestX - 0.425f * window.width) << size.name << " street's left end";
    EXPECT_GE(right, highestX + 0.575f * window.width) << size.name << " street's right end";
    endGalleryShot();
  }
}

}  // namespace
}  // namespace zorvane
