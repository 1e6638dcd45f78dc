// report.cpp: the fight rows as CSV and as one page of bar charts. Each chart
// groups four bars (Easy .. Brutal) per stage; a cell without data has no bar.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "tools/balance/balance.h"

namespace zorvane::balance {
namespace {

// Reads fight results from the game's output, writes them as table rows and draws the chart page.
// parseBotResult fills a row from one line, csvHeader and csvRow produce the table text, and
// writeReportPng paints the header and then, for each metric, one chart per mode. For a chart,
// gridOf sorts the rows into cells of stage and difficulty and lets the metric fold each cell into
// a number, and drawChart draws the grid. NaN marks a cell without a value along this path, so
// missing data stays distinct from zero.
constexpr int kStages = 7, kDifficulties = 4;
constexpr std::array<const char*, kDifficulties> kDifficultyNames = {"Easy", "Medium", "Hard",
                                                                     "Brutal"};
struct Rgb {
  double r, g, b;
};
constexpr std::array<Rgb, kDifficulties> kColours = {
    {{0.30, 0.69, 0.31}, {0.13, 0.59, 0.95}, {1.00, 0.60, 0.00}, {0.90, 0.22, 0.21}}};

// A value per stage and difficulty; NaN where no fight gives one.
using Grid = std::array<std::array<double, kDifficulties>, kStages>;

struct Metric {
  const char* title;
  const char* unit;
  // Folds the rows of one cell into its value (NaN: none).
  std::function<double(const std::vector<const FightRow*>&)> value;
  double fixedMax;  // 0: from the data
};

// With no row to count it gives NaN, not 0. Cleared fights of 40 s and 60 s and a lost one of 600
// s average 50 with clearedOnly set; a cell without a clear gives NaN.
double mean(const std::vector<const FightRow*>& rows, double (*of)(const FightRow&),
            bool clearedOnly = false) {
  double sum = 0;
  int n = 0;
  for (const FightRow* r : rows)
    if (!clearedOnly || r->cleared()) {
      sum += of(*r);
      ++n;
    }
  return n ? sum / n : NAN;
}

// Built once, on the first call. The entries' order is the order of the charts down the page.
const std::array<Metric, 5>& metrics() {
  static const std::array<Metric, 5> list = {{
      {"Clear rate", "% of fights",
       [](const auto& rows) {
         return rows.empty()
                    ? NAN
                    : 100 * mean(rows, [](const FightRow& r) { return r.cleared() ? 1.0 : 0.0; });
       },
       100},
      {"Time to clear", "simulated s (cleared fights)",
       [](const auto& rows) {
         return mean(
             rows, [](const FightRow& r) { return r.seconds; }, true);
       },
       0},
      {"Player 1 falls", "per fight",
       [](const auto& rows) {
         return mean(rows, [](const FightRow& r) { return double(r.falls); });
       },
       0},
      {"Enemies beaten", "per fight, player 1's side",
       [](const auto& rows) {
         return mean(rows, [](const FightRow& r) { return double(r.beaten); });
       },
       0},
      {"Partners' share of defeats", "% (hitsLanded of partners / all)",
       [](const auto& rows) {
         // Sums the cell before dividing, so fights with many defeats weigh more: 5 of 10 and 3 of
         // 30 give 8 / 40 = 20 %, where averaging the two shares would give 30 %. A cell with no
         // defeats gives NaN instead of dividing by zero.
         double all = 0, partners = 0;
         for (const FightRow* r : rows) {
           all += r->beaten;
           partners += r->partnerDefeats;
         }
         return all > 0 ? 100 * partners / all : NAN;
       },
       100},
  }};
  return list;
}

// Rows count stages and difficulties from 1, the grid from 0. Failed rows are left out, so a game
// without a result does not lower the clear rate, while lost and unfinished fights do.
Grid gridOf(const std::vector<FightRow>& rows, int mode, const Metric& metric) {
  Grid grid;
  for (int s = 0; s < kStages; ++s)
    for (int d = 0; d < kDifficulties; ++d) {
      std::vector<const FightRow*> cell;
      for (const FightRow& r : rows)
        if (r.mode == mode && r.stage == s + 1 && r.difficulty == d + 1 && r.outcome != "failed")
          cell.push_back(&r);
      grid[s][d] = metric.value(cell);
    }
  return grid;
}

// A round axis top at or above `value`: a step of 1 to 10 times a power of ten.
double niceMax(double value) {
  // Written as a negation so that NaN is caught along with 0 and below. The 1 returned keeps
  // drawChart from dividing by zero when the data is all zeros.
  if (!(value > 0)) return 1;
  // p is the power of ten at or below value: 130 gives p = 100, where 1.0 is too small and 1.5
  // returns 150; 37 gives p = 10 and returns 40.
  const double p = std::pow(10, std::floor(std::log10(value)));
  for (const double m : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
    if (m * p >= value) return m * p;
  return 10 * p;
}

// y is the baseline, and alignX is the share of the text's width placed left of x: 0 starts at x,
// 0.5 centres, 1 ends there. Text 40 wide centred on 100 starts at 80. The colour is whatever
// source the caller has set.
void text(cairo_t* cr, double x, double y, const char* s, double size, double alignX,
          bool bold = false) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s, &e);
  cairo_move_to(cr, x - alignX * e.x_advance, y);
  cairo_show_text(cr, s);
}

struct Box {
  double x, y, w, h;
};

void drawChart(cairo_t* cr, Box box, const Metric& metric, const Grid& grid) {
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  text(cr, box.x, box.y + 22, metric.title, 22, 0, true);
  cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
  text(cr, box.x + box.w, box.y + 22, metric.unit, 15, 1);
  // Leaves 70 pixels on the left for axis labels, 10 on the right, 40 above for the title and 50
  // below for the stage names.
  const Box plot{box.x + 70, box.y + 40, box.w - 80, box.h - 90};
  double top = metric.fixedMax;
  if (top <= 0) {
    double most = 0;
    for (const auto& row : grid)
      for (const double v : row)
        if (std::isfinite(v)) most = std::max(most, v);
    top = niceMax(most);
  }
  // Grid lines and the value axis.
  char label[32];
  for (int i = 0; i <= 5; ++i) {
    const double v = top * i / 5, y = plot.y + plot.h - plot.h * i / 5;
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, plot.x, y);
    cairo_line_to(cr, plot.x + plot.w, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    std::snprintf(label, sizeof label, top >= 10 ? "%.0f" : "%.1f", v);
    text(cr, plot.x - 8, y + 5, label, 14, 1);
  }
  // Bars, four per stage.
  const double group = plot.w / kStages, bar = group * 0.8 / kDifficulties;
  for (int s = 0; s < kStages; ++s) {
    for (int d = 0; d < kDifficulties; ++d) {
      const double v = grid[s][d];
      const double x = plot.x + s * group + group * 0.1 + d * bar;
      if (!std::isfinite(v)) {
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        text(cr, x + bar / 2, plot.y + plot.h - 6, "n/a", 11, 0.5);
        continue;
      }
      // Cairo's y grows downwards, so the bar's rectangle starts h above the zero line. A real 0
      // gets here and draws no height, unlike the n/a cells.
      const double h = plot.h * std::clamp(v / top, 0.0, 1.0);
      cairo_set_source_rgb(cr, kColours[d].r, kColours[d].g, kColours[d].b);
      cairo_rectangle(cr, x + 1, plot.y + plot.h - h, bar - 2, h);
      cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    std::snprintf(label, sizeof label, "Stage %d", s + 1);
    text(cr, plot.x + (s + 0.5) * group, plot.y + plot.h + 22, label, 15, 0.5);
  }
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, plot.x, plot.y);
  cairo_line_to(cr, plot.x, plot.y + plot.h);
  cairo_line_to(cr, plot.x + plot.w, plot.y + plot.h);
  cairo_stroke(cr);
}

void drawHeader(cairo_t* cr, const std::vector<FightRow>& rows, const ReportInfo& info) {
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  text(cr, 40, 56, "Zorvane balance report", 36, 0, true);
  int cleared = 0;
  for (const FightRow& r : rows) cleared += r.cleared();
  char line[256];
  std::snprintf(line, sizeof line,
                "%zu bot fights (%d per stage, difficulty and mode), %d cleared; a fight ends at "
                "the stage clear, the game over or after %.0f simulated s. %.0f s wall on %d jobs.",
                rows.size(), info.runsPerCell, cleared, info.fightBudgetSeconds, info.wallSeconds,
                info.jobs);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  text(cr, 40, 92, line, 17, 0);
  // Legend.
  double x = 40;
  for (int d = 0; d < kDifficulties; ++d) {
    cairo_set_source_rgb(cr, kColours[d].r, kColours[d].g, kColours[d].b);
    cairo_rectangle(cr, x, 112, 22, 22);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    text(cr, x + 30, 130, kDifficultyNames[d], 18, 0);
    x += 150;
  }
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  // 450 and 1350 are the centres of the two chart columns. The headings must match the mode
  // writeReportPng picks for each column.
  text(cr, kPageWidth * 0.25, 180, "One player with four partners (mode 2)", 22, 0.5, true);
  text(cr, kPageWidth * 0.75, 180, "Two players, both played by the bot (mode 3)", 22, 0.5, true);
}

}  // namespace

// A missing key or wrong type also gives false, but fields read before it have already been
// overwritten, so pass a row that can be discarded.
bool parseBotResult(std::string_view line, FightRow& row) {
  constexpr std::string_view kPrefix = "bot-result ";
  if (!line.starts_with(kPrefix)) return false;
  // The last argument turns parse exceptions off: malformed JSON yields a discarded value, which
  // the object test below rejects.
  const auto j = nlohmann::json::parse(line.substr(kPrefix.size()), nullptr, false);
  if (!j.is_object()) return false;
  try {
    row.stage = j.at("stage").get<int>();
    row.difficulty = j.at("difficulty").get<int>();
    row.mode = j.at("mode").get<int>();
    row.outcome = j.at("outcome").get<std::string>();
    row.seconds = j.at("seconds").get<double>();
    row.falls = j.at("falls").get<int>();
    row.beaten = j.at("beaten").get<int>();
    row.partnerDefeats = j.at("partnerDefeats").get<int>();
    row.level = j.at("level").get<int>();
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return true;
}

std::string csvHeader() {
  return "stage,difficulty,mode,seed,outcome,cleared,seconds,falls,beaten,partner_defeats,level,"
         "wall_seconds";
}

// The values follow the order of csvHeader, so the two must change together. The outcome is
// written unquoted and must hold no comma.
std::string csvRow(const FightRow& r) {
  char line[256];
  std::snprintf(line, sizeof line, "%d,%d,%d,%llu,%s,%d,%.2f,%d,%d,%d,%d,%.3f", r.stage,
                r.difficulty, r.mode, static_cast<unsigned long long>(r.seed), r.outcome.c_str(),
                r.cleared() ? 1 : 0, r.seconds, r.falls, r.beaten, r.partnerDefeats, r.level,
                r.wallSeconds);
  return line;
}

bool writeReportPng(const std::vector<FightRow>& rows, const ReportInfo& info,
                    const std::string& path, std::string& error) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, kPageHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  drawHeader(cr, rows, info);
  // Five metrics give (2300 - 200 - 20) / 5 = 416 pixels per row, of which a chart uses 406.
  const double top = 200, rowHeight = (kPageHeight - top - 20) / metrics().size();
  for (size_t m = 0; m < metrics().size(); ++m)
    for (int column = 0; column < 2; ++column) {
      const int mode = column == 0 ? 2 : 3;
      const Box box{40 + column * (kPageWidth / 2.0), top + m * rowHeight, kPageWidth / 2.0 - 80,
                    rowHeight - 10};
      drawChart(cr, box, metrics()[m], gridOf(rows, mode, metrics()[m]));
    }
  cairo_destroy(cr);
  // Also returns an error the surface already carries, such as a failed creation, so this one test
  // covers both.
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = "cannot write '" + path + "': " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace zorvane::balance
