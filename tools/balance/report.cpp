// report.cpp: the fight rows as one page of bar charts. Each chart groups
// four bars (Easy .. Brutal) per stage, with the number of fights under each
// bar and its 95 % interval as an error bar; a cell without fights shows
// "n/a" and no bar, a cell at 0 a dark line on the axis.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include "tools/balance/balance.h"
#include "tools/balance/drawing.h"

namespace zorvane::balance {
namespace {

using namespace drawing;

// Bars are indexed 0 to 3 here, while rows and pairedOrder() count difficulties from 1, so calls
// pass d + 1.
constexpr int kDifficulties = 4;
constexpr double kZ95 = 1.959963984540054;

// One cell's value, its interval and what it was made from (NaN: no data).
struct Cell {
  // value decides whether a bar is drawn; low and high stay NaN where a metric has no interval,
  // and drawCell() then leaves the error bar out.
  double value = NAN, low = NAN, high = NAN;
  double inner = NAN;     // a second value drawn inside the bar (saves within falls)
  double unfinished = 0;  // share of unfinished fights (clear rate)
  // Can be above 0 while value is NaN: partnerShare() counts the fights even when nobody was
  // beaten in them.
  int n = 0;
};

using Cells = std::vector<const FightRow*>;

// Mean of one number per fight with a normal 95 % interval. No rows leave the cell at NaN, so it
// shows as "n/a" and not as 0.
Cell meanCell(const Cells& rows, const std::function<double(const FightRow&)>& of) {
  Sample s;
  for (const FightRow* r : rows) s.add(of(*r));
  Cell c;
  c.n = s.n;
  if (!s.n) return c;
  c.value = s.mean();
  // Half width is z times the standard error: mean 2, variance 4 and 16 fights give 1.96 * 0.5 =
  // 0.98, so about 1.02 to 2.98. A single fight has no spread to estimate and gets zero width. The
  // low end stops at 0, where the axis starts.
  const double half = s.n > 1 ? kZ95 * std::sqrt(s.variance() / s.n) : 0;
  c.low = std::max(0.0, c.value - half);
  c.high = c.value + half;
  return c;
}

// Percentages of all the fights given, unfinished ones included: 15 cleared and 3 unfinished of 20
// give value 75 and unfinished 15, which drawCell() stacks up to 90.
Cell clearRate(const Cells& rows) {
  Cell c;
  c.n = int(rows.size());
  if (!c.n) return c;
  int cleared = 0, unfinished = 0;
  for (const FightRow* r : rows) {
    cleared += r->cleared();
    unfinished += r->outcome == "unfinished";
  }
  // Wilson keeps a width even when none or all of the fights cleared, where the plain normal
  // interval would shrink to a point. For 15 of 20 it is about 53 to 89 %.
  const Interval i = wilson(cleared, c.n);
  c.value = 100.0 * cleared / c.n;
  c.low = 100 * i.low;
  c.high = 100 * i.high;
  c.unfinished = 100.0 * unfinished / c.n;
  return c;
}

// Fights that were not cleared have no clear time, so they are dropped first; n then counts the
// cleared fights alone.
Cell clearTime(const Cells& rows) {
  Cells cleared;
  for (const FightRow* r : rows)
    if (r->cleared()) cleared.push_back(r);
  return meanCell(cleared, [](const FightRow& r) { return r.clearTime(); });
}

Cell falls(const Cells& rows) {
  Cell c = meanCell(rows, [](const FightRow& r) { return double(r.falls); });
  Sample saves;
  // A negative saves means no number was recorded. Averaging it in would pull the inner bar down,
  // so the inner mean may rest on fewer fights than the outer one.
  for (const FightRow* r : rows)
    if (r->saves >= 0) saves.add(r->saves);
  if (saves.n) c.inner = saves.mean();
  return c;
}

Cell beaten(const Cells& rows) {
  return meanCell(rows, [](const FightRow& r) { return double(r.beaten); });
}

// One ratio of the summed counts, not a mean of each fight's ratio: 4 of 10 and 6 of 30 give 10 /
// 40 = 25 %, where averaging 40 % and 20 % would give 30 %. There is no interval, so no error bar.
Cell partnerShare(const Cells& rows) {
  Cell c;
  double all = 0, partners = 0;
  for (const FightRow* r : rows) {
    all += r->beaten;
    partners += r->partnerDefeats;
  }
  c.n = int(rows.size());
  // With nobody beaten the share is undefined; value stays NaN and the division by zero is
  // avoided.
  if (all > 0) c.value = 100 * partners / all;
  return c;
}

struct Metric {
  const char* title;
  const char* unit;
  // Also serves as the metric's identity: drawChart() compares it with clearRate to decide whether
  // to draw the brackets.
  Cell (*cell)(const Cells&);
  double fixedTop;  // 0: from the data
};

// The order is the order on the page. writeReportPng() draws entry 0, then the endings chart, then
// the rest, so the clear rate has to stay first for the two to sit together.
const std::array<Metric, 5>& metrics() {
  static const std::array<Metric, 5> list = {{
      {"Clear rate", "% of fights, 95 % Wilson interval; grey: unfinished", clearRate, 100},
      {"Time to clear", "simulated s when the opponent fell (cleared fights), 95 % interval",
       clearTime, 0},
      {"Player 1 falls", "per fight, 95 % interval; dark inner bar: saves taken", falls, 0},
      {"Enemies beaten", "per fight, player 1's side, 95 % interval", beaten, 0},
      {"Partners' share of defeats", "% (hitsLanded of partners / all)", partnerShare, 100},
  }};
  return list;
}

// The rows of one stage, difficulty and mode that reported a result.
Cells cellRows(const std::vector<FightRow>& rows, int stage, int difficulty, int mode) {
  // Holds pointers into the caller's rows, so they are valid only while that vector is neither
  // changed nor destroyed.
  Cells cell;
  for (const FightRow& r : rows)
    if (r.mode == mode && r.stage == stage && r.difficulty == difficulty && !r.failed())
      cell.push_back(&r);
  return cell;
}

// Where the bars of one chart go.
struct Layout {
  Box plot;
  // Widths in page units: group is one stage's share of the plot, bar the slot of one difficulty
  // within it.
  double group, bar;
  // Left edge of a slot, with d from 0. A tenth of the group stays free on each side: plot.x 100,
  // group 200 and bar 40 put stage index 1, d 2 at 100 + 200 + 20 + 80 = 400.
  double x(size_t stageIndex, int d) const {
    return plot.x + stageIndex * group + group * 0.1 + d * bar;
  }
  // Cairo's y grows downwards, so the axis at value 0 has the largest y of the plot.
  double bottom() const { return plot.y + plot.h; }
};

// `legend`: room under the stage names for a legend row.
Layout layoutOf(Box box, size_t stages, double legend = 0) {
  Layout l;
  // Leaves 70 on the left for the axis labels, 40 above for the title line and 65 below for the
  // counts and stage names, plus the legend's room.
  l.plot = {box.x + 70, box.y + 40, box.w - 80, box.h - 105 - legend};
  l.group = l.plot.w / double(stages);
  // The four bars share the 80 % of the group that x() leaves between its margins; change both
  // together.
  l.bar = l.group * 0.8 / kDifficulties;
  return l;
}

void drawAxes(cairo_t* cr, const Layout& l, const Axis& axis, const std::vector<int>& stages,
              bool percent) {
  // Adding step repeatedly can end a hair above top through rounding; the small tolerance keeps
  // the topmost gridline from being lost.
  for (double v = 0; v <= axis.top * (1 + 1e-9); v += axis.step) {
    const double y = l.bottom() - l.plot.h * v / axis.top;
    setColour(cr, kGridline);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, l.plot.x, y);
    cairo_line_to(cr, l.plot.x + l.plot.w, y);
    cairo_stroke(cr);
    setColour(cr, kAxisText);
    text(cr, l.plot.x - 8, y + 5, axisLabel(v, axis.step) + (percent ? "" : ""), 14, 1);
  }
  for (size_t s = 0; s < stages.size(); ++s) {
    setColour(cr, kLabelText);
    text(cr, l.plot.x + (s + 0.5) * l.group, l.bottom() + 40, "Stage " + std::to_string(stages[s]),
         15, 0.5);
  }
  // The axis lines come after the gridlines so that they cover the one at 0.
  setColour(cr, kLabelText);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, l.plot.x, l.plot.y);
  cairo_line_to(cr, l.plot.x, l.bottom());
  cairo_line_to(cr, l.plot.x + l.plot.w, l.bottom());
  cairo_stroke(cr);
}

// Maps a value to its y and clamps it to the plot: with bottom 500, height 400 and top 100, 25
// lands at 400 and 130 at 100. NaN would pass through the clamp, so callers check optional values
// first.
double yOf(const Layout& l, const Axis& axis, double v) {
  return l.bottom() - l.plot.h * std::clamp(v / axis.top, 0.0, 1.0);
}

// Paints in layers from back to front: bar, unfinished share, inner bar, error bar. Another order
// would hide the narrower marks. x is the left edge of the slot.
void drawCell(cairo_t* cr, const Layout& l, const Axis& axis, const Cell& c, double x, int d) {
  setColour(cr, kLabelText);
  text(cr, x + l.bar / 2, l.bottom() + 16, c.n ? std::to_string(c.n) : "", 10, 0.5);
  // Returns before any bar is drawn, since every later height depends on a finite value. The count
  // above is already drawn and may be non-zero.
  if (!std::isfinite(c.value)) {
    setColour(cr, kMuted);
    text(cr, x + l.bar / 2, l.bottom() - 6, "n/a", 11, 0.5);
    return;
  }
  const double top = yOf(l, axis, c.value);
  setColour(cr, kDifficultyColours[d]);
  cairo_rectangle(cr, x + 1, top, l.bar - 2, l.bottom() - top);
  cairo_fill(cr);
  // At 0 the bar's rectangle has no height and would be invisible, so a strip of 4 units stands in
  // for it.
  if (c.value <= 0) {
    // Zero is a dark line on the axis, apart from a cell without data.
    setColour(cr, kDifficultyColours[d], 0.6);
    cairo_rectangle(cr, x + 1, l.bottom() - 4, l.bar - 2, 4);
    cairo_fill(cr);
  }
  // Stacked on top of the bar, not drawn from the axis, so both parts together show the cleared
  // and unfinished share.
  if (c.unfinished > 0) {
    const double high = yOf(l, axis, c.value + c.unfinished);
    setColour(cr, kUnfinished);
    cairo_rectangle(cr, x + 1, high, l.bar - 2, top - high);
    cairo_fill(cr);
  }
  // Starts at the axis and takes the middle 40 % of the slot, so the outer bar stays visible on
  // both sides.
  if (std::isfinite(c.inner)) {
    const double inner = yOf(l, axis, c.inner);
    setColour(cr, kInner);
    cairo_rectangle(cr, x + l.bar * 0.3, inner, l.bar * 0.4, l.bottom() - inner);
    cairo_fill(cr);
  }
  // A vertical line with two caps, each half a slot wide. With a single fight low equals high and
  // the caps fall on one line.
  if (std::isfinite(c.low) && std::isfinite(c.high)) {
    const double mid = x + l.bar / 2, lo = yOf(l, axis, c.low), hi = yOf(l, axis, c.high);
    setColour(cr, kErrorBar);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, mid, lo);
    cairo_line_to(cr, mid, hi);
    cairo_move_to(cr, mid - l.bar * 0.25, lo);
    cairo_line_to(cr, mid + l.bar * 0.25, lo);
    cairo_move_to(cr, mid - l.bar * 0.25, hi);
    cairo_line_to(cr, mid + l.bar * 0.25, hi);
    cairo_stroke(cr);
  }
}

// Brackets over neighbouring difficulties whose order is significant by the
// paired test: "*" when the easier clears more, a red "!" when the harder does.
void drawOrders(cairo_t* cr, const Layout& l, const Axis& axis, const std::vector<FightRow>& rows,
                int stage, size_t s, int mode, const std::array<Cell, kDifficulties>& cells) {
  for (int d = 0; d + 1 < kDifficulties; ++d) {
    // Compares the fights that both difficulties ran with the same seed. Only pairs with different
    // results count: 9 against 1 gives p of about 0.021, while 5 against 0 gives 0.0625.
    const PairedOrder order = pairedOrder(rows, stage, mode, d + 1, d + 2);
    if (!order.significant()) continue;
    const bool expected = order.onlyEasier > order.onlyHarder;
    double high = 0;
    for (int k : {d, d + 1})
      if (std::isfinite(cells[k].high)) high = std::max(high, cells[k].high);
    // Sits 8 above the higher of the two error bars. The middle pair goes 6 further up, because
    // neighbouring brackets meet over a shared bar and could otherwise run into one line.
    const double y = yOf(l, axis, high) - 8 - 6 * (d % 2);
    const double x0 = l.x(s, d) + l.bar / 2, x1 = l.x(s, d + 1) + l.bar / 2;
    setColour(cr, expected ? kLabelText : kInversion);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, x0, y + 4);
    cairo_line_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    cairo_line_to(cr, x1, y + 4);
    cairo_stroke(cr);
    text(cr, (x0 + x1) / 2, y - 2, expected ? "*" : "!", 14, 0.5, true);
  }
}

// Works in two passes: the axis depends on the largest value of all the cells, so they are
// computed and kept before anything is scaled or drawn.
void drawChart(cairo_t* cr, Box box, const Metric& metric, const std::vector<FightRow>& rows,
               const std::vector<int>& stages, int mode) {
  setColour(cr, kTitleText);
  text(cr, box.x, box.y + 22, metric.title, 22, 0, true);
  setColour(cr, kAxisText);
  text(cr, box.x + box.w, box.y + 22, metric.unit, 13, 1);
  const Layout l = layoutOf(box, stages.size());
  std::vector<std::array<Cell, kDifficulties>> cells(stages.size());
  double most = 0;
  for (size_t s = 0; s < stages.size(); ++s)
    for (int d = 0; d < kDifficulties; ++d) {
      cells[s][d] = metric.cell(cellRows(rows, stages[s], d + 1, mode));
      // The interval's upper end counts too, otherwise an error bar could be cut off at the top of
      // the plot.
      for (const double v : {cells[s][d].value, cells[s][d].high})
        if (std::isfinite(v)) most = std::max(most, v);
    }
  // A fixed top of 100 gets steps of 20. Otherwise the data decides: a maximum of 7.3 gives step 2
  // and top 8, and a maximum of 0 gives top 1.
  const Axis axis =
      metric.fixedTop > 0 ? Axis{metric.fixedTop, metric.fixedTop / 5} : niceAxis(most);
  drawAxes(cr, l, axis, stages, false);
  for (size_t s = 0; s < stages.size(); ++s) {
    for (int d = 0; d < kDifficulties; ++d) drawCell(cr, l, axis, cells[s][d], l.x(s, d), d);
    // The paired test looks at cleared or not, so its brackets belong to the clear rate alone.
    // They follow the stage's bars to lie on top of them.
    if (metric.cell == clearRate) drawOrders(cr, l, axis, rows, stages[s], s, mode, cells[s]);
  }
}

// How the fights of each cell ended, as one stacked bar: lost in each wave,
// lost to the opponent, unfinished, cleared.
constexpr int kEndings = 8;
// Names, colours and the values endingOf() returns share one index; reorder all three together.
constexpr std::array<const char*, kEndings> kEndingNames = {
    "lost in wave 1", "wave 2",          "wave 3",     "wave 4",
    "wave 5",         "to the opponent", "unfinished", "cleared"};
constexpr std::array<Rgb, kEndings> kEndingColours = {{{1.00, 0.93, 0.55},
                                                       {0.99, 0.72, 0.30},
                                                       {0.90, 0.45, 0.15},
                                                       {0.75, 0.20, 0.20},
                                                       {0.45, 0.08, 0.12},
                                                       {0.50, 0.30, 0.70},
                                                       {0.78, 0.78, 0.78},
                                                       {0.40, 0.70, 0.40}}};

// Index into the ending tables. Cleared and unfinished are tested first because their level says
// nothing about a loss. For a loss, levels 1 to 5 give 0 to 4 and level 6 or more gives 5, the
// opponent.
int endingOf(const FightRow& r) {
  if (r.cleared()) return 7;
  if (r.outcome == "unfinished") return 6;
  return std::clamp(r.level, 1, 6) - 1;
}

void drawEndings(cairo_t* cr, Box box, const std::vector<FightRow>& rows,
                 const std::vector<int>& stages, int mode) {
  setColour(cr, kTitleText);
  text(cr, box.x, box.y + 22, "How fights end", 22, 0, true);
  setColour(cr, kAxisText);
  text(cr, box.x + box.w, box.y + 22, "% of fights by the level they ended in", 13, 1);
  // Reserves 24 units at the bottom of the box for the legend drawn after the loop.
  const Layout l = layoutOf(box, stages.size(), 24);
  const Axis axis{100, 20};
  drawAxes(cr, l, axis, stages, true);
  for (size_t s = 0; s < stages.size(); ++s)
    for (int d = 0; d < kDifficulties; ++d) {
      const Cells cell = cellRows(rows, stages[s], d + 1, mode);
      const double x = l.x(s, d);
      setColour(cr, kLabelText);
      text(cr, x + l.bar / 2, l.bottom() + 16, cell.empty() ? "" : std::to_string(cell.size()), 10,
           0.5);
      if (cell.empty()) {
        setColour(cr, kMuted);
        text(cr, x + l.bar / 2, l.bottom() - 6, "n/a", 11, 0.5);
        continue;
      }
      std::array<int, kEndings> count{};
      for (const FightRow* r : cell) ++count[endingOf(*r)];
      // Running percentage up the stack. Each part starts where the last one ended, so the stack
      // closes at 100: 5 lost in wave 1 and 15 cleared give 0 to 25 and 25 to 100, with empty
      // parts at zero height.
      double from = 0;
      for (int e = 0; e < kEndings; ++e) {
        const double to = from + 100.0 * count[e] / cell.size();
        setColour(cr, kEndingColours[e]);
        cairo_rectangle(cr, x + 1, yOf(l, axis, to), l.bar - 2,
                        yOf(l, axis, from) - yOf(l, axis, to));
        cairo_fill(cr);
        from = to;
      }
      // The difficulty's colour on a strip under the stack.
      setColour(cr, kDifficultyColours[d]);
      cairo_rectangle(cr, x + 1, l.bottom() + 2, l.bar - 2, 3);
      cairo_fill(cr);
    }
  double x = box.x + 70;
  for (int e = 0; e < kEndings; ++e) {
    setColour(cr, kEndingColours[e]);
    cairo_rectangle(cr, x, box.y + box.h - 24, 14, 14);
    cairo_fill(cr);
    setColour(cr, kLabelText);
    // Moves on by the swatch's room, the result of text() and a gap, so each entry is placed after
    // the one before it.
    x += 20 + text(cr, x + 20, box.y + box.h - 12, kEndingNames[e], 13, 0) + 14;
  }
}

// "mode 2: stages 1, 2; mode 3: stage 1", or "none".
std::string byMode(const std::vector<Column>& columns) {
  std::string out;
  int mode = 0;
  for (const Column& c : columns) {
    if (c.mode != mode) {
      out += (out.empty() ? "mode " : "; mode ") + std::to_string(c.mode) + ": stage ";
      mode = c.mode;
    } else {
      out += ", ";
    }
    out += std::to_string(c.stage);
  }
  return out.empty() ? "none" : out;
}

std::string modeTitle(int mode) {
  return mode == 3 ? "Two players, both played by the bot (mode 3)"
                   : "One player with four partners (mode 2)";
}

void drawHeader(cairo_t* cr, const std::vector<FightRow>& rows, const ReportInfo& info) {
  setColour(cr, kTitleText);
  text(cr, 40, 56, "Zorvane balance report", 36, 0, true);
  int cleared = 0, failed = 0, unfinished = 0;
  for (const FightRow& r : rows) {
    cleared += r.cleared();
    failed += r.failed();
    unfinished += r.outcome == "unfinished";
  }
  char line[512];
  // Failed fights are taken off the total, matching cellRows(), which keeps them out of the
  // charts.
  std::snprintf(line, sizeof line,
                "%zu fights of the %s bot (%d per stage, difficulty and mode; saves %s): %d "
                "cleared, %d unfinished; %d failed to report and are left out.",
                rows.size() - failed, info.style.c_str(), info.runsPerCell,
                info.saves ? "taken when granted" : "refused", cleared, unfinished, failed);
  setColour(cr, kAxisText);
  text(cr, 40, 88, line, 16, 0);
  std::snprintf(line, sizeof line,
                "A fight ends at the clear, the game over or after %.0f simulated s; %s%.0f s wall "
                "on %d jobs. Fight i of every cell has the same seed, so neighbouring "
                "difficulties are compared on the same fights",
                info.fightBudgetSeconds, info.wallAddedUp ? "about " : "", info.wallSeconds,
                info.jobs);
  text(cr, 40, 110, line, 16, 0);
  text(cr, 40, 132,
       "(exact McNemar test, p < 0.05): * over two bars: the easier clears more; a red ! : the "
       "harder does.",
       16, 0);
  setColour(cr, kTitleText);
  text(cr, 40, 154,
       "Falling significantly at every step: " + byMode(monotoneColumns(rows, info)) +
           ".  No step up, and Easy above Brutal significantly: " +
           byMode(trendColumns(rows, info)) + ".",
       16, 0, true);
  double x = 40;
  for (int d = 0; d < kDifficulties; ++d) {
    setColour(cr, kDifficultyColours[d]);
    cairo_rectangle(cr, x, 168, 22, 22);
    cairo_fill(cr);
    setColour(cr, kLabelText);
    text(cr, x + 30, 186, kDifficultyNames[d], 18, 0);
    x += 150;
  }
  setColour(cr, kAxisText);
  text(cr, x + 20, 186, "Numbers under the bars: fights in the cell (N).", 15, 0);
  // The same column width as in writeReportPng(), which keeps each mode's title centred over its
  // charts.
  const double column = kPageWidth / double(info.modes.size());
  for (size_t m = 0; m < info.modes.size(); ++m) {
    setColour(cr, kTitleText);
    text(cr, column * (m + 0.5), 228, modeTitle(info.modes[m]), 22, 0.5, true);
  }
}

}  // namespace

// A column qualifies when all three neighbouring steps are significant and favour the easier side.
// The inner loop stops at the first step that fails; without paired fights p is 1, so the column
// is not listed.
std::vector<Column> monotoneColumns(const std::vector<FightRow>& rows, const ReportInfo& info) {
  std::vector<Column> found;
  for (const int mode : info.modes)
    for (const int stage : info.stages) {
      bool all = true;
      for (int d = 1; d < kDifficulties && all; ++d) {
        const PairedOrder o = pairedOrder(rows, stage, mode, d, d + 1);
        all = o.significant() && o.onlyEasier > o.onlyHarder;
      }
      if (all) found.push_back({stage, mode});
    }
  return found;
}

std::vector<Column> trendColumns(const std::vector<FightRow>& rows, const ReportInfo& info) {
  std::vector<Column> found;
  for (const int mode : info.modes)
    for (const int stage : info.stages) {
      // Above any percentage, so the first difficulty passes the comparison.
      double last = 101;
      bool falling = true;
      for (int d = 1; d <= kDifficulties && falling; ++d) {
        const Cell c = clearRate(cellRows(rows, stage, d, mode));
        // Equal rates are allowed, so 90, 70, 70, 40 counts as falling. A difficulty without
        // fights has a NaN rate and ends the run.
        falling = std::isfinite(c.value) && c.value <= last;
        last = c.value;
      }
      // A falling row of rates could be chance, so the easiest and hardest must also differ in the
      // paired test.
      const PairedOrder ends = pairedOrder(rows, stage, mode, 1, kDifficulties);
      if (falling && ends.significant() && ends.onlyEasier > ends.onlyHarder)
        found.push_back({stage, mode});
    }
  return found;
}

bool writeReportPng(const std::vector<FightRow>& rows, const ReportInfo& info,
                    const std::string& path, std::string& error) {
  Page page(kPageWidth, kPageHeight);
  cairo_t* cr = page.cr();
  drawHeader(cr, rows, info);
  const double top = 240;
  // One more than the metrics for the endings chart; the row height is derived from it, so a new
  // metric makes all charts lower.
  const size_t charts = metrics().size() + 1;
  const double rowHeight = (kPageHeight - top - 20) / double(charts);
  const double column = kPageWidth / double(info.modes.size());
  for (size_t m = 0; m < info.modes.size(); ++m) {
    const int mode = info.modes[m];
    // Box of one chart in this mode's column, with 40 free on either side and 10 between rows.
    auto boxAt = [&](size_t row) {
      return Box{40 + m * column, top + row * rowHeight, column - 80, rowHeight - 10};
    };
    drawChart(cr, boxAt(0), metrics()[0], rows, info.stages, mode);
    drawEndings(cr, boxAt(1), rows, info.stages, mode);
    // Row 1 is taken by the endings chart, so metric i goes to row i + 1.
    for (size_t i = 1; i < metrics().size(); ++i)
      drawChart(cr, boxAt(i + 1), metrics()[i], rows, info.stages, mode);
  }
  return page.write(path, error);
}

}  // namespace zorvane::balance
