// A small screen report in the program's shape, for tests of the harness: a menu bar with
// a File menu (holding a Recent submenu) and an Other menu, a main frame, and two unnamed
// frames side by side of which only the second holds a widget named "target".
#pragma once

#include <nlohmann/json.hpp>

namespace gantrel::testing {

// The left, top, right and bottom edges in pixels. Members keep this order, since the tests
// compare dumped text as well as values.
inline nlohmann::ordered_json coords(int x1, int y1, int x2, int y2) {
  return {{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}};
}

// `state` starts as "normal"; a test that needs another state changes it in the finished report.
inline nlohmann::ordered_json widget(
    const char* cls, const char* name, nlohmann::ordered_json value,
    nlohmann::ordered_json coordinates,
    nlohmann::ordered_json children = nlohmann::ordered_json::array()) {
  return {{"class", cls},
          {"name", name},
          {"value", value},
          {"state", "normal"},
          {"coordinates", coordinates},
          {"children", children}};
}

inline nlohmann::ordered_json entry(int index, const char* type, const char* label,
                                    const char* state, int wgt_hash) {
  return {
      {"index", index}, {"type", type}, {"label", label}, {"state", state}, {"wgt_hash", wgt_hash}};
}

// A menu is unnamed and has an empty rectangle, so a path step for an unnamed widget meets the
// menu bar before it meets the frames.
inline nlohmann::ordered_json menu(
    nlohmann::ordered_json entries,
    nlohmann::ordered_json children = nlohmann::ordered_json::array()) {
  return {{"class", "Menu"},
          {"name", "<unknown>"},
          {"menu", entries},
          {"coordinates", coords(0, 0, 0, 0)},
          {"children", children}};
}

// Tests reach into this tree by position: `children` 2 and 3 of the root are the two unnamed
// frames. Reordering the children, or changing coordinates, breaks their expected values.
inline nlohmann::ordered_json canned_report() {
  using J = nlohmann::ordered_json;
  // Each entry in the report has its own `wgt_hash`, from 1 to 11, so a test can tell which entry
  // a click was meant for.
  J recent = menu(J::array({entry(1, "command", "a.json", "normal", 2)}));
  // Two entries share the label "Recent...": a cascade and a disabled command. The indices jump
  // from 5 to 7, so an entry's index is not its place in the array.
  J file = menu(
      J::array(
          {entry(0, "command", "New", "normal", 1), entry(1, "cascade", "Recent...", "normal", 3),
           entry(2, "command", "Recent...", "disabled", 4),
           entry(3, "command", "Open...", "normal", 5), entry(4, "command", "Save", "disabled", 6),
           entry(5, "command", "Save As...", "normal", 7),
           entry(7, "command", "Exit", "normal", 8)}),
      J::array({recent}));
  J other = menu(J::array({entry(0, "command", "Criteria...", "disabled", 9)}));
  J bar = menu(J::array({entry(0, "cascade", "File", "normal", 10),
                         entry(1, "cascade", "Other", "normal", 11)}),
               J::array({file, other}));
  // The centre of "name" is (15, 80): (10 + 21) / 2 is 15.5 and (70 + 91) / 2 is 80.5, both
  // rounded down.
  J main = widget("Frame", "main", "<unknown>", coords(0, 30, 950, 750),
                  J::array({widget("Label", "curr_file", "not selected", coords(100, 40, 300, 60)),
                            widget("Entry", "name", "", coords(10, 70, 21, 91))}));
  J first = widget("Frame", "<unknown>", "<unknown>", coords(0, 100, 50, 150),
                   J::array({widget("Label", "other", "x", coords(0, 100, 50, 120))}));
  // The centre of "target" is (20, 210), inside this frame's 200 to 250.
  J second = widget("Frame", "<unknown>", "<unknown>", coords(0, 200, 50, 250),
                    J::array({widget("Button", "target", "Go", coords(10, 200, 30, 220))}));
  // "geometry" marks the root as a toplevel, the node at which the in-view check stops climbing.
  return {{"class", "Tk"},
          {"name", "root"},
          {"title", "ordinex"},
          {"geometry", "950x750+0+0"},
          {"coordinates", coords(0, 0, 950, 750)},
          {"children", J::array({bar, main, first, second})},
          {"rsp", "get_screen"}};
}

}  // namespace gantrel::testing
