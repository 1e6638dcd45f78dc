// bounded_log.h: appending to a record that tests inspect, without letting it
// grow for ever in a long run.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

// Most entries a record of calls keeps. When it is full the older half goes,
// so what a test does after clearing the record stays whole and appending
// stays cheap.
inline constexpr std::size_t kRecordLimit = 16384;

template <class T>
void appendBounded(std::vector<T>& record, T entry, std::size_t limit = kRecordLimit) {
  if (record.size() >= limit)
    record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(record.size() / 2));
  record.push_back(std::move(entry));
}

}  // namespace eng
