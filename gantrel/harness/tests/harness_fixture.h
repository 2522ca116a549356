// Base of the harness's tests against a FakeProgram: a harness that logs into a LogCapture
// and talks to the fake's port (init in SetUp, term in TearDown), and what those tests ask
// of it alike. Each test serves the reports it needs through fake.set_handler.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "fake_program.h"
#include "gantrel/common/cfg.h"
#include "gantrel/harness/gantrel_harness.h"
#include "log_capture.h"

namespace gantrel::testing {

class HarnessFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.init(log.logger());
    harness.cfg->ip_port = fake.port();
  }
  void TearDown() override { harness.term(); }

  void connect() {
    ASSERT_TRUE(harness.connect());
    ASSERT_TRUE(harness.is_connected());
  }

  // The commands that drive the program, without the reports and the screen size that the
  // harness fetches by itself.
  std::vector<FakeProgram::Json> driving_commands() const {
    std::vector<FakeProgram::Json> out;
    for (const FakeProgram::Json& cmd : fake.commands())
      if (cmd["cmd"] != "get_screen" && cmd["cmd"] != "screen_size") out.push_back(cmd);
    return out;
  }

  // For handlers that count the screen reports they served; it outlives the fake's thread.
  std::atomic<int> screens{0};
  FakeProgram fake;
  LogCapture log;
  GantrelHarness harness;
};

}  // namespace gantrel::testing
