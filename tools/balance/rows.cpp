// rows.cpp: one fight's row from the bot's result line, and the rows as CSV,
// written and read back by column name.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tools/balance/balance.h"

namespace zorvane::balance {
namespace {

// The header, the row writer and both readers use this count, which keeps the level columns in
// step.
constexpr int kLevelColumns = 6;  // levels 2 to 7
constexpr size_t kMaxCsvLine = 4096;
constexpr size_t kMaxCsvRows = 10'000'000;

// A number of the result line that may be null (none: -1).
double optional(const nlohmann::json& j, const char* key) {
  // A missing key and a null are treated alike. A value of another type throws, which
  // parseBotResult() catches.
  const auto it = j.find(key);
  return it == j.end() || it->is_null() ? -1 : it->get<double>();
}

Presses pressesOf(const nlohmann::json& j, const char* key) {
  Presses p;
  const auto it = j.find(key);
  // Without an object the counts stay at the defaults of Presses; within one, a missing button
  // counts as 0.
  if (it == j.end() || !it->is_object()) return p;
  p.punch = it->value("punch", 0);
  p.kick = it->value("kick", 0);
  p.jump = it->value("jump", 0);
  p.power = it->value("power", 0);
  return p;
}

std::string number(double v, const char* format = "%.2f") {
  // Negative stands for "none" and becomes an empty cell, which the reader skips: -1 gives "",
  // 12.5 gives "12.50".
  if (v < 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// The cells are views into the line and must not outlive it. Quotes have no special meaning.
std::vector<std::string_view> splitCsv(std::string_view line) {
  std::vector<std::string_view> cells;
  size_t start = 0;
  // Runs one past the end so that the last cell is stored as well: "a,,b" gives "a", "" and "b",
  // and an empty line gives one empty cell.
  for (size_t i = 0; i <= line.size(); ++i)
    if (i == line.size() || line[i] == ',') {
      cells.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  return cells;
}

// The whole cell has to be a number: "3x" and " 3" are refused. On "3x" out has already been set
// to 3, so a caller that wants to keep its old value must pass a temporary.
template <class T>
bool parseCell(std::string_view cell, T& out) {
  if (cell.empty()) return false;
  const auto r = std::from_chars(cell.data(), cell.data() + cell.size(), out);
  return r.ec == std::errc() && r.ptr == cell.data() + cell.size();
}

// The columns of one file: name to index.
class Columns {
 public:
  explicit Columns(std::string_view header) {
    const auto names = splitCsv(header);
    // Names are copied, so the index does not depend on the header line's buffer. Of two columns
    // with one name the later wins.
    for (size_t i = 0; i < names.size(); ++i) index_[std::string(names[i])] = i;
  }
  bool has(const std::string& name) const { return index_.count(name) > 0; }
  std::string_view cell(const std::vector<std::string_view>& cells, const std::string& name) const {
    const auto it = index_.find(name);
    // An absent column and a line that is too short both give an empty view, which parseCell()
    // refuses.
    return it == index_.end() || it->second >= cells.size() ? std::string_view{}
                                                            : cells[it->second];
  }
  // For optional columns: out changes only if the cell parses, so the field otherwise keeps its
  // default.
  template <class T>
  void read(const std::vector<std::string_view>& cells, const std::string& name, T& out) const {
    T value{};
    if (parseCell(cell(cells, name), value)) out = value;
  }

 private:
  std::map<std::string, size_t> index_;
};

bool isOutcome(std::string_view s) {
  return s == "cleared" || s == "lost" || s == "unfinished" || s == "failed";
}

// One data line into `row`; an empty string when it reads, else why not.
std::string readRow(const Columns& c, std::string_view line, FightRow& row) {
  // The first four fields identify the fight and must be valid; the numbers after them are
  // optional. row has to be fresh, since level times are appended to it.
  const auto cells = splitCsv(line);
  if (!parseCell(c.cell(cells, "stage"), row.stage) || row.stage < 1 || row.stage > 7)
    return "the stage is 1 to 7";
  if (!parseCell(c.cell(cells, "difficulty"), row.difficulty) || row.difficulty < 1 ||
      row.difficulty > 4)
    return "the difficulty is 1 to 4";
  if (!parseCell(c.cell(cells, "mode"), row.mode) || row.mode < 1 || row.mode > 3)
    return "the mode is 1 to 3";
  row.outcome = std::string(c.cell(cells, "outcome"));
  if (!isOutcome(row.outcome)) return "unknown outcome '" + row.outcome.substr(0, 20) + "'";
  row.style = std::string(c.cell(cells, "style").substr(0, 20));
  c.read(cells, "seed", row.seed);
  c.read(cells, "seconds", row.seconds);
  c.read(cells, "clear_seconds", row.clearSeconds);
  for (int level = 2; level <= 1 + kLevelColumns; ++level) {
    double t = -1;
    c.read(cells, "level" + std::to_string(level) + "_s", t);
    // Stops at the first gap, because entry i of levelSeconds means level i + 2. With level 3
    // empty, a time for level 4 would otherwise move into level 3's place.
    if (t < 0) break;
    row.levelSeconds.push_back(t);
  }
  c.read(cells, "falls", row.falls);
  c.read(cells, "saves", row.saves);
  c.read(cells, "beaten", row.beaten);
  c.read(cells, "partner_defeats", row.partnerDefeats);
  c.read(cells, "level", row.level);
  c.read(cells, "player1_taken", row.player1Taken);
  c.read(cells, "team_taken", row.teamTaken);
  c.read(cells, "enemies_taken", row.enemiesTaken);
  c.read(cells, "health_at_clear", row.healthAtClear);
  c.read(cells, "opponent_health_left", row.opponentHealthLeft);
  // Pointers to the row's own members, so the loop fills both players in place.
  for (auto [prefix, p] : {std::pair{"p1_", &row.player1}, std::pair{"p2_", &row.player2}}) {
    c.read(cells, std::string(prefix) + "punch", p->punch);
    c.read(cells, std::string(prefix) + "kick", p->kick);
    c.read(cells, std::string(prefix) + "jump", p->jump);
    c.read(cells, std::string(prefix) + "power", p->power);
  }
  c.read(cells, "wall_seconds", row.wallSeconds);
  return "";
}

}  // namespace

// Fills row from one output line; other lines return false at the prefix. The seed and wall time
// are not touched. After a false return row may be partly filled.
bool parseBotResult(std::string_view line, FightRow& row) {
  constexpr std::string_view kPrefix = "bot-result ";
  if (!line.starts_with(kPrefix)) return false;
  // The last argument turns parse exceptions off: malformed text gives a discarded value, which is
  // not an object.
  const auto j = nlohmann::json::parse(line.substr(kPrefix.size()), nullptr, false);
  if (!j.is_object()) return false;
  // at() throws on a missing key and get() on a wrong type, so one handler covers every field.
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
    row.style = j.value("style", "");
    row.saves = j.value("saves", -1);
    row.clearSeconds = optional(j, "clearSeconds");
    // The caller may reuse a row, and the times below are appended.
    row.levelSeconds.clear();
    if (const auto it = j.find("levelSeconds"); it != j.end() && it->is_array())
      for (const auto& t : *it)
        if (row.levelSeconds.size() < kLevelColumns) row.levelSeconds.push_back(t.get<double>());
    row.player1Taken = optional(j, "player1Taken");
    row.teamTaken = optional(j, "teamTaken");
    row.enemiesTaken = optional(j, "enemiesTaken");
    row.healthAtClear = optional(j, "healthAtClear");
    row.opponentHealthLeft = optional(j, "opponentHealthLeft");
    row.player1 = pressesOf(j, "player1");
    row.player2 = pressesOf(j, "player2");
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  return isOutcome(row.outcome);
}

// Must list the columns in the order csvRow() writes them, under the names readRow() looks up.
// Reading goes by name, so files with another order still load.
std::string csvHeader() {
  std::string h = "stage,difficulty,mode,seed,style,outcome,cleared,seconds,clear_seconds";
  for (int level = 2; level <= 1 + kLevelColumns; ++level)
    h += ",level" + std::to_string(level) + "_s";
  h += ",falls,saves,beaten,partner_defeats,level,player1_taken,team_taken,enemies_taken,"
       "health_at_clear,opponent_health_left,p1_punch,p1_kick,p1_jump,p1_power,p2_punch,p2_kick,"
       "p2_jump,p2_power,wall_seconds";
  return h;
}

std::string csvRow(const FightRow& r) {
  char head[160];
  std::snprintf(head, sizeof head, "%d,%d,%d,%llu,", r.stage, r.difficulty, r.mode,
                static_cast<unsigned long long>(r.seed));
  // Style and outcome vary in length, so they are joined as strings and not put through the fixed
  // buffers. The cleared cell is derived from the outcome row and readRow() does not read it.
  std::string line = head + r.style + "," + r.outcome + "," + (r.cleared() ? "1" : "0") + "," +
                     number(r.seconds) + "," + number(r.clearSeconds);
  // Writes six cells whatever the fight reached, so the columns after them stay aligned.
  for (int i = 0; i < kLevelColumns; ++i)
    line += "," + (size_t(i) < r.levelSeconds.size() ? number(r.levelSeconds[i]) : "");
  char tail[400];
  // The temporary strings behind c_str() live until the end of this statement, long enough for
  // snprintf().
  std::snprintf(tail, sizeof tail, ",%d,%s,%d,%d,%d,%s,%s,%s,%s,%s,%d,%d,%d,%d,%d,%d,%d,%d,%.3f",
                r.falls, r.saves < 0 ? "" : std::to_string(r.saves).c_str(), r.beaten,
                r.partnerDefeats, r.level, number(r.player1Taken).c_str(),
                number(r.teamTaken).c_str(), number(r.enemiesTaken).c_str(),
                number(r.healthAtClear).c_str(), number(r.opponentHealthLeft).c_str(),
                r.player1.punch, r.player1.kick, r.player1.jump, r.player1.power, r.player2.punch,
                r.player2.kick, r.player2.jump, r.player2.power, r.wallSeconds);
  return line + tail;
}

// All or nothing: a bad line empties rows and reports its place. A file with only a header
// succeeds with no rows.
bool readCsv(const std::string& path, std::vector<FightRow>& rows, std::string& error) {
  rows.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open '" + path + "'";
    return false;
  }
  std::string line;
  if (!std::getline(in, line) || line.size() > kMaxCsvLine) {
    error = "'" + path + "' has no header line";
    return false;
  }
  // The file is opened in binary mode, so a Windows line end leaves a '\r' that would become part
  // of the last column's name.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const Columns columns(line);
  for (const char* required : {"stage", "difficulty", "mode", "outcome"})
    if (!columns.has(required)) {
      error = "'" + path + "': no '" + required + "' column (not a balance CSV file)";
      return false;
    }
  for (int number = 2; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    FightRow row;
    std::string why = line.size() > kMaxCsvLine ? "the line is too long" : "";
    if (why.empty()) why = readRow(columns, line, row);
    if (why.empty() && rows.size() == kMaxCsvRows) why = "more than ten million rows";
    if (!why.empty()) {
      error = path + ":" + std::to_string(number) + ": " + why;
      rows.clear();
      return false;
    }
    rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace zorvane::balance
