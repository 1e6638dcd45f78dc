// daily_saves.cpp: the counting file of the daily save allowance.
#include "game/platform/daily_saves.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/file_writes.h"

namespace zorvane {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// "yyyymmdd used" with nothing else but white space; false otherwise.
bool parseCount(std::string_view text, int& day, int& used) {
  // string_view text has no terminating NUL, so the scan is bounded by `end` rather than by a
  // character.
  const char* p = text.data();
  const char* end = p + text.size();
  auto number = [&](int& out) {
    while (p < end && isBlank(*p)) ++p;
    // from_chars skips no white space itself, hence the loop before it. It does accept a minus
    // sign, so "20261224 -1" parses here and load() turns it down by range.
    const auto [next, error] = std::from_chars(p, end, out);
    if (error != std::errc() || next == p) return false;
    p = next;
    return true;
  };
  if (!number(day) || !number(used)) return false;
  while (p < end && isBlank(*p)) ++p;
  // The bounds only demand eight digits; month and day are not checked, so 20261399 passes.
  return p == end && day >= 10000101 && day <= 99991231;
}

// The file's text when it is a regular file (a pipe or device would block).
bool readSmallFile(const std::string& path, std::string& text, bool& present) {
  std::error_code ec;
  present = std::filesystem::exists(path, ec);
  if (!present) return true;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // One byte over the limit tells a full file from an overlong one: 64 bytes are accepted, a 65th
  // makes the read fail.
  char buffer[DailySaveAllowance::kMaxFileLength + 1];
  const size_t got = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  if (got > DailySaveAllowance::kMaxFileLength) return false;
  text.assign(buffer, got);
  return true;
}

}  // namespace

DailySaveAllowance::DailySaveAllowance(std::string path, Today today)
    : path_(std::move(path)), today_(std::move(today)) {}

int DailySaveAllowance::localDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  // tm_year counts from 1900 and tm_mon from 0: 126, 11 and 24 give 20261224.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// Reads the file afresh on each call and returns the larger of its count and memory_'s, each only
// if it belongs to today. With 1 in the file and 2 in memory the result is 2.
DailySaveAllowance::Count DailySaveAllowance::load() {
  const int today = today_();
  Count count{today, 0};
  std::string text;
  bool present = false;
  int day = 0, used = 0;
  if (!readSmallFile(path_, text, present) || (present && !parseCount(text, day, used)) ||
      (present && (used < 0 || used > kSavesPerDay))) {
    if (!warned_)
      eng::warnLog("saves: %s is damaged; counting today's saves from 0", path_.c_str());
    warned_ = true;
  } else if (present && day == today) {
    count.used = used;
  }
  // A write that failed earlier in this run still counts.
  if (memory_.day == today && memory_.used > count.used) count.used = memory_.used;
  return count;
}

bool DailySaveAllowance::store(const Count& count) {
  // Set before the write, so the count holds even when the write fails.
  memory_ = count;
  char text[32];
  std::snprintf(text, sizeof text, "%d %d\n", count.day, count.used);
  const bool ok = eng::writeFileDurably(path_, text) == 0;
  if (!ok) {
    eng::warnLog("saves: cannot write %s; today's saves are counted for this run only",
                 path_.c_str());
  }
  return ok;
}

int DailySaveAllowance::usedToday() {
  return load().used;
}

void DailySaveAllowance::setLeftToday(int left) {
  // Clamping keeps the stored count in range: left 1 stores 2, left 5 stores 0, left -1 stores 3.
  const int used = kSavesPerDay - std::clamp(left, 0, kSavesPerDay);
  store(Count{today_(), used});
}

bool DailySaveAllowance::takeSave() {
  Count count = load();
  if (count.used >= kSavesPerDay) return false;
  ++count.used;
  // The result is ignored on purpose: a failed write still grants the save, as memory_ has counted
  // it.
  store(count);
  return true;
}

}  // namespace zorvane
