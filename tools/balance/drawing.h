// drawing.h: what the report's pages share: a white Cairo page written as
// PNG, text, and the colours of the four difficulties.
#pragma once

#include <cairo.h>

#include <array>
#include <string>

namespace zorvane::balance::drawing {

struct Box {
  double x, y, w, h;
};

struct Rgb {
  double r, g, b;
};

inline constexpr std::array<const char*, 4> kDifficultyNames = {"Easy", "Medium", "Hard", "Brutal"};
inline constexpr std::array<Rgb, 4> kDifficultyColours = {
    {{0.30, 0.69, 0.31}, {0.13, 0.59, 0.95}, {1.00, 0.60, 0.00}, {0.90, 0.22, 0.21}}};
inline constexpr Rgb kTitleText{0.1, 0.1, 0.1}, kLabelText{0.2, 0.2, 0.2}, kAxisText{0.3, 0.3, 0.3},
    kMuted{0.6, 0.6, 0.6}, kGridline{0.88, 0.88, 0.88}, kErrorBar{0.1, 0.1, 0.1},
    kInner{0.15, 0.15, 0.15}, kUnfinished{0.78, 0.78, 0.78}, kInversion{0.85, 0.1, 0.1};

inline void setColour(cairo_t* cr, Rgb c, double alpha = 1) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Draws `s` with its baseline at y, aligned at x by alignX (0 left, 0.5
// centre, 1 right); returns its width.
double text(cairo_t* cr, double x, double y, const std::string& s, double size, double alignX,
            bool bold = false);

// A white page; write() saves it as PNG.
class Page {
 public:
  Page(int width, int height);
  ~Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  cairo_t* cr() { return cr_; }
  // False with a message when the file cannot be written.
  bool write(const std::string& path, std::string& error);

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace zorvane::balance::drawing
