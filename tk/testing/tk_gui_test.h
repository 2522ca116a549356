// GoogleTest fixture for tests that need a Tk interpreter. Each test runs in a process of
// its own (CTest), so each gets a fresh interpreter. The test command provides DISPLAY
// through an Xvfb it starts itself; without one the test fails with a clear message.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "tk_layer.h"

namespace tk::testing {

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "GUI tests need DISPLAY (run them through scripts/test.sh)";
    interp = &tk::Interp::create();
  }

  // Processes pending events until cond holds or about two seconds have passed.
  template <class Cond>
  bool wait_for(Cond cond) {
    for (int i = 0; i < 400 && !cond(); ++i) {
      interp->update();
      interp->call({"after", "5"});
    }
    return cond();
  }

  tk::Interp* interp = nullptr;
};

}  // namespace tk::testing
