// selection_helpers.h: what the fighter selection, the stage selection and
// the versus screen share: the visible screen measures, the hand-off
// parameter list read from a team pointer, sizing, the bitmap-font ticker
// and flashing titles, and particle effects attached to a picture. Main
// thread only.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/node.h"
#include "engine/media/label.h"
#include "engine/ui/focus_ring.h"
#include "game/state/game_state.h"
#include "game/state/screen.h"

namespace zorvane::menus {

using zorvane::Screen;
using zorvane::screen;

inline constexpr const char* kTickerFont = "fonts/bitmapFontChinese.fnt";
inline constexpr const char* kTitleFont = "fonts/bitmapFontTest3.fnt";
inline constexpr int kLabelTag = 15;
inline constexpr int kStageCount = 7;

// Scales the node so that its bounding box becomes width x height.
void resizeToBox(eng::Node* node, float width, float height);

// A bitmap-font label of `text` at scale `scale`.
eng::Ref<eng::Label> makeBitmapLabel(const char* font, std::string_view text, float scale);
// Runs for ever: move by (-4W, 0) over 20 s, jump back to `start`, twice per round.
eng::Ref<eng::Action> tickerLoop(eng::Vec2 start, float W);
// Runs for ever: a colour shift by (1, -255, 0) over 0.5 s, then its reverse.
eng::Ref<eng::Action> flashLoop();

// The keyboard and pad focus over a screen's buttons, above everything on it.
inline constexpr int kFocusRingZ = 1000;
eng::FocusRing* addFocusRing(eng::Node& screen, eng::FocusRing::Provider buttons,
                             std::function<void()> back);
// The item tagged `tag` of `menu`, when there is one.
void pushItem(eng::Node* menu, int tag, std::vector<eng::Node*>& out);

// A particle effect from `plist` with the picture `texture`, added to
// `parent` at `position` and z order `z`, scaled to `scale`.
eng::Node* attachParticles(eng::Node* parent, const char* plist, const char* texture,
                           eng::Vec2 position, float scale, int z);

}  // namespace zorvane::menus
