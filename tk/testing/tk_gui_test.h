// GoogleTest fixture for tests that need a Tk interpreter. The interpreter is shared by the
// tests that run in one process; TearDown leaves the root window empty for the next. The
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

  // Leaves the root window as a fresh interpreter has it (no children, no menu bar, no grid
  // weights, no remembered file chooser folder), so that the next test in the same process
  // finds none of this one's windows.
  // A root window the test destroyed is replaced by the next test's Interp::create.
  void TearDown() override {
    std::string root_exists;
    if (!interp || !interp->try_call({"winfo", "exists", "."}, &root_exists) || root_exists != "1")
      return;
    for (const auto& child : tk::children(".")) {
      interp->try_call({"destroy", child});
      interp->delete_commands_of(child);
    }
    interp->try_call({".", "configure", "-menu", ""});
    // Tk's file chooser keeps the folder it last showed for the whole interpreter: a test
    // that browsed its own temporary folder would send the next test's chooser to a folder
    // that no longer exists (Tk then reports the error and the chooser stays open).
    interp->try_call({"unset", "-nocomplain", "::tk::dialog::file::__tk_filedialog"});
    for (const char* axis : {"rowconfigure", "columnconfigure"})
      interp->try_call({"grid", axis, ".", "0", "-weight", "0"});
    interp->update();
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
