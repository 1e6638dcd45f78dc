// gallery.h: the screen gallery. Every screen and state a player can meet
// (splashes, loading, menus, selections, versus, fights in both modes, the
// team panel and its orders, pause, save-me, game over, stage cleared, a
// message box) is reached by a short headless recipe on the fixed 60 Hz step
// and shot at three visible sizes: 16:9, 4:3 and a tall phone. The layout
// tests build the same recipes and inspect the scene instead of drawing it.
// Depends on every screen of the game, the director and the software renderer.
#pragma once

#include <span>
#include <string>

#include "engine/core/geometry.h"

namespace zorvane {

struct GallerySize {
  const char* name;  // folder of the size's pictures
  float width, height;
};

// 16:9 desktop, 4:3 tablet, a tall phone held sideways.
inline constexpr GallerySize kGallerySizes[] = {
    {"16x9", 1280, 720}, {"4x3", 1024, 768}, {"phone", 2340, 1080}};

struct GalleryShot {
  const char* name;     // file name without ".png"
  const char* caption;  // one line for the gallery page
  void (*reach)();      // from a fresh world, steps until the screen shows the state
};

// Every shot, in the order a player meets the screens.
std::span<const GalleryShot> galleryShots();

// Fresh headless world of `size` (director, input, silent sound, seeded random,
// deterministic texture loads, empty writable folder `dataDir`), then the
// shot's recipe. When it returns the running scene shows the shot.
void reachGalleryShot(const GalleryShot& shot, GallerySize size, const std::string& dataDir);

// Leaves the world as a fresh process would find it.
void endGalleryShot();

// Writes `folder`/<size>/<shot>.png for every shot and size, each shot from a
// fresh data folder of its own. Returns 0, or 1 when a picture could not be
// written or the engine warned (a missing asset above all).
int shootGallery(const std::string& folder);

}  // namespace zorvane
