// drawing.cpp: the pages' Cairo surface and text.
#include "tools/balance/drawing.h"

namespace zorvane::balance::drawing {

// Puts text on a Cairo context and owns the image that a report page is drawn on. A Page starts
// white, lends out its context for drawing and is saved by write, while text works on whatever
// context it is given.
double text(cairo_t* cr, double x, double y, const std::string& s, double size, double alignX,
            bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_move_to(cr, x - alignX * e.x_advance, y);
  cairo_show_text(cr, s.c_str());
  return e.x_advance;
}

Page::Page(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      cr_(cairo_create(surface_)) {
  // A new RGB24 image starts out black, so it has to be painted before anything is drawn.
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_paint(cr_);
}

Page::~Page() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

bool Page::write(const std::string& path, std::string& error) {
  // Finishes pending drawing before the pixels are read for the file.
  cairo_surface_flush(surface_);
  const cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    error = "cannot write '" + path + "': " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace zorvane::balance::drawing
