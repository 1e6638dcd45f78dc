// stages.h: the seven stage backdrops. The same painter fills a stage's
// background tile and its thumbnail on the stage selection screen.
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

constexpr int kStageCount = 7;

// Stage title words shown on its thumbnail ("Castle", "Ice Land", ...).
const std::string& stageName(int stage);  // stage 1..7
// Paints stage `stage` (1..7) into (0, 0, w, h).
void paintStage(cairo_t* cr, int stage, double w, double h);

}  // namespace assetgen
