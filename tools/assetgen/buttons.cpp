// buttons.cpp: every button picture. Each button has a released ("1" or
// "Up") and a pressed ("2" or "Down") picture drawn by the same routine.
// Sizes follow the on-screen boxes the game gives them: word buttons shown
// at scale H/1000 are drawn near 360 px wide (about 260 px at 720 lines);
// buttons resized to a box keep that box's aspect (2:1 for 0.2H x 0.1H).
#include <cmath>
#include <string>

#include "tools/assetgen/pack.h"
#include "tools/assetgen/text.h"
#include "tools/assetgen/widgets.h"

namespace assetgen {
namespace {

const std::string kDir = "images/buttons/";

struct WordSpec {
  const char* base;  // file name before the state suffix
  const char* word;
  uint32_t colour;
  int w, h;
  // Transparent share above and below the face: the start and two-player
  // boxes (0.25 H tall, 0.17 H apart) would overlap by 0.08 H, and they pulse.
  double marginY = 0;
};

void addWordButtons(Catalog& c) {
  const WordSpec specs[] = {
      {"FightBackButton", "FIGHT BACK", 0x2fa84a, 360, 120},
      {"GiveUpButton", "GIVE UP", 0x8a8a96, 360, 120},
      {"backButton", "BACK", 0x3a7ad8, 200, 100},
      {"playagain", "PLAY AGAIN", 0x2fa84a, 200, 100},
      {"easyButton", "EASY", 0x36b04c, 360, 110},
      {"mediumButton", "MEDIUM", 0xe0b020, 360, 110},
      {"hardButton", "HARD", 0xe06a1c, 360, 110},
      {"brutalButton", "BRUTAL", 0xb01818, 360, 110},
      {"stageButton", "START", 0xe03a2a, 400, 200, 0.2},
      {"multiplayerButton", "2 PLAYERS", 0x3a7ad8, 400, 200, 0.2},
      {"fundGameButton", "FUND GAME", 0xd8a020, 300, 150},
      {"onlineButton", "ONLINE", 0x2fa84a, 300, 150},
      {"hostButton", "HOST A ROOM", 0xe03a2a, 400, 130},
      {"joinButton", "JOIN A ROOM", 0x3a7ad8, 400, 130},
      {"eraseButton", "DELETE", 0x8a8a96, 200, 100},
      // A key of the room-code keyboard: its letter is a label on top.
      {"letterKey", "", 0x5a6a80, 100, 100},
  };
  for (const WordSpec& s : specs) {
    for (int state = 1; state <= 2; ++state) {
      addDrawn(c, kDir + s.base + std::to_string(state) + ".png", s.w, s.h,
               [s, state](cairo_t* cr, int w, int h) {
                 const double m = h * s.marginY;
                 cairo_translate(cr, 0, m);
                 wordButton(cr, w, int(std::lround(h - 2 * m)), s.word, hex(s.colour), state == 2);
               });
    }
  }
}

// Word on the left, icon on the right (rate, next).
void iconWordButton(cairo_t* cr, int w, int h, const std::string& word, Icon icon, Rgb colour,
                    bool pressed) {
  buttonFace(cr, 0, 0, w, h, colour, pressed);
  double dy = pressed ? h * 0.04 : 0;
  TextStyle st;
  st.size = h * 0.42;
  st.outlineWidth = h * 0.04;
  st.outline = hex(0x14141c);
  st.maxWidth = w * 0.6;
  drawText(cr, word, w * 0.4, h / 2.0 + dy, st);
  drawIcon(cr, icon, w * 0.8, h / 2.0 + dy, h * 0.55);
}

struct RoundSpec {
  const char *up, *down;
  Icon icon;
  uint32_t colour;
  int size;
  const char* label;  // small word under the icon, or empty
  // Share of the picture the face spans; the close button pulses up to twice
  // its box on a phone, so its face stays well inside the box, and the four
  // arrows' boxes share their corners in the cross, so their faces do not;
  // the pause button at 0.5 W meets a two-player pad's power button on 4:3.
  double face = 1;
};

void addRoundButtons(Catalog& c) {
  const RoundSpec specs[] = {
      {"punchUp", "punchDown", Icon::Fist, 0xe03a2a, 150, "PUNCH"},
      {"kickUp", "kickDown", Icon::Foot, 0xe08a1c, 150, "KICK"},
      {"jumpUp", "jumpDown", Icon::Jump, 0x2fa84a, 150, "JUMP"},
      {"powerUp", "powerDown", Icon::Power, 0x8a3ad8, 150, "POWER"},
      {"blockUp", "blockDown", Icon::Shield, 0x5a6a80, 150, "BLOCK"},
      {"leftButtonUp", "leftButtonDown", Icon::Left, 0x3a7ad8, 128, "", 0.9},
      {"rightButtonUp", "rightButtonDown", Icon::Right, 0x3a7ad8, 128, "", 0.9},
      {"upButtonUp", "upButtonDown", Icon::Up, 0x3a7ad8, 128, "", 0.9},
      {"downButtonUp", "downButtonDown", Icon::Down, 0x3a7ad8, 128, "", 0.9},
      {"pauseButton1", "pauseButton2", Icon::Pause, 0x5a6a80, 100, "", 0.8},
      {"close1", "close2", Icon::Close, 0xd02a2a, 120, "", 0.6},
      {"question1", "question2", Icon::Question, 0x2a9ad0, 150, ""},
      {"videoButton", "videoButton2", Icon::Play, 0xd02a6a, 100, ""},
  };
  for (const RoundSpec& s : specs) {
    for (bool pressed : {false, true}) {
      addDrawn(c, kDir + (pressed ? s.down : s.up) + ".png", s.size, s.size,
               [s, pressed](cairo_t* cr, int size, int) {
                 const double inset = size * (1 - s.face) / 2;
                 cairo_translate(cr, inset, inset);
                 const int w = int(std::lround(size * s.face));
                 double r = w / 2.0, dy = pressed ? w * 0.03 : 0;
                 roundFace(cr, r, r, r, hex(s.colour), pressed);
                 bool labelled = s.label[0] != 0;
                 drawIcon(cr, s.icon, r, r + dy - (labelled ? w * 0.08 : 0), w * 0.5);
                 if (labelled) {
                   TextStyle st;
                   st.size = w * 0.15;
                   st.outlineWidth = w * 0.02;
                   st.outline = hex(0x14141c);
                   st.maxWidth = w * 0.6;
                   drawText(cr, s.label, r, w * 0.78 + dy, st);
                 }
               });
    }
  }
}

void banner(cairo_t* cr, int w, int h, const std::string& text, Rgb colour) {
  buttonFace(cr, 0, 0, w, h, colour, false);
  TextStyle st;
  st.size = h * 0.5;
  st.outlineWidth = h * 0.05;
  st.outline = hex(0x14141c);
  st.fill = hex(0xfff2b0);
  st.maxWidth = w * 0.9;
  drawText(cr, text, w / 2.0, h / 2.0, st);
}

void addOtherButtons(Catalog& c) {
  for (int state = 1; state <= 2; ++state) {
    bool pressed = state == 2;
    std::string n = std::to_string(state);
    addDrawn(c, kDir + "rateGameButton" + n + ".png", 300, 150,
             [pressed](cairo_t* cr, int w, int h) {
               iconWordButton(cr, w, h, "RATE", Icon::Star, hex(0xd8a020), pressed);
             });
    addDrawn(c, kDir + "nextButton" + n + ".png", 200, 120, [pressed](cairo_t* cr, int w, int h) {
      iconWordButton(cr, w, h, "NEXT", Icon::Right, hex(0x2fa84a), pressed);
    });
  }
  // The other-product button: a made-up rune app icon.
  for (const char* name : {"skidruneicon", "skidruneicon2"}) {
    bool pressed = std::string(name).back() == '2';
    addDrawn(c, kDir + name + ".png", 200, 200, [pressed](cairo_t* cr, int w, int h) {
      buttonFace(cr, 0, 0, w, h, hex(0x6a2ab0), pressed);
      starPath(cr, w / 2.0, h * 0.42, w * 0.3, w * 0.12, 6, 30);
      fillAndStroke(cr, hex(0xffd860), hex(0x2a1040), w * 0.03);
      TextStyle st;
      st.size = h * 0.14;
      st.outlineWidth = 2;
      st.outline = hex(0x14141c);
      st.maxWidth = w * 0.85;
      drawText(cr, "MORE GAMES", w / 2.0, h * 0.82, st);
    });
  }
  addDrawn(c, kDir + "shareIcon.png", 64, 64, [](cairo_t* cr, int w, int) {
    roundFace(cr, w / 2.0, w / 2.0, w / 2.0, hex(0x2a9ad0), false);
    drawIcon(cr, Icon::Share, w / 2.0, w / 2.0, w * 0.6);
  });
  addDrawn(c, kDir + "joystickBack.png", 256, 256, [](cairo_t* cr, int w, int) {
    double r = w / 2.0;
    glow(cr, r, r, r, hex(0x202840), 0.9);
    cairo_arc(cr, r, r, r * 0.8, 0, 2 * M_PI);
    fillAndStroke(cr, hex(0x303a58), hex(0x8090c0), w * 0.02, 0.6);
    for (Icon i : {Icon::Up, Icon::Down, Icon::Left, Icon::Right}) {
      double dx = i == Icon::Left ? -0.55 : i == Icon::Right ? 0.55 : 0;
      double dy = i == Icon::Up ? -0.55 : i == Icon::Down ? 0.55 : 0;
      drawIcon(cr, i, r + dx * r, r + dy * r, w * 0.16);
    }
  });
  // The stage-cleared rows: 0.8 W x 0.1 W boxes set 0.096 W apart, with the
  // panel's buttons at 0.85 W. The band leaves a tenth above and below (so
  // rows do not touch) and the right fifth clear of the buttons.
  addDrawn(c, kDir + "block_transparent2.png", 800, 100, [](cairo_t* cr, int w, int h) {
    roundedRect(cr, w * 0.02, h * 0.1, w * 0.76, h * 0.8, h * 0.24);
    fillAndStroke(cr, hex(0x101020), hex(0xffd040), 3, 0.55);
  });
  // The fighter selection's banner (0.75 W x 0.25 H from 0.9 H down): its
  // lowest third stays clear for "Select Player 1/2" at 0.68 H, and its ends
  // for the back button at 0.15 W.
  addDrawn(c, kDir + "chooseFighter.png", 800, 150, [](cairo_t* cr, int w, int h) {
    cairo_translate(cr, w * 0.15, 0);
    banner(cr, int(w * 0.7), int(h * 0.64), "CHOOSE YOUR FIGHTER", hex(0xb02020));
  });
  addDrawn(c, kDir + "difficulty.png", 800, 150,
           [](cairo_t* cr, int w, int h) { banner(cr, w, h, "SELECT DIFFICULTY", hex(0x3a5ab0)); });
  addDrawn(c, kDir + "fight.png", 500, 200,
           [](cairo_t* cr, int w, int h) { banner(cr, w, h, "FIGHT!", hex(0xd03020)); });
  addDrawn(c, kDir + "finish.png", 500, 200,
           [](cairo_t* cr, int w, int h) { banner(cr, w, h, "FINISH!", hex(0x2a2a3a)); });
}

}  // namespace

void addButtons(Catalog& catalog) {
  addWordButtons(catalog);
  addRoundButtons(catalog);
  addOtherButtons(catalog);
}

}  // namespace assetgen
