/*
 * Polls fresh screen reports until the node at a path meets a condition or the time runs out,
 * keeping what was last seen for the failure message.
 */
#include "widget_wait.h"

#include <algorithm>
#include <thread>

#include "gantrel_harness.h"
#include "report_search.h"
#include "response.h"

namespace gantrel {

NodeResult WidgetWait::wait_for(const NamePath& path, const WaitCondition& condition,
                                std::chrono::milliseconds timeout) {
  Response response("wait_for");
  if (response.check_is_set(Json(path), "wait path"))
    return NodeResult::failure(response.ack_nak());
  // A faulty condition would never be met, so it fails here without waiting out the timeout.
  if (condition.fault())
    return NodeResult::failure(AckNak{"wait_for", "nak", joined(path) + ": " + *condition.fault()});
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = first_pause;
  std::string last_seen;
  for (;;) {
    NodeResult report = _harness.get_screen();
    if (report.ok()) {
      const Json* node = search_content(report.node(), path);
      std::optional<std::string> hidden;
      if (node != nullptr) hidden = why_not_in_view(report.node(), path, _harness.screen_size());
      // met_by is false for a null node, so node can be dereferenced here.
      if (condition.met_by(node, hidden)) return NodeResult::found(*node);
      last_seen = condition.seen_in(node, hidden);
    } else {
      const AckNak& failure = report.failure();
      // Without a client no later report can succeed; other report failures are retried until the
      // deadline.
      if (failure.reason == "client is None") return NodeResult::failure(failure);
      last_seen = "no screen report (" + failure.reason.value_or(failure.value) + ")";
    }
    auto now = std::chrono::steady_clock::now();
    // Tested after the report, so even a zero timeout looks once.
    if (now >= deadline) break;
    // With 5 ms left and a pause of 20 ms it sleeps 5, then takes one last report.
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, max_pause);
  }
  return NodeResult::failure(AckNak{"wait_for", "nak",
                                    joined(path) + ": " + condition.describe() +
                                        " not met within " + std::to_string(timeout.count()) +
                                        " ms; last seen: " + last_seen});
}

}  // namespace gantrel
