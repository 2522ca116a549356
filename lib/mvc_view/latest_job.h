// Runs one job at a time on a thread of its own and hands its result back on the GUI
// thread. Starting a job cancels and waits for the one before it, and only the latest
// job's result is delivered: a result that a newer start (or stop, or the owner's end) has
// made stale is dropped. Used from the GUI thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace ordinex {

class LatestJob {
 public:
  // What the GUI thread runs with the result; empty when there is nothing to deliver.
  using Deliver = std::function<void()>;
  // Runs off the GUI thread; it should look at cancel now and then and give up early.
  using Work = std::function<Deliver(const std::atomic<bool>& cancel)>;

  LatestJob() = default;
  ~LatestJob();
  LatestJob(const LatestJob&) = delete;
  LatestJob& operator=(const LatestJob&) = delete;

  void start(Work work);
  // Cancels and waits for the running job; nothing of it is delivered afterwards.
  void stop();

 private:
  // Read and written on the GUI thread only.
  struct Shared {
    uint64_t current = 0;  // the generation whose result is still wanted
  };

  std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
  std::shared_ptr<std::atomic<bool>> _cancel;
  std::thread _thread;
};

}  // namespace ordinex
