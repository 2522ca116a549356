#include "widget_wait.h"

#include <algorithm>
#include <thread>

#include "gantrel_harness.h"
#include "report_search.h"
#include "response.h"

namespace gantrel {

namespace {

std::string joined(const NamePath& path) {
  std::string text;
  for (const std::string& name : path) text += (text.empty() ? "" : "/") + name;
  return text;
}

}  // namespace

NodeResult WidgetWait::wait_for(const NamePath& path, const WaitCondition& condition,
                                std::chrono::milliseconds timeout) {
  Response response("wait_for");
  if (response.check_is_set(Json(path), "wait path"))
    return NodeResult::failure(response.ack_nak());
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = first_pause;
  std::string last_seen;
  for (;;) {
    NodeResult report = _harness.get_screen();
    if (report.ok()) {
      const Json* node = search_content(report.node(), path);
      if (condition.met_by(node)) return NodeResult::found(*node);
      last_seen = condition.seen_in(node);
    } else {
      const AckNak& failure = report.failure();
      if (failure.reason == "client is None") return NodeResult::failure(failure);
      last_seen = "no screen report (" + failure.reason.value_or(failure.value) + ")";
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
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
