// Waiting for a widget: polls the screen report (a fresh get_screen each time, so the
// harness's content is always the last report) with a short back-off until a condition
// holds at a name path or the time is up. The harness must outlive the object.
#pragma once

#include <chrono>

#include "node_result.h"
#include "wait_condition.h"

namespace gantrel {

class GantrelHarness;

class WidgetWait {
 public:
  // First pause between two reports; each later pause doubles, up to max_pause.
  static constexpr std::chrono::milliseconds first_pause{10};
  static constexpr std::chrono::milliseconds max_pause{250};

  explicit WidgetWait(GantrelHarness& harness) : _harness(harness) {}

  // The node once the condition holds (at least one report is always fetched). On time-out
  // the failure's reason names the path, the condition, the time and the last value seen.
  NodeResult wait_for(const NamePath& path, const WaitCondition& condition,
                      std::chrono::milliseconds timeout);

 private:
  GantrelHarness& _harness;
};

}  // namespace gantrel
