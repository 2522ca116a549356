// GoogleTest helpers for drivers written on the harness: end a test at the first failed
// step with that step's own reason, since every harness call returns a result instead of
// throwing. Header only; include it in test code that links GoogleTest.
//
//   GANTREL_ASSERT_OK(harness.menu_click({"File", "New"}));
//   GANTREL_EXPECT_OK(harness.click_left(path));   // records the failure and goes on
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gantrel_harness.h"
#include "launched_program.h"

namespace gantrel {

// Why a harness result failed, or none when it succeeded.
inline std::optional<std::string> failure_of(const AckNak& result) {
  if (!result.failed()) return std::nullopt;
  return result.rsp + ": " + *result.reason;
}
inline std::optional<std::string> failure_of(const NodeResult& result) {
  if (result.ok()) return std::nullopt;
  return failure_of(result.failure()).value_or("failed");
}
inline std::optional<std::string> failure_of(const PathLookup& result) {
  if (result) return std::nullopt;
  return failure_of(result.failure).value_or("failed");
}
// A raw answer object from send_recv: failed when it carries a reason or says "nak".
inline std::optional<std::string> failure_of(const Json& answer) {
  if (!answer.is_object()) return "answer is not an object: " + answer.dump();
  if (!answer.contains("reason") && answer.value("value", Json()) != "nak") return std::nullopt;
  return answer.dump();
}

}  // namespace gantrel

#define GANTREL_ASSERT_OK(result)                              \
  do {                                                         \
    if (auto gantrel_failure_ = ::gantrel::failure_of(result)) \
      FAIL() << #result " failed: " << *gantrel_failure_;      \
  } while (0)

#define GANTREL_EXPECT_OK(result)                                \
  do {                                                           \
    if (auto gantrel_failure_ = ::gantrel::failure_of(result))   \
      ADD_FAILURE() << #result " failed: " << *gantrel_failure_; \
  } while (0)
