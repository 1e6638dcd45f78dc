// widgets.h: the interface look shared by buttons, HUD pictures and panels:
// glossy rounded and round button faces, simple line icons, speech bubbles,
// and a helper that registers a picture drawn by a lambda.
#pragma once

#include <functional>
#include <string>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pack.h"

namespace assetgen {

using Drawing = std::function<void(cairo_t* cr, int w, int h)>;

// Registers `path` (kind "picture" unless told) as a w x h canvas painted by draw.
void addDrawn(Catalog& catalog, const std::string& path, int w, int h, Drawing draw,
              const std::string& kind = "picture");

// A rounded glossy face filling (x, y, w, h). Pressed faces are darker, their
// highlight dimmer and their contents sit a little lower.
void buttonFace(cairo_t* cr, double x, double y, double w, double h, Rgb colour, bool pressed);
void roundFace(cairo_t* cr, double cx, double cy, double r, Rgb colour, bool pressed);

// A word button: face plus outlined word, sized to fit.
void wordButton(cairo_t* cr, int w, int h, const std::string& word, Rgb colour, bool pressed);

enum class Icon {
  Left,
  Right,
  Up,
  Down,
  Fist,
  Foot,
  Jump,
  Power,
  Shield,
  Pause,
  Close,
  Question,
  Play,
  Share,
  Star,
  Heart,
  Skull,
  Team
};
// A white icon with a dark edge, centred on (cx, cy), about `size` across.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size);

// A speech bubble with its tail at the bottom left, holding one line of text.
void speechBubble(cairo_t* cr, int w, int h, const std::string& text, Rgb ink);

}  // namespace assetgen
