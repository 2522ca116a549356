// GoogleTest fixture for tests that need a Tk interpreter. Every test gets a fresh one:
// TearDown destroys the root window, and the next test's Interp::create replaces the spent
// interpreter, so that tests run in one process find nothing an earlier test left (the root
// window's geometry, its withdrawn or mapped state, its menu bar and bindings, fonts,
// options, grabs, pending after and idle scripts, Tk's remembered file chooser folder). The
// test command provides DISPLAY through an Xvfb it starts itself; without one the test
// fails with a clear message.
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

  // A root window kept for the next test would carry over what this test did to it: a
  // view that places itself when the root window is first shown would find it shown
  // already, a withdrawn root window would stay withdrawn. The error sink may hold a
  // callback into an object this test made; errors go to standard error again.
  void TearDown() override {
    if (!interp) return;
    interp->set_error_sink({});
    std::string root_exists;
    if (interp->try_call({"winfo", "exists", "."}, &root_exists) && root_exists == "1")
      interp->try_call({"destroy", "."});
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
