// worker_queue.h: one background thread working through shared jobs in the
// order they were queued. The owner queues jobs and asks whether one is done
// (or waits for it) on its own thread; the work runs on the worker without
// the lock, and the worker marks the job done under the lock afterwards, so
// what the work wrote is seen by whoever sees `done`. A queue built without a
// thread (a host without threads) only holds the jobs: runHere() runs one on
// the caller's thread. With hand-back, the worker's references to the jobs it
// finished go to the owner, who lets go of them with releaseFinished(): a job
// whose last reference would otherwise drop on the worker may hold objects
// counted without locks.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

// The part of a job the queue keeps: read and written under its lock only.
struct WorkerJob {
  bool done = false;
};

template <class Job>
class WorkerQueue {
 public:
  struct Options {
    bool threaded = true;               // false: no worker; runHere() runs the jobs
    bool handBack = false;              // finished jobs go back to the owner (releaseFinished)
    std::function<void()> atThreadEnd;  // runs on the worker as it ends
  };

  WorkerQueue(std::function<void(Job&)> work, Options options)
      : work_(std::move(work)), options_(std::move(options)) {}
  ~WorkerQueue() { stop(); }
  WorkerQueue(const WorkerQueue&) = delete;
  WorkerQueue& operator=(const WorkerQueue&) = delete;

  // Queues `job`; the worker starts with the first one.
  void push(std::shared_ptr<Job> job) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(job));
    }
    if (options_.threaded && !thread_.joinable()) thread_ = std::thread([this] { loop(); });
    wake_.notify_one();
  }

  bool isDone(const Job& job) const {
    std::lock_guard lock(mutex_);
    return job.done;
  }
  void wait(const Job& job) const {
    waitUntil([&] { return job.done; });
  }
  // Waits until `ready` holds; it is called under the lock, so it may read
  // the jobs' `done`.
  template <class Ready>
  void waitUntil(Ready ready) const {
    std::unique_lock lock(mutex_);
    done_.wait(lock, ready);
  }

  // Without a worker: takes `job` out of the queue and runs it here.
  void runHere(const std::shared_ptr<Job>& job) {
    {
      std::lock_guard lock(mutex_);
      if (job->done) return;
      std::erase(queue_, job);
    }
    run(*job, nullptr);
  }

  // Drops the jobs the worker has finished (with hand-back), on this thread.
  void releaseFinished() {
    std::vector<std::shared_ptr<Job>> finished;
    {
      std::lock_guard lock(mutex_);
      finished.swap(finished_);
    }
  }  // released here, outside the lock

  // Jobs still queued are dropped; the one being worked on is finished.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    releaseFinished();
  }

 private:
  // Works on `job` and marks it done; with hand-back the worker's reference
  // `held` goes to the owner's list.
  void run(Job& job, std::shared_ptr<Job>* held) {
    work_(job);
    {
      std::lock_guard lock(mutex_);
      job.done = true;
      if (held && options_.handBack) finished_.push_back(std::move(*held));
    }
    done_.notify_all();
  }

  void loop() {
    struct AtEnd {
      const std::function<void()>& f;
      ~AtEnd() {
        if (f) f();
      }
    } atEnd{options_.atThreadEnd};
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      run(*job, &job);
    }
  }

  std::function<void(Job&)> work_;
  Options options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;          // worker: a new job or stop
  mutable std::condition_variable done_;  // owner: a job finished
  std::deque<std::shared_ptr<Job>> queue_;
  std::vector<std::shared_ptr<Job>> finished_;  // hand-back: the worker's, for the owner to drop
  std::thread thread_;
  bool stop_ = false;
};

}  // namespace eng
