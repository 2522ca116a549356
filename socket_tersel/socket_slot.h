#pragma once

#include <memory>
#include <mutex>

#include "socket_handle.h"

namespace tersel {

// A place for one socket handle that two threads read and replace: a reader gets its own
// reference, so the socket stays open (its descriptor unused by anything else) while it works
// with it, even if the other thread takes the handle out of the slot meanwhile.
class SocketSlot {
 public:
  std::shared_ptr<SocketHandle> load() const {
    std::lock_guard lock(_mutex);
    return _handle;
  }
  void store(std::shared_ptr<SocketHandle> handle) { exchange(std::move(handle)); }
  std::shared_ptr<SocketHandle> exchange(std::shared_ptr<SocketHandle> handle) {
    std::lock_guard lock(_mutex);
    _handle.swap(handle);
    return handle;
  }
  bool empty() const { return load() == nullptr; }

 private:
  mutable std::mutex _mutex;
  std::shared_ptr<SocketHandle> _handle;
};

}  // namespace tersel
