// hud.cpp: pictures of the fight's display layer: status bars, fighter
// pointers, the partner-command bubbles and button, tips, knock-out marks,
// the pause backdrop and the save-me panel, and the small fight props that
// sit on fighters (strike-box marks, the versus and win marks).
#include <cmath>
#include <string>

#include "tools/assetgen/pack.h"
#include "tools/assetgen/text.h"
#include "tools/assetgen/widgets.h"

namespace assetgen {
namespace {

// Registers the recipes for the fight display's pictures. The add functions pass addDrawn a pack
// path, a size in pixels and a lambda that paints with cairo, while helpers such as barFill, tip
// and stamp hold the drawing that several pictures share. Positions and type sizes are mostly
// fractions of the width and height, so a picture can change size and keep its layout. Values a
// lambda needs from its surroundings are captured by copy, as it may run after the function that
// made it has returned.
const Rgb kInk = hex(0x14141c);

// The outline grows with the type but never gets thinner than 1.5: size 10 would give 0.8 and is
// raised to 1.5, while size 40 gives 3.2.
TextStyle outlined(double size, Rgb fill, double maxWidth) {
  TextStyle st;
  st.size = size;
  st.fill = fill;
  st.outline = kInk;
  st.outlineWidth = std::max(1.5, size * 0.08);
  st.maxWidth = maxWidth;
  return st;
}

// A bar fill: a rounded strip with a vertical shine; the bar display crops it.
void barFill(cairo_t* cr, int w, int h, Rgb colour) {
  // The rounded strip becomes the clip, so the gradient and the shine, both plain rectangles, are
  // cut off at its corners. cairo_clip also clears the path, which keeps the strip's outline out
  // of the later fill.
  roundedRect(cr, 0, 0, w, h, h * 0.45);
  cairo_clip(cr);
  fillVertical(cr, 0, 0, w, h, lighter(colour, 0.45), darker(colour, 0.25));
  setColor(cr, {1, 1, 1}, 0.35);
  // On a bar 40 high the shine starts at 4.8 and is 8.8 tall, in white at 35% so that the colour
  // below still shows.
  cairo_rectangle(cr, 0, h * 0.12, w, h * 0.22);
  cairo_fill(cr);
}

// A bar frame: light rim (so a tint colours it) round a dark trough.
void barBack(cairo_t* cr, int w, int h, Rgb rim) {
  roundedRect(cr, 1, 1, w - 2, h - 2, h * 0.45);
  fillAndStroke(cr, hex(0x1a1a22), rim, 3, 0.85);
}

void addBars(Catalog& c) {
  // The outer lambda may capture by reference because it is called only inside addBars. The inner
  // one copies colour, a parameter that is gone once bar returns.
  auto bar = [&](const char* path, Rgb colour) {
    addDrawn(c, path, 400, 40, [colour](cairo_t* cr, int w, int h) { barFill(cr, w, h, colour); });
  };
  bar("images/healthbar.png", hex(0x3ad048));
  bar("images/healthbarpower.png", hex(0x2a8af0));
  bar("images/healthbarBoss.png", hex(0xe02a20));
  bar("images/healthbarpowerBoss.png", hex(0xa040e0));
  addDrawn(c, "images/healthbarBack.png", 400, 40,
           [](cairo_t* cr, int w, int h) { barBack(cr, w, h, hex(0xe0e0e8)); });
  addDrawn(c, "images/healthbarBackBoss.png", 400, 40,
           [](cairo_t* cr, int w, int h) { barBack(cr, w, h, hex(0xf0c040)); });
}

// A downward marker floating over a fighter's head.
void addPointers(Catalog& c) {
  const std::pair<const char*, uint32_t> pointers[] = {{"images/pointer.png", 0xffd030},
                                                       {"images/pointerBlue.png", 0x3a8af0},
                                                       {"images/pointerRed.png", 0xe02a20}};
  for (const auto& [path, colour] : pointers) {
    Rgb col = hex(colour);
    // Scaled by a thousandth of the fighter's (or face's) height: 280 px
    // come to about 40 px over a fighter at 720 lines.
    addDrawn(c, path, 280, 280, [col](cairo_t* cr, int w, int h) {
      // The glow goes down first so that the triangle covers its middle. At 280 by 280 the
      // triangle's top edge runs from x 42 to 238 at y 56, and its tip is at (140, 238).
      glow(cr, w / 2.0, h * 0.4, w * 0.5, col, 0.5);
      cairo_move_to(cr, w * 0.15, h * 0.2);
      cairo_line_to(cr, w * 0.85, h * 0.2);
      cairo_line_to(cr, w * 0.5, h * 0.85);
      cairo_close_path(cr);
      fillAndStroke(cr, col, kInk, w * 0.06);
    });
  }
}

void addMessages(Catalog& c) {
  const std::pair<const char*, const char*> orders[] = {{"ComeHere", "Come here!"},
                                                        {"FollowMe", "Follow me!"},
                                                        {"HelpMe", "Help me!"},
                                                        {"UsePowers", "Use powers!"},
                                                        {"StormAttack", "Storm attack!"}};
  for (const auto& [name, words] : orders) {
    // An owned copy of the words, which the lambda copies in turn, so that it holds no reference
    // to the loop's variables.
    std::string text = words;
    addDrawn(c, std::string("images/messages/") + name + ".png", 240, 200,
             [text](cairo_t* cr, int w, int h) { speechBubble(cr, w, h, text, hex(0x1a3a90)); });
  }
  addDrawn(c, "images/messages/DareDefeatMe.png", 320, 160, [](cairo_t* cr, int w, int h) {
    speechBubble(cr, w, h, "Dare defeat me", hex(0xb01010));
  });
  addDrawn(c, "images/messages/MoveAhead.png", 240, 216, [](cairo_t* cr, int w, int h) {
    // The bubble gets only the upper 62% of the picture, 133 of 216 rows, which leaves the rest
    // for the arrow centred at 78%.
    speechBubble(cr, w, int(h * 0.62), "Move ahead", hex(0x10701a));
    drawIcon(cr, Icon::Right, w / 2.0, h * 0.78, h * 0.36);
  });
  for (int state = 1; state <= 2; ++state) {
    // The number in the file name carries the state: 1 is the released button, 2 the pressed one.
    bool pressed = state == 2;
    // Its box's top, 0.775 H, meets player 1's bars under the 0.1 W face on a
    // phone: the face keeps the top fifth clear.
    addDrawn(c, "images/messages/cmdButton" + std::to_string(state) + ".png", 160, 150,
             [pressed](cairo_t* cr, int w, int box) {
               // Of 150 rows, top takes 33 and leaves h at 117. After the translate the button is
               // drawn as if it began at 0, so the fractions below refer to the button's own
               // height and not to the whole box.
               const int top = int(box * 0.22), h = box - top;
               cairo_translate(cr, 0, top);
               buttonFace(cr, 0, 0, w, h, hex(0x2a9a60), pressed);
               drawIcon(cr, Icon::Team, w / 2.0, h * 0.4, h * 0.55);
               drawText(cr, "TEAM", w / 2.0, h * 0.8, outlined(h * 0.2, {1, 1, 1}, w * 0.8));
             });
  }
}

void tip(cairo_t* cr, int w, int h, const std::string& head, const std::string& body) {
  roundedRect(cr, 3, 3, w - 6, h - 6, h * 0.25);
  // Opaque: the two tips lie on each other and take turns.
  fillAndStroke(cr, hex(0x101830), hex(0xffd040), 4);
  // At 144 rows the heading sits at y 43 with size 37, and the body at y 98 with size 32. The body
  // may take slightly more of the width, since it is the longer text.
  drawText(cr, head, w / 2.0, h * 0.3, outlined(h * 0.26, hex(0xffd040), w * 0.9));
  drawText(cr, body, w / 2.0, h * 0.68, outlined(h * 0.22, {1, 1, 1}, w * 0.94));
}

void addTips(Catalog& c) {
  addDrawn(c, "images/messages/tutorial1.png", 1024, 144, [](cairo_t* cr, int w, int h) {
    tip(cr, w, h, "Tip: fight with the keys",
        "A / D walk   W / S move   V punch   B kick   N jump   SPACE power");
  });
  addDrawn(c, "images/messages/tutorial2.png", 1024, 144, [](cairo_t* cr, int w, int h) {
    tip(cr, w, h, "Tip: fill the blue bar",
        "Every hit charges your power. Full enough? Press POWER to blast them!");
  });
}

// A tilted stamp over a fallen fighter's health bar.
void stamp(cairo_t* cr, int w, int h, const std::string& word, Rgb colour) {
  cairo_save(cr);
  // Moving the origin to the centre makes the stamp turn about its own middle, and the coordinates
  // below are offsets from there. The angle of -0.12 radians is about 7 degrees anticlockwise.
  cairo_translate(cr, w / 2.0, h / 2.0);
  cairo_rotate(cr, -0.12);
  // The plate is smaller than the picture to leave room for the tilt: at 300 by 150 its half
  // height is 54, but the turned corners reach about 69 of the 75 available. A wider plate or a
  // steeper angle would soon be cut off.
  roundedRect(cr, -w * 0.44, -h * 0.36, w * 0.88, h * 0.72, h * 0.12);
  fillAndStroke(cr, darker(colour, 0.6), colour, h * 0.06, 0.7);
  drawIcon(cr, Icon::Skull, -w * 0.27, 0, h * 0.5);
  drawText(cr, word, w * 0.1, 0, outlined(h * 0.42, colour, w * 0.5));
  cairo_restore(cr);
}

void addPanels(Catalog& c) {
  addDrawn(c, "images/dead.png", 300, 150,
           [](cairo_t* cr, int w, int h) { stamp(cr, w, h, "K.O.", hex(0xff3030)); });
  addDrawn(c, "images/dead2.png", 300, 150,
           [](cairo_t* cr, int w, int h) { stamp(cr, w, h, "DOWN", hex(0xb0b0b8)); });
  addDrawn(c, "images/IT-2.png", 640, 360, [](cairo_t* cr, int w, int h) {
    cairo_pattern_t* p =
        cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.2, w / 2.0, h / 2.0, w * 0.6);
    // Opaque: the panel hides the finished fight, its display and banners.
    cairo_pattern_add_color_stop_rgba(p, 0, 0.10, 0.11, 0.22, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.01, 0.01, 0.05, 1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  });
  addDrawn(c, "images/SaveHero/backOverlay.png", 700, 400, [](cairo_t* cr, int w, int h) {
    roundedRect(cr, 4, 4, w - 8, h - 8, 40);
    fillAndStroke(cr, hex(0x1a1030), hex(0xffd040), 8, 0.9);
    // The save and die buttons cover the lowest quarter (from 0.73 down).
    drawIcon(cr, Icon::Heart, w / 2.0, h * 0.2, h * 0.22);
    drawText(cr, "Save the hero?", w / 2.0, h * 0.43, outlined(h * 0.15, hex(0xffd040), w * 0.85));
    drawText(cr, "Get back up and fight on", w / 2.0, h * 0.6,
             outlined(h * 0.07, {1, 1, 1}, w * 0.85));
  });
  for (int state = 1; state <= 2; ++state) {
    bool pressed = state == 2;
    std::string n = std::to_string(state);
    addDrawn(c, "images/SaveHero/saveButton" + n + ".png", 300, 120,
             [pressed](cairo_t* cr, int w, int h) {
               wordButton(cr, w, h, "SAVE ME", hex(0x2fa84a), pressed);
             });
    addDrawn(c, "images/SaveHero/die" + n + ".png", 300, 120, [pressed](cairo_t* cr, int w, int h) {
      wordButton(cr, w, h, "NO THANKS", hex(0x8a8a96), pressed);
    });
    // The save button of an offer made when today's saves are used up.
    addDrawn(c, "images/SaveHero/noSaves" + n + ".png", 300, 120,
             [pressed](cairo_t* cr, int w, int h) {
               wordButton(cr, w, h, "NONE LEFT", hex(0x5a5a66), pressed);
             });
  }
}

void burstStar(cairo_t* cr, int w, int h, Rgb fill, const std::string& word) {
  starPath(cr, w / 2.0, h / 2.0, w * 0.48, w * 0.3, 12);
  fillAndStroke(cr, fill, kInk, w * 0.03);
  drawText(cr, word, w / 2.0, h / 2.0, outlined(h * 0.26, {1, 1, 1}, w * 0.6));
}

void addMarks(Catalog& c) {
  addDrawn(c, "images/fighters/pow.png", 128, 128,
           [](cairo_t* cr, int w, int h) { burstStar(cr, w, h, hex(0xffb020), "POW"); });
  addDrawn(c, "images/fighters/vs.png", 320, 224, [](cairo_t* cr, int w, int h) {
    glow(cr, w / 2.0, h / 2.0, w * 0.5, hex(0xff8020), 0.8);
    TextStyle st = outlined(h * 0.7, hex(0xffe040), w * 0.9);
    // Replaces the width that outlined() chose: at 224 rows that would be about 12.5, and this
    // makes it 11.2.
    st.outlineWidth = h * 0.05;
    drawText(cr, "VS", w / 2.0, h / 2.0, st);
  });
  addDrawn(c, "images/fighters/w.png", 64, 64, [](cairo_t* cr, int w, int h) {
    // The radius stops at 0.45 of the width, 28.8 of 32, so that the rim drawn around it stays
    // inside the picture.
    cairo_arc(cr, w / 2.0, h / 2.0, w * 0.45, 0, 2 * M_PI);
    fillAndStroke(cr, hex(0xf0c030), hex(0x7a5010), 3);
    drawText(cr, "W", w / 2.0, h / 2.0, outlined(h * 0.5, {1, 1, 1}, w * 0.7));
  });
  addDrawn(c, "images/menu/wait.png", 128, 128, [](cairo_t* cr, int w, int h) {
    for (int i = 0; i < 12; ++i) {  // a spinner of fading spokes
      double a = i * M_PI / 6;
      cairo_move_to(cr, w / 2.0 + std::cos(a) * w * 0.2, h / 2.0 + std::sin(a) * h * 0.2);
      cairo_line_to(cr, w / 2.0 + std::cos(a) * w * 0.42, h / 2.0 + std::sin(a) * h * 0.42);
      // Opacity climbs from 0.25 at spoke 0, which points right, to 1 at spoke 11, going clockwise
      // because y grows downwards. Each spoke is stroked inside the loop since one stroke can have
      // only one opacity.
      setColor(cr, {1, 1, 1}, 0.25 + 0.75 * i / 11.0);
      cairo_set_line_width(cr, w * 0.08);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    }
  });
}

}  // namespace

// The groups use different paths, so their order does not matter. A path registered twice would
// keep only the later recipe, because Catalog::add overwrites.
void addHud(Catalog& catalog) {
  addBars(catalog);
  addPointers(catalog);
  addMessages(catalog);
  addTips(catalog);
  addPanels(catalog);
  addMarks(catalog);
}

}  // namespace assetgen
