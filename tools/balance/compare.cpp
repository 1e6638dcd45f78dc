// compare.cpp: two runs' cells side by side. Each stage x difficulty x mode
// present in both is tested for a change in its clear rate (two independent
// proportions) and in its mean time to clear (Welch, with at least five
// clears on each side); the page lists the
// significant ones as before -> after with their intervals.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "tools/balance/balance.h"
#include "tools/balance/drawing.h"

namespace zorvane::balance {
namespace {

using namespace drawing;

// Two lists of fights go in, and a sorted list of significant changes and a page showing it come
// out. compareRuns groups each run into cells with tally, walks the cells of the first run that
// the second also has, and adds up to two changes for each. writeComparePng takes that list as it
// stands, with filtering and order already settled, and lets drawChange paint one row per entry.
// The two steps share nothing but the list and the count of compared cells.
constexpr double kZ95 = 1.959963984540054;
constexpr int kComparePageWidth = 1800;
constexpr int kRowHeight = 36;
// The page grows with its rows, so this also bounds its height: 260 + 60 * 36 = 2420 pixels.
constexpr size_t kMaxRowsShown = 60;
// Cleared fights each run needs before its times to clear are compared.
constexpr int kMinClears = 5;

using Key = std::tuple<int, int, int>;  // stage, difficulty, mode

// clearTime gets one value for each fight counted in cleared, so clearTime.n and cleared stay
// equal.
struct Tally {
  int n = 0, cleared = 0;
  Sample clearTime;
};

std::map<Key, Tally> tally(const std::vector<FightRow>& rows) {
  std::map<Key, Tally> cells;
  for (const FightRow& r : rows) {
    // A fight without a result says nothing about the balance; counted in n it would lower the
    // clear rate. Because the cell is only created after this check, every cell has n of at least
    // 1 and compareRuns can divide by it.
    if (r.failed()) continue;
    // Any mode other than 3 falls into the one-player cell, so the key's mode is either 2 or 3.
    Tally& t = cells[{r.stage, r.difficulty, r.mode == 3 ? 3 : 2}];
    ++t.n;
    if (r.cleared()) {
      ++t.cleared;
      t.clearTime.add(r.clearTime());
    }
  }
  return cells;
}

// Mean plus and minus 1.96 standard errors. With 25 clears and a variance of 400 the standard
// error is sqrt(400 / 25) = 4, so the interval reaches about 7.8 s to each side. With fewer than
// two values no spread can be estimated, and the interval shrinks to the mean itself.
Interval meanInterval(const Sample& s) {
  const double half = s.n > 1 ? kZ95 * std::sqrt(s.variance() / s.n) : 0;
  return {s.mean() - half, s.mean() + half};
}

// The difficulty must be 1 to 4, as it indexes the four names less one.
std::string cellName(const CellChange& c) {
  return "Stage " + std::to_string(c.stage) + " " + kDifficultyNames[c.difficulty - 1] +
         (c.mode == 3 ? ", two players" : ", one player");
}

// One change: the cell, the figures and a dumbbell on a shared scale.
void drawChange(cairo_t* cr, const CellChange& c, double y, double scaleTop) {
  // The text in `what` decides units, colours and scale, so it must match the strings set by
  // compareRuns exactly.
  const bool rate = c.what == "clear rate";
  const char* unit = rate ? "%" : " s";
  char figures[200];
  std::snprintf(figures, sizeof figures, "%.0f%s [%.0f-%.0f] N=%d  ->  %.0f%s [%.0f-%.0f] N=%d",
                c.before, unit, c.beforeInterval.low, c.beforeInterval.high, c.beforeN, c.after,
                unit, c.afterInterval.low, c.afterInterval.high, c.afterN);
  char change[64];
  // A rate's change is a difference in percentage points, not a ratio: 40 % to 50 % prints "+10
  // pts".
  std::snprintf(change, sizeof change, "%+.0f%s  p=%.3g", c.after - c.before, rate ? " pts" : " s",
                c.p);
  setColour(cr, kTitleText);
  text(cr, 40, y, cellName(c), 16, 0, true);
  setColour(cr, kLabelText);
  text(cr, 380, y, c.what, 15, 0);
  text(cr, 520, y, figures, 15, 0);
  // Clear rates: red when they fell, green when they rose; times in the text colour.
  setColour(cr, !rate ? kTitleText : c.after < c.before ? kInversion : Rgb{0.1, 0.5, 0.1});
  text(cr, 1060, y, change, 15, 0, true);
  // y is the text's baseline; starting the box 14 pixels higher puts the line and dots at y - 6,
  // level with the middle of the letters.
  const Box scale{1260, y - 14, 500, 16};
  // Values beyond the scale stick to its ends, while the printed figures keep the real number. On
  // the 600 s scale, 300 s lands at 1260 + 250 = 1510 and 750 s at the right end, 1760.
  auto xOf = [&](double v) { return scale.x + scale.w * std::clamp(v / scaleTop, 0.0, 1.0); };
  setColour(cr, kGridline);
  cairo_rectangle(cr, scale.x, scale.y + 7, scale.w, 2);
  cairo_fill(cr);
  const Rgb before{0.45, 0.45, 0.45}, after{0.13, 0.40, 0.85};
  // The later run is painted second, so its dot lies on top where the two overlap.
  for (const auto& [value, interval, colour] : {std::tuple{c.before, c.beforeInterval, before},
                                                std::tuple{c.after, c.afterInterval, after}}) {
    setColour(cr, colour);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, xOf(interval.low), scale.y + 8);
    cairo_line_to(cr, xOf(interval.high), scale.y + 8);
    // Stroking also empties the path, so the arc below starts afresh and is not joined to the end
    // of the line.
    cairo_stroke(cr);
    cairo_arc(cr, xOf(value), scale.y + 8, 6, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

}  // namespace

std::vector<CellChange> compareRuns(const std::vector<FightRow>& before,
                                    const std::vector<FightRow>& after, int& cellsCompared) {
  // Both maps are ordered by stage, difficulty and mode, which gives the changes a fixed order
  // before sorting.
  const auto a = tally(before), b = tally(after);
  std::vector<CellChange> changes;
  cellsCompared = 0;
  for (const auto& [key, x] : a) {
    const auto it = b.find(key);
    // A cell found in one run only has nothing to be tested against and is left out of
    // cellsCompared too.
    if (it == b.end()) continue;
    const Tally& y = it->second;
    ++cellsCompared;
    const auto [stage, difficulty, mode] = key;
    CellChange rate;
    rate.stage = stage;
    rate.difficulty = difficulty;
    rate.mode = mode;
    rate.what = "clear rate";
    rate.before = 100.0 * x.cleared / x.n;
    rate.after = 100.0 * y.cleared / y.n;
    const Interval i = wilson(x.cleared, x.n), j = wilson(y.cleared, y.n);
    // wilson returns fractions; the page and the terminal show percentages.
    rate.beforeInterval = {100 * i.low, 100 * i.high};
    rate.afterInterval = {100 * j.low, 100 * j.high};
    rate.beforeN = x.n;
    rate.afterN = y.n;
    rate.p = twoProportionP(x.cleared, x.n, y.cleared, y.n);
    if (rate.p < kSignificance) changes.push_back(rate);
    // The copy carries over the stage, difficulty and mode; every other field is replaced below,
    // so a new field in CellChange needs the same care.
    CellChange time = rate;
    time.what = "time to clear";
    time.before = x.clearTime.mean();
    time.after = y.clearTime.mean();
    time.beforeInterval = meanInterval(x.clearTime);
    time.afterInterval = meanInterval(y.clearTime);
    time.beforeN = x.clearTime.n;
    time.afterN = y.clearTime.n;
    // Means of a few clears are too rough for the normal approximation.
    const bool enough = x.clearTime.n >= kMinClears && y.clearTime.n >= kMinClears;
    // A p of 1 can never pass the test below, so a cell with too few clears on either side yields
    // no time change.
    time.p = enough ? welchP(x.clearTime, y.clearTime) : 1;
    if (time.p < kSignificance) changes.push_back(time);
  }
  std::stable_sort(changes.begin(), changes.end(), [](const CellChange& l, const CellChange& r) {
    // This relies on "clear rate" coming before "time to clear" in the alphabet. Grouping by kind
    // also keeps points and seconds from being ranked against each other below.
    if (l.what != r.what) return l.what < r.what;  // clear rates first
    return std::fabs(l.after - l.before) > std::fabs(r.after - r.before);
  });
  return changes;
}

bool writeComparePng(const std::vector<CellChange>& changes, int cellsCompared,
                     const std::string& beforeName, const std::string& afterName,
                     const std::string& path, std::string& error) {
  const size_t shown = std::min(changes.size(), kMaxRowsShown);
  // One row is reserved even when nothing changed, for the sentence that says so.
  const int height = 260 + int(std::max<size_t>(shown, 1)) * kRowHeight;
  Page page(kComparePageWidth, height);
  cairo_t* cr = page.cr();
  setColour(cr, kTitleText);
  text(cr, 40, 56, "Zorvane balance: what changed", 36, 0, true);
  setColour(cr, kAxisText);
  text(cr, 40, 92, "Before (grey): " + beforeName, 16, 0);
  text(cr, 40, 116, "After (blue): " + afterName, 16, 0);
  char line[300];
  std::snprintf(line, sizeof line,
                "%zu significant changes (p < 0.05) in %d cells found in both runs: clear rate by "
                "a two-proportion test, time to clear (cleared fights) by Welch's test. At this "
                "level about 1 cell in 20 that did not change shows by chance.",
                changes.size(), cellsCompared);
  text(cr, 40, 146, line, 15, 0);
  text(cr, 40, 170,
       "Figures: value [95 % interval] and fights (N). Scale of the dots: 0-100 % "
       "for clear rates, 0-600 s for times.",
       15, 0);
  double y = 230;
  if (changes.empty()) {
    setColour(cr, kTitleText);
    text(cr, 40, y, "No cell changed significantly.", 20, 0, true);
  }
  for (size_t i = 0; i < shown; ++i, y += kRowHeight)
    drawChange(cr, changes[i], y, changes[i].what == "clear rate" ? 100 : 600);
  // After the loop y is already one row below the last one drawn. With 75 changes, 60 are drawn
  // and this line reports the other 15.
  if (changes.size() > shown) {
    setColour(cr, kAxisText);
    text(cr, 40, y, std::to_string(changes.size() - shown) + " more are printed on the terminal.",
         15, 0);
  }
  return page.write(path, error);
}

}  // namespace zorvane::balance
