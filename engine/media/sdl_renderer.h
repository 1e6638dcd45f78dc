// sdl_renderer.h: the windowed drawing back end. Made from a window the
// platform shell created; uses a hardware-accelerated SDL renderer with vsync
// where the machine has one, else SDL's software renderer for the window.
// With a logical size the picture is scaled to the window with letterboxing,
// and our window coordinates are that logical size.
#pragma once

#include "engine/media/sdl_backend.h"

struct SDL_Window;

namespace eng {

class SdlRenderer : public SdlBackend {
 public:
  explicit SdlRenderer(SDL_Window* window, bool vsync = true, Size logicalSize = {});

 protected:
  void present() override;

 private:
  void updateFlipHeight();
  void compileDrawingStates();
  Size logical_;  // zero: window pixels
};

}  // namespace eng
