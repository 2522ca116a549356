// Fixture for the screens' GUI tests: the application started as at start-up, a document
// opened or created through the File menu, and helpers that read widgets from the agent's
// screen report by automation names and drive them through the agent as a test driver
// does (clicks at the widget's centre, typing).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/app_fixture.h"

namespace ordinex::testing {

// A small document for a test: task names, criteria (name, raw rank) and decided pairs.
struct TestDoc {
  std::vector<std::string> tasks;
  std::vector<std::pair<std::string, int>> crits;
  // (criterion index from 0, comparison id, result 1 or 0); every other pair is undecided.
  std::vector<std::tuple<size_t, std::string, int>> decided;
  std::string json() const;
};

class ScreenFixture : public AppFixture {
 protected:
  // Starts the program and creates a new, empty document (File, New).
  void start_new();
  // Starts the program and opens doc from "doc.json" (File, Open...).
  void start_with(const TestDoc& doc);

  // The node reached by names in a fresh report; fails the test when absent.
  Json node(const std::vector<std::string>& names);
  bool exists(const std::vector<std::string>& names);
  std::string value(const std::vector<std::string>& names);
  // The value as it reads at once. value() runs the event loop before its report, which
  // delivers what other threads posted meanwhile; the agent's own report runs idle
  // callbacks only, so a posted result waits.
  std::string value_now(const std::vector<std::string>& names);
  std::string state(const std::vector<std::string>& names);
  // Top edge on the screen, to compare the order of rows.
  int top(const std::vector<std::string>& names);
  // Tk path of the widget, found at the centre of its rectangle.
  std::string path_of(const std::vector<std::string>& names);
  std::string option(const std::vector<std::string>& names, const std::string& option);

  // Left click at the widget's centre through the agent.
  void click(const std::vector<std::string>& names);
  // Empties the widget and types text through the agent.
  void type(const std::vector<std::string>& names, const std::string& text);

  // The values of the named children of a table frame, row by row from top to bottom.
  std::vector<std::vector<std::string>> rows_of(const std::vector<std::string>& table);

 private:
  Json centre_command(const std::vector<std::string>& names);
};

}  // namespace ordinex::testing
