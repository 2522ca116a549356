// Finding nodes by name path and menu entries by label path in a screen report.
#include "gantrel/harness/report_search.h"

#include <gtest/gtest.h>

#include "canned_report.h"
#include "gantrel/harness/menu_paths.h"

namespace gantrel {
namespace {

using testing::canned_report;

// Content is a list of root nodes, here holding the canned report alone.
Json content() { return Json::array({canned_report()}); }

// Gives "name/class" of the node found, or "(none)". The class tells apart nodes that share a
// name, such as the several "<unknown>" ones.
std::string found_name(const NamePath& path) {
  Json c = content();
  // The pointer leads into c, so the strings are copied out before c goes out of scope.
  const Json* node = search_content(c, path);
  return node ? (*node)["name"].get<std::string>() + "/" + (*node)["class"].get<std::string>()
              : "(none)";
}

// A path is matched one level at a time from the root. When a matching node leads nowhere, the
// search has to go back and try its later siblings of the same name.
TEST(SearchContent, FindsNodesByNamePath) {
  struct Case {
    NamePath path;
    std::string expected;
  } cases[] = {
      {{"root"}, "root/Tk"},
      {{"root", "main"}, "main/Frame"},
      {{"root", "main", "curr_file"}, "curr_file/Label"},
      {{"main"}, "(none)"},                            // first name is not the root's
      {{"ROOT"}, "(none)"},                            // names compare exactly
      {{"root", "curr_file"}, "(none)"},               // one name per level, no skipping
      {{"root", "main", "curr_file", "x"}, "(none)"},  // deeper than the tree
      {{}, "(none)"},
      // the first "<unknown>" frame does not lead to "target": its later sibling does
      {{"root", "<unknown>", "target"}, "target/Button"},
      {{"root", "<unknown>", "other"}, "other/Label"},
      {{"root", "<unknown>"}, "<unknown>/Menu"},  // the first match in report order wins
  };
  for (const Case& c : cases) {
    std::string joined;
    // Builds the label for a failure message, such as "/root/main"; the empty path gives an empty
    // label.
    for (const auto& name : c.path) joined += "/" + name;
    EXPECT_EQ(found_name(c.path), c.expected) << "path " << joined;
  }
}

// Name and class alone would not show where the node sits, so this checks a coordinate of the
// target itself, which must not be that of the frame above it.
TEST(SearchContent, BacktrackingReturnsTheSecondSiblingItself) {
  Json c = content();
  const Json* node = search_content(c, {"root", "<unknown>", "target"});
  ASSERT_NE(node, nullptr);
  EXPECT_EQ((*node)["coordinates"]["y1"], 200);
}

TEST(SearchContent, SkipsMalformedNodesWithoutTrustingThem) {
  // Two entries match "root" before the search can succeed: the first has text for children and is
  // passed over, and the second holds the leaf. The entries ahead of them have no usable name.
  Json c = Json::array({42,
                        "root",
                        Json::object(),
                        {{"name", 7}},
                        {{"name", "root"}, {"children", "not a list"}},
                        {{"name", "root"}, {"children", Json::array({{{"name", "leaf"}}})}}});
  const Json* node = search_content(c, {"root", "leaf"});
  ASSERT_NE(node, nullptr);
  EXPECT_EQ((*node)["name"], "leaf");
  // Content that is text or null instead of a list gives nullptr.
  EXPECT_EQ(search_content(Json("text"), {"root"}), nullptr);
  EXPECT_EQ(search_content(Json(), {"root"}), nullptr);
}

TEST(MenuPaths, MatchesCascadesToChildrenInOrder) {
  MenuPaths table = MenuPaths::from_report(canned_report());
  // The entries of a cascade stand at the cascade's own place, so "a.json" comes ahead of the
  // plain "Recent..." command that follows it.
  std::vector<NamePath> expected = {{"File", "New"},       {"File", "Recent...", "a.json"},
                                    {"File", "Recent..."}, {"File", "Open..."},
                                    {"File", "Save"},      {"File", "Save As..."},
                                    {"File", "Exit"},      {"Other", "Criteria..."}};
  EXPECT_EQ(table.paths(), expected);
  const Json* save_as = table.find({"File", "Save As..."});
  ASSERT_NE(save_as, nullptr);
  EXPECT_EQ((*save_as)["wgt_hash"], 7);
  // The cascade itself is not an entry; the disabled plain command of that label is.
  EXPECT_EQ((*table.find({"File", "Recent..."}))["wgt_hash"], 4);
  // Only complete paths are found: neither a cascade on its own nor an entry named without its
  // cascade will do.
  EXPECT_EQ(table.find({"File"}), nullptr);
  EXPECT_EQ(table.find({"Save As..."}), nullptr);
}

// The menu bar is looked for only as the root's first child, so anything else there gives an empty
// table.
TEST(MenuPaths, EmptyWhenTheReportHasNoMenuBarFirst) {
  Json no_children = canned_report();
  no_children.erase("children");
  Json empty_children = canned_report();
  empty_children["children"] = Json::array();
  Json menu_not_first = canned_report();
  // The menu bar is still in the report, but in second place, where it is not picked up.
  std::swap(menu_not_first["children"][0], menu_not_first["children"][1]);
  for (const Json& report : {no_children, empty_children, menu_not_first, Json(), Json("x")})
    EXPECT_TRUE(MenuPaths::from_report(report).empty()) << report.dump().substr(0, 80);
}

TEST(MenuPaths, ACascadeWithoutItsSubmenuIsSkipped) {
  Json report = canned_report();
  // File keeps its submenu as first child, while the cascade Other no longer has a second child to
  // pair with and adds no paths.
  report["children"][0]["children"].erase(1);  // the Other menu is missing
  MenuPaths table = MenuPaths::from_report(report);
  EXPECT_NE(table.find({"File", "Save"}), nullptr);
  EXPECT_EQ(table.find({"Other", "Criteria..."}), nullptr);
}

TEST(MenuPaths, APathFoundTwiceKeepsItsPlaceAndTakesTheLaterEntry) {
  using testing::entry;
  using testing::menu;
  // One cascade whose submenu holds "Go" twice, with hashes 1 and 3, and "Stop" with hash 2 in
  // between.
  Json bar = menu(Json::array({entry(0, "cascade", "File", "normal", 0)}),
                  Json::array({menu(Json::array({entry(0, "command", "Go", "normal", 1),
                                                 entry(1, "command", "Stop", "normal", 2),
                                                 entry(2, "command", "Go", "disabled", 3)}))}));
  MenuPaths table = MenuPaths::from_report({{"name", "root"}, {"children", Json::array({bar})}});
  // The second "Go" adds no path and does not move behind "Stop"; it only replaces the entry, so
  // the hash found is 3 and no longer 1.
  EXPECT_EQ(table.paths(), (std::vector<NamePath>{{"File", "Go"}, {"File", "Stop"}}));
  EXPECT_EQ((*table.find({"File", "Go"}))["wgt_hash"], 3);
}

}  // namespace
}  // namespace gantrel
