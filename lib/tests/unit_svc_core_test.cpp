// The session abort of the core registry (svc_core::abort).
#include <gtest/gtest.h>

#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace ordinex {
namespace {

// Thrown by the hook to leave abort before the process ends, carrying the line that the hook was
// given.
struct AbortIntercepted {
  std::string line;
};

TEST(SvcAbortTest, WritesTheAbrtLineThroughTheLoggerAsRawText) {
  svc_core::log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");
  svc_core::abort_hook = [](const std::string& line) { throw AbortIntercepted{line}; };
  struct Case {
    std::optional<std::string> msg;
    std::string line;
  };
  const Case cases[] = {{std::nullopt, "ABRT session aborted"},
                        {"unknown critid: c9", "ABRT unknown critid: c9"}};
  // Counts along with svc_core::rc, which goes up by one with each abort, whatever its value at
  // the start.
  int rc = svc_core::rc;
  for (const auto& c : cases) {
    svc_core::log->ut_clear();
    try {
      svc_core::abort(c.msg);
      FAIL() << "abort returned";
    } catch (const AbortIntercepted& e) {
      EXPECT_EQ(e.line, c.line);
    }
    ASSERT_EQ(svc_core::log->ut_lines().size(), 1u);
    EXPECT_EQ(svc_core::log->ut_lines()[0], c.line);
    EXPECT_EQ(svc_core::rc, ++rc);
  }
  // The hook must be gone before the next test, which needs the real exit and not a throw.
  svc_core::abort_hook = nullptr;
}

TEST(SvcAbortTest, EndsTheProcessWithStatus1) {
  svc_core::rc = 0;
  // EXPECT_EXIT runs the statement in a child process, so the test program itself carries on.
  EXPECT_EXIT(svc_core::abort("x"), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace ordinex
