// characters.cpp: everything drawn from the posable figure: the five fighter
// sheets and body pictures, the two runner sheets and pictures, the loading
// hero, the faces, the roster cards and the application icon.
//
// Pixel sizes follow the scale factors the game applies, so that on a 16:9
// screen (1280x720, H = 720) everything stands at a sensible height:
// - Fighters are scaled by H*0.2/100 ("ryu", "ryuevil", "darkjon") or by
//   H*0.08/100 ("girl", "krio"): 1.44 and 0.576 at 720 lines. Cells of 96x120
//   and 240x300 therefore both stand 173 px tall, 24 % of the screen height.
//   The frames of a sheet play on the body picture's sprite, so every frame
//   has the body picture's size and pixel scale (the body picture is idle 1).
// - Runners: cops are scaled by 0.08*H/100 and bandits by 0.29*H/100 (0.576
//   and 2.088); cells of 208x260 and 58x72 stand 150 px, a little shorter.
// - The loading hero is scaled by H*0.25/100 = 1.8: a 160x200 cell stands
//   360 px, half the screen.
#include <string>
#include <vector>

#include "tools/assetgen/figure.h"
#include "tools/assetgen/pack.h"
#include "tools/assetgen/poses.h"
#include "tools/assetgen/sheets.h"

namespace assetgen {
namespace {

struct Cell {
  int w, h;
};
constexpr Cell kBigScaleCell{96, 120};     // fighters scaled by H*0.2/100
constexpr Cell kSmallScaleCell{240, 300};  // fighters scaled by H*0.08/100
constexpr Cell kCopCell{208, 260};
constexpr Cell kBanditCell{58, 72};
constexpr Cell kHeroCell{160, 200};

Cell fighterCell(const std::string& id) {
  return (id == "girl" || id == "krio") ? kSmallScaleCell : kBigScaleCell;
}

struct FrameList {
  std::vector<std::string> names, groups, words;
  std::vector<int> numbers;
};

FrameList expand(const std::string& prefix, const std::vector<AnimationSpec>& anims) {
  FrameList l;
  for (const AnimationSpec& a : anims) {
    for (int n = a.first; n <= a.last; ++n) {
      l.names.push_back(prefix + a.word + std::to_string(n) + ".png");
      l.groups.push_back(a.word);
      l.words.push_back(a.word);
      l.numbers.push_back(n);
    }
  }
  return l;
}

void addFigureSheet(Catalog& catalog, const std::string& base, const std::string& prefix,
                    const std::vector<AnimationSpec>& anims, Cell cell, FighterStyle style,
                    bool runner) {
  FrameList frames = expand(prefix, anims);
  SheetRecipe r;
  r.base = base;
  r.names = frames.names;
  r.groups = frames.groups;
  r.cellW = cell.w;
  r.cellH = cell.h;
  r.columns = 8;
  r.paint = [frames, style, runner](cairo_t* cr, int i, int w, int h) {
    Pose pose = runner ? runnerPose(frames.words[i], frames.numbers[i])
                       : fighterPose(frames.words[i], frames.numbers[i]);
    drawFigure(cr, 0, 0, w, h, style, pose);
  };
  addSheet(catalog, r);
}

// A standing picture (idle frame 1) registered as a plain picture.
void addBodyPicture(Catalog& catalog, const std::string& path, Cell cell, FighterStyle style,
                    bool runner) {
  catalog.add("picture", path, [=](Pack& pack, const std::string& p) {
    Canvas c(cell.w, cell.h);
    Pose pose = runner ? runnerPose("Idle", 1) : fighterPose("idle", 1);
    drawFigure(c.cr(), 0, 0, cell.w, cell.h, style, pose);
    return pack.writePicture(p, c);
  });
}

void portraitBackground(cairo_t* cr, int w, int h, const FighterStyle& st, bool bright) {
  fillVertical(cr, 0, 0, w, h, lighter(st.suit, bright ? 0.55 : 0.3), darker(st.suit, 0.55));
  glow(cr, w * 0.5, h * 0.45, w * 0.6, st.energy, bright ? 0.7 : 0.4);
}

// A face picture: head and shoulders on a backdrop in the fighter's colours.
void addFace(Catalog& catalog, const std::string& path, const std::string& id, bool lookLeft) {
  catalog.add("picture", path, [=](Pack& pack, const std::string& p) {
    const FighterStyle& st = styleOf(id);
    Canvas c(256, 256);
    portraitBackground(c.cr(), 256, 256, st, false);
    drawPortrait(c.cr(), 0, 16, 256, st, lookLeft);
    return pack.writePicture(p, c);
  });
}

// Roster card: portrait in a frame; the pressed card is lit with a gold rim.
void addCard(Catalog& catalog, const std::string& path, const std::string& id, bool pressed) {
  catalog.add("picture", path, [=](Pack& pack, const std::string& p) {
    const FighterStyle& st = styleOf(id);
    Canvas c(220, 250);
    cairo_t* cr = c.cr();
    portraitBackground(cr, 220, 250, st, pressed);
    drawPortrait(cr, 0, 30, 220, st, false);
    roundedRect(cr, 5, 5, 210, 240, 16);
    setColor(cr, pressed ? hex(0xffd640) : hex(0x202030));
    cairo_set_line_width(cr, pressed ? 10 : 7);
    cairo_stroke(cr);
    return pack.writePicture(p, c);
  });
}

void addIcon(Catalog& catalog, int size) {
  std::string path = "icons/zorvane-" + std::to_string(size) + ".png";
  catalog.add("icon", path, [size](Pack& pack, const std::string& p) {
    const FighterStyle& st = styleOf("ryu");
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    roundedRect(cr, 0, 0, size, size, size * 0.2);
    cairo_clip(cr);
    portraitBackground(cr, size, size, st, true);
    drawPortrait(cr, 0, size * 0.06, size, st, false);
    return pack.writePicture(p, c);
  });
}

// A maskable icon (the launcher cuts its own shape out of it): the backdrop
// fills the whole square and the portrait stays inside the central circle
// of 80 % that every shape keeps.
void addMaskableIcon(Catalog& catalog, int size) {
  std::string path = "icons/zorvane-maskable-" + std::to_string(size) + ".png";
  catalog.add("icon", path, [size](Pack& pack, const std::string& p) {
    const FighterStyle& st = styleOf("ryu");
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    portraitBackground(cr, size, size, st, true);
    const double portrait = size * 0.7;
    drawPortrait(cr, (size - portrait) / 2, (size - portrait) / 2 + portrait * 0.04, portrait, st,
                 false);
    return pack.writePicture(p, c);
  });
}

}  // namespace

void addFighterSheets(Catalog& catalog) {
  for (const Character& ch : roster()) {
    addFigureSheet(catalog, "images/" + ch.id, ch.id, fighterAnimations(), fighterCell(ch.id),
                   ch.style, false);
  }
  // Player-side pictures: "ryu" stands on ryuNew.png, "ryuevil" on ryu.png.
  addBodyPicture(catalog, "images/fighters/ryuNew.png", kBigScaleCell, styleOf("ryu"), false);
  addBodyPicture(catalog, "images/fighters/ryu.png", kBigScaleCell, styleOf("ryuevil"), false);
  for (const char* id : {"girl", "darkjon", "krio"}) {
    addBodyPicture(catalog, std::string("images/fighters/") + id + ".png", fighterCell(id),
                   styleOf(id), false);
  }
  SheetRecipe hero;
  hero.base = "images/fighters/SuperJon";
  hero.names = {"superJon1.png", "superJon2.png", "superJon3.png"};
  hero.groups = {"charge", "charge", "charge"};
  hero.cellW = kHeroCell.w;
  hero.cellH = kHeroCell.h;
  hero.paint = [](cairo_t* cr, int i, int w, int h) {
    FighterStyle st = styleOf("ryu");
    glow(cr, w * 0.45, h * 0.5, w * (0.42 + 0.04 * i), st.energy, 0.55);
    drawFigure(cr, 0, 0, w, h, st, heroPose(i + 1));
  };
  addSheet(catalog, hero);
}

void addEnemySheets(Catalog& catalog) {
  addFigureSheet(catalog, "images/cops/copStick", "", copAnimations(), kCopCell, copStyle(), true);
  addFigureSheet(catalog, "images/cops/banditStick", "", banditAnimations(), kBanditCell,
                 banditStyle(), true);
  addBodyPicture(catalog, "images/cops/cop.png", kCopCell, copStyle(), true);
  addBodyPicture(catalog, "images/cops/bandit.png", kBanditCell, banditStyle(), true);
}

void addPortraits(Catalog& catalog) {
  addFace(catalog, "images/rightface.jpg", "ryu", false);
  addFace(catalog, "images/leftface.jpg", "ryuevil", true);
  addFace(catalog, "images/girlface.jpg", "girl", false);
  addFace(catalog, "images/darkjonleftface.jpg", "darkjon", true);
  addFace(catalog, "images/krioleftface.jpg", "krio", true);
  const char* cardOrder[] = {"ryu", "ryuevil", "girl", "darkjon", "krio"};
  for (int i = 0; i < 5; ++i) {
    std::string n = std::to_string(i + 1);
    addCard(catalog, "images/fighters/character" + n + ".jpg", cardOrder[i], false);
    addCard(catalog, "images/fighters/character" + n + "2.jpg", cardOrder[i], true);
  }
  for (int size : {32, 64, 128, 192, 256, 512}) addIcon(catalog, size);
  addMaskableIcon(catalog, 512);
}

}  // namespace assetgen
