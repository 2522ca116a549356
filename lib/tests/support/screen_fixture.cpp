/*
 * Starts the application, brings in a document through the File menu, and lets tests read and
 * drive widgets by a path of names. A read takes a screen report, walks it with find_path and
 * hands back a copy of the node or one of its fields. Actions turn the node's rectangle into a
 * centre point and pass that to the agent. start_new or start_with has to run first, since the
 * other helpers need the running program. A name that is not found is recorded as a test failure
 * and the helper goes on with a placeholder, except in exists, which just answers false.
 */
#include "support/screen_fixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "gantrel_tk.h"

namespace ordinex::testing {

namespace {

double round2(double v) { return std::round(v * 100) / 100; }

using Json = nlohmann::ordered_json;

// The first node named name below node, depth first (direct children first).
const Json* find_below(const Json& node, const std::string& name) {
  auto children = node.find("children");
  if (children == node.end() || !children->is_array()) return nullptr;
  // All direct children are tried before any of them is searched, so a shallow match wins over a
  // deeper one under an earlier sibling.
  for (const auto& child : *children)
    if (child.is_object() && child.value("name", std::string()) == name) return &child;
  for (const auto& child : *children)
    if (const Json* found = find_below(child, name)) return found;
  return nullptr;
}

// The node reached by names, each step searched below the previous one.
const Json* find_path(const Json& root, const std::vector<std::string>& names) {
  // Each step keeps its first match and does not back up: if the first "a" holds no "b", the
  // result is null even when a later "a" does. An empty list gives the root.
  const Json* current = &root;
  for (const auto& name : names)
    if (!(current = find_below(*current, name))) return nullptr;
  return current;
}

}  // namespace

std::string TestDoc::json() const {
  using Json = nlohmann::ordered_json;
  Json doc = Json::object();
  doc["next_task_id"] = tasks.size() + 1;
  doc["next_crit_id"] = crits.size() + 1;
  int sum = 0;
  for (const auto& crit : crits) sum += crit.second;
  doc["crits"] = Json::object();
  // Raw ranks 3 and 1 give ranks 0.75 and 0.25; three equal ones give 0.33 each, so the ranks need
  // not add up to 1.
  for (size_t c = 0; c < crits.size(); ++c)
    doc["crits"]["c" + std::to_string(c + 1)] =
        Json{{"name", crits[c].first},
             {"rawrank", crits[c].second},
             {"rank", round2(static_cast<double>(crits[c].second) / sum)},
             {"context", ""}};
  doc["tasks"] = Json::object();
  std::vector<std::string> ids;
  for (size_t t = 0; t < tasks.size(); ++t) {
    ids.push_back("t" + std::to_string(t + 1));
    doc["tasks"][ids.back()] = Json{{"name", tasks[t]}};
  }
  // Ids are sorted as text, so with ten tasks "t10" stands before "t2" and their pair is "t10-t2".
  // An entry in decided must spell the pair that way to replace its null.
  std::sort(ids.begin(), ids.end());
  doc["comps"] = Json::object();
  for (size_t c = 0; c < crits.size(); ++c) {
    Json map = Json::object();
    for (size_t i = 0; i < ids.size(); ++i)
      for (size_t j = i + 1; j < ids.size(); ++j) map[ids[i] + "-" + ids[j]] = nullptr;
    for (const auto& [crit, compid, result] : decided)
      if (crit == c) map[compid] = result;
    doc["comps"]["c" + std::to_string(c + 1)] = map;
  }
  return doc.dump(2);
}

void ScreenFixture::start_new() {
  start_app();
  // Without a window manager the window would sit partly above the screen.
  interp->call({"wm", "geometry", ".", "+0+0"});
  menu_click({"File", "New"});
}

void ScreenFixture::start_with(const TestDoc& doc) {
  start_app();
  interp->call({"wm", "geometry", ".", "+0+0"});
  write_file("doc.json", doc.json());
  // The answer has to be waiting before the menu command asks for a file.
  queue_answer("doc.json");
  menu_click({"File", "Open..."});
}

AppFixture::Json ScreenFixture::node(const std::vector<std::string>& names) {
  const Json report = screen();
  const Json* found = find_path(report, names);
  if (!found) {
    ADD_FAILURE() << "no widget named " << names.back();
    return Json::object();
  }
  return *found;
}

bool ScreenFixture::exists(const std::vector<std::string>& names) {
  const Json report = screen();
  return find_path(report, names) != nullptr;
}

std::string ScreenFixture::value(const std::vector<std::string>& names) {
  return node(names).value("value", std::string("<none>"));
}

std::string ScreenFixture::value_now(const std::vector<std::string>& names) {
  const Json report = agent().get_screen().value_or(Json::object());
  const Json* found = find_path(report, names);
  if (!found) {
    ADD_FAILURE() << "no widget named " << names.back();
    return "<none>";
  }
  return found->value("value", std::string("<none>"));
}

std::string ScreenFixture::state(const std::vector<std::string>& names) {
  return node(names).value("state", std::string("<none>"));
}

int ScreenFixture::top(const std::vector<std::string>& names) {
  return node(names).value("coordinates", Json::object()).value("y1", -1);
}

AppFixture::Json ScreenFixture::centre_command(const std::vector<std::string>& names) {
  const Json c = node(names).value("coordinates", Json::object());
  Json cmd = Json::object();
  cmd["x"] = (c.value("x1", 0) + c.value("x2", 0)) / 2;
  cmd["y"] = (c.value("y1", 0) + c.value("y2", 0)) / 2;
  return cmd;
}

// Tk answers with the topmost window at that point, so a widget covered at its centre yields the
// path of what covers it, and a point outside the program's windows yields "".
std::string ScreenFixture::path_of(const std::vector<std::string>& names) {
  const Json cmd = centre_command(names);
  return interp->call({"winfo", "containing", std::to_string(cmd["x"].get<int>()),
                       std::to_string(cmd["y"].get<int>())});
}

std::string ScreenFixture::option(const std::vector<std::string>& names,
                                  const std::string& option) {
  const std::string path = path_of(names);
  if (path.empty()) {
    ADD_FAILURE() << "widget " << names.back() << " is not on the screen";
    return "";
  }
  return interp->call({path, "cget", option});
}

void ScreenFixture::click(const std::vector<std::string>& names) {
  Json cmd = centre_command(names);
  cmd["cmd"] = "click_left";
  EXPECT_TRUE(agent().click_left(cmd).has_value()) << "click on " << names.back() << " failed";
  // Lets Tk handle what the click set off, so that the next read sees its effect.
  interp->update();
}

void ScreenFixture::type(const std::vector<std::string>& names, const std::string& text) {
  Json cmd = centre_command(names);
  cmd["cmd"] = "set_text";
  cmd["msg"] = text;
  EXPECT_TRUE(agent().set_text(cmd).has_value()) << "typing into " << names.back() << " failed";
  interp->update();
}

std::vector<std::vector<std::string>> ScreenFixture::rows_of(
    const std::vector<std::string>& table) {
  const Json frame = node(table);
  // Cells share a row only when their y1 is equal, and the map yields rows from top to bottom.
  // Cells at x 200, y 40, at x 10, y 40 and at x 10, y 70 become a row of two, the left one first,
  // and a row of one.
  std::map<int, std::vector<std::pair<int, std::string>>> by_top;
  for (const auto& child : frame.value("children", Json::array())) {
    const Json c = child.value("coordinates", Json::object());
    by_top[c.value("y1", 0)].emplace_back(c.value("x1", 0), child.value("value", std::string()));
  }
  std::vector<std::vector<std::string>> rows;
  for (auto& [y, cells] : by_top) {
    std::sort(cells.begin(), cells.end());
    rows.emplace_back();
    for (auto& cell : cells) rows.back().push_back(cell.second);
  }
  return rows;
}

}  // namespace ordinex::testing
