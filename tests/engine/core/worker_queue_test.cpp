#include "engine/core/worker_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace eng::test {
namespace {

// A job that notes the thread it ran on and the thread its last reference
// was dropped on.
struct Probe : WorkerJob {
  int id = 0;
  std::thread::id ranOn;
  std::thread::id* droppedOn = nullptr;
  ~Probe() {
    if (droppedOn) *droppedOn = std::this_thread::get_id();
  }
};

std::shared_ptr<Probe> probe(int id) {
  auto job = std::make_shared<Probe>();
  job->id = id;
  return job;
}

TEST(WorkerQueue, RunsTheJobsInOrderOnItsOwnThreadAndShowsWhatTheyWrote) {
  std::vector<int> order;  // written by the worker only
  WorkerQueue<Probe> queue(
      [&](Probe& job) {
        job.ranOn = std::this_thread::get_id();
        order.push_back(job.id);
      },
      {});
  std::vector<std::shared_ptr<Probe>> jobs;
  for (int id = 1; id <= 5; ++id) {
    jobs.push_back(probe(id));
    queue.push(jobs.back());
  }
  queue.waitUntil([&] { return jobs.back()->done; });
  for (const auto& job : jobs) {
    EXPECT_TRUE(queue.isDone(*job));
    EXPECT_NE(job->ranOn, std::this_thread::get_id());
    EXPECT_EQ(job->ranOn, jobs.front()->ranOn);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

// The owner let go of the job before the worker finished it: with hand-back
// the last reference drops where releaseFinished is called, not on the worker.
TEST(WorkerQueue, HandsFinishedJobsBackToBeReleasedByTheOwner) {
  std::thread::id droppedOn;
  WorkerQueue<Probe> queue([](Probe&) {}, {.handBack = true, .atThreadEnd = {}});
  auto job = probe(1);
  job->droppedOn = &droppedOn;
  const Probe* seen = job.get();
  queue.push(std::move(job));
  queue.wait(*seen);
  EXPECT_EQ(droppedOn, std::thread::id());  // still held for the owner
  queue.releaseFinished();
  EXPECT_EQ(droppedOn, std::this_thread::get_id());
}

// Stopping finishes the job under way and drops those still queued: the
// first job waits until the queue has let go of the second.
TEST(WorkerQueue, StopFinishesTheRunningJobAndDropsTheQueuedOnes) {
  std::atomic<bool> started{false}, secondRan{false}, secondGoneFirst{false};
  std::weak_ptr<Probe> second;
  WorkerQueue<Probe> queue(
      [&](Probe& job) {
        if (job.id == 2) {
          secondRan = true;
          return;
        }
        started = true;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!second.expired() && std::chrono::steady_clock::now() < limit)
          std::this_thread::yield();
        secondGoneFirst = second.expired();
      },
      {});
  auto first = probe(1);
  auto queued = probe(2);
  second = queued;
  queue.push(first);
  queue.push(std::move(queued));
  while (!started) std::this_thread::yield();
  queue.stop();
  EXPECT_TRUE(first->done);
  EXPECT_TRUE(secondGoneFirst);
  EXPECT_FALSE(secondRan);
}

TEST(WorkerQueue, WithoutAThreadRunsAJobOnlyWhenAskedOnTheCallersThread) {
  int runs = 0;
  WorkerQueue<Probe> queue(
      [&](Probe& job) {
        job.ranOn = std::this_thread::get_id();
        ++runs;
      },
      {.threaded = false, .atThreadEnd = {}});
  auto job = probe(1);
  queue.push(job);
  EXPECT_FALSE(queue.isDone(*job));
  queue.runHere(job);
  queue.runHere(job);  // done already: not run again
  EXPECT_TRUE(queue.isDone(*job));
  EXPECT_EQ(job->ranOn, std::this_thread::get_id());
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace eng::test
