// A thousand rooms of scripted peers at once on one relay, twice over: every
// message arrives in order, and the relay's memory after the second
// thousand is what it was after the first.
#include "relay_harness.h"

namespace zorvane::testing {
namespace {

// Opens `rooms` rooms, passes `messages` each way in every one, checks them,
// and returns the relay's resident memory with all of them still open.
long thousandRooms(RelayProcess& relay, int rooms, int messages) {
  std::vector<std::unique_ptr<Pair>> pairs;
  for (int r = 0; r < rooms; ++r) pairs.push_back(std::make_unique<Pair>(relay.port()));
  for (int n = 0; n < messages; ++n) {
    for (auto& p : pairs) {
      p->host.send("step " + std::to_string(n) + " " + p->code, true);
      p->guest.send("step " + std::to_string(n), true);
    }
  }
  for (int n = 0; n < messages; ++n) {
    for (auto& p : pairs) {
      EXPECT_EQ(p->guest.read(), "step " + std::to_string(n) + " " + p->code);
      EXPECT_EQ(p->host.read(), "step " + std::to_string(n));
    }
  }
  const long resident = relay.residentKiB();
  for (auto& p : pairs) p->host.drop();
  for (auto& p : pairs) p->guest.readToClose();
  return resident;
}

TEST(RelayLoad, ThousandRoomsForwardInOrderWithBoundedMemory) {
  raiseDescriptorLimit();
  // Without the sanitizer's quarantine, freed memory shows as freed.
  RelayProcess relay({}, "quarantine_size_mb=0:detect_leaks=0");
  const long idle = relay.residentKiB();
  const long first = thousandRooms(relay, 1000, 20);
  const long second = thousandRooms(relay, 1000, 20);
  RecordProperty("relay_kib_idle", std::to_string(idle));
  RecordProperty("relay_kib_first", std::to_string(first));
  RecordProperty("relay_kib_second", std::to_string(second));
  std::cout << "relay resident KiB: idle " << idle << ", 1000 rooms " << first << ", again "
            << second << '\n';
  EXPECT_LT((first - idle) / 1000, 64) << "KiB a room";
  EXPECT_LT(second, first + first / 10) << "memory grows from one thousand rooms to the next";
  EXPECT_NE(relay.waitForLine("2 players, 40 messages"), "");
}

}  // namespace
}  // namespace zorvane::testing
