#pragma once
// VarnelMeta: the one-instance-per-class keeper of the OS layer.
//
// instance() returns the stored instance of T; when there is none it takes the lock,
// looks again and only then constructs one, so two threads asking at once still get
// the same object. The instance is never destroyed: background threads (the logger's
// writer) may read it while the process ends.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace varnel {

template <class T>
class VarnelMeta {
 public:
  // T needs a default constructor and `std::optional<std::string> init()`, which
  // returns an error message when the instance cannot serve. Such an error is handed
  // to T::abort only after the instance is published and the lock released, so that
  // exit hooks that ask for the instance again neither deadlock nor build a second one.
  static T& instance() {
    T* found = _instance.load(std::memory_order_acquire);
    if (found != nullptr) return *found;
    std::optional<std::string> error;
    {
      std::lock_guard<std::mutex> guard(_lock);
      found = _instance.load(std::memory_order_relaxed);
      if (found != nullptr) return *found;
      found = new T();
      error = found->init();
      _instance.store(found, std::memory_order_release);
    }
    if (error) found->abort(*error);
    return *found;
  }

 private:
  static inline std::atomic<T*> _instance{nullptr};
  static inline std::mutex _lock;
};

}  // namespace varnel
