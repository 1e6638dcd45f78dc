// daily_saves.h: how many rewarded saves are left today. An edition without
// rewarded videos grants a save at once, but at most kSavesPerDay times per
// calendar day; the count lives in one small text file ("<yyyymmdd> <used>")
// so quitting and starting again does not reset it, and a new day does.
//
// Platform-neutral: only standard files, and the day comes from an injected
// function (local time by default) so tests can move the calendar. A missing,
// damaged or out-of-range file counts as no saves used today (one warning for
// a damaged one) and is rewritten whole on the next save; a file that cannot
// be written still leaves the limit in force for this run, counted in memory.
#pragma once

#include <functional>
#include <string>

namespace zorvane {

class DailySaveAllowance {
 public:
  static constexpr int kSavesPerDay = 3;
  // Longest file read; anything longer is damaged.
  static constexpr std::size_t kMaxFileLength = 64;
  // Today as yyyymmdd (20261224).
  using Today = std::function<int()>;

  // `path` is the counting file, usually in the writable folder.
  explicit DailySaveAllowance(std::string path, Today today = localDay);

  // Takes one save of today's allowance: true (and counted) while fewer than
  // kSavesPerDay were taken today, false once they are used up.
  bool takeSave();
  // Saves taken today, 0..kSavesPerDay.
  int usedToday();
  int leftToday() { return kSavesPerDay - usedToday(); }
  // Sets today's count so that `left` saves remain (a replay puts back what
  // the recording saw); the file is rewritten.
  void setLeftToday(int left);
  const std::string& path() const { return path_; }

  // The local calendar day as yyyymmdd.
  static int localDay();

 private:
  struct Count {
    int day = 0;   // yyyymmdd the count belongs to; 0 = none
    int used = 0;  // 0..kSavesPerDay
  };
  Count load();
  bool store(const Count& count);

  std::string path_;
  Today today_;
  Count memory_;         // the last count taken in this run (outlives a failed write)
  bool warned_ = false;  // a damaged file is reported once
};

}  // namespace zorvane
