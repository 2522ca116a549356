/*
 * A result crosses from the worker thread to the GUI thread through tk::post, and two checks drop
 * an unwanted one: the cancel flag before posting and the generation number when the posted
 * callback runs.
 */
#include "mvc_view/latest_job.h"

#include <exception>
#include <string>
#include <utility>

#include "svc_core.h"
#include "tk_layer.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

LatestJob::~LatestJob() { stop(); }

void LatestJob::start(Work work) {
  stop();
  const uint64_t generation = ++_shared->current;
  _cancel = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<Shared> owner = _shared;
  _thread = std::thread([work = std::move(work), cancel = _cancel, owner, generation] {
    Deliver deliver;
    std::string failure;
    try {
      deliver = work(*cancel);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (cancel->load()) return;
    tk::post([owner, generation, deliver = std::move(deliver), failure] {
      if (!failure.empty()) svc_core::log->err("background count failed: " + failure);
      auto shared = owner.lock();
      // Joining the thread does not withdraw a callback already posted: the first start gets
      // generation 2, a second start makes current 4, and the queued 2 is dropped here.
      if (!shared || shared->current != generation) return;  // stale
      if (deliver) deliver();
    });
  });
}

void LatestJob::stop() {
  if (_thread.joinable()) {
    _cancel->store(true);
    _thread.join();
  }
  ++_shared->current;
}

}  // namespace ordinex
