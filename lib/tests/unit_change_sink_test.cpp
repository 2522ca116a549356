// How the model reports its changes: once per operation, after the operation's data is
// complete, and never in a way that a throwing listener can leave half done.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "mvc_model/comparison_editor.h"
#include "support/model_fixture.h"

namespace ordinex::testing {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Everything a reader can see of the document: the maps, the next numbers, the mark and
// every score (read through the caches that the comparisons keep).
Json snapshot(const Model& model) {
  Json state;
  state["next"] = {model.next_crit_id(), model.next_task_id()};
  state["mark"] = model.needs_save();
  state["crits"] = model.crits.data();
  state["tasks"] = model.tasks.data();
  state["comps"] = model.comps.data();
  Json scores = Json::object();
  for (const std::string& taskid : model.tasks.ids()) {
    Json task = {model.tasks.rank_overall(taskid)};
    for (const std::string& critid : model.crits.ids())
      task.push_back(model.tasks.rank_for(critid, taskid));
    scores[taskid] = task;
  }
  state["scores"] = scores;
  return state;
}

class ModelChangeReportsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    make_document({"cost", "speed"}, {"a", "b", "c"});
    model().comps.compare("c1", "t1", "t2", 1);
    mark_saved();
    listener().events.clear();
    listener().on_change = [this] { seen.push_back(snapshot(model())); };
  }

  std::vector<Json> seen;  // what the listener read in each report
};

// Each operation reports exactly one change; the listener, reading the model while it is
// told, already sees the state the operation ends with. An operation whose result is
// exactly what the file holds (the weights calculated again) is told as back to saved.
TEST_F(ModelChangeReportsTest, OneReportPerOperationAfterItsData) {
  struct Case {
    const char* label;
    std::function<void(Model&)> run;
    bool same_content = false;  // a change whose result equals what was there
    bool as_saved = false;      // ... and what the file holds
  };
  const std::vector<Case> cases = {
      {"crits.add", [](Model& m) { m.crits.add("size"); }},
      {"crits.remove", [](Model& m) { m.crits.remove("c1"); }},
      {"crits.update", [](Model& m) { m.crits.update("c1", "price"); }},
      {"crits.set_rawrank text", [](Model& m) { m.crits.set_rawrank("c2", "4"); }},
      {"crits.set_rawrank number", [](Model& m) { m.crits.set_rawrank("c1", 5); }},
      {"crits.set_context", [](Model& m) { m.crits.set_context("c1", "per year"); }},
      {"crits.calc_ranks", [](Model& m) { m.crits.calc_ranks(); }, true, true},
      {"tasks.add", [](Model& m) { m.tasks.add("d"); }},
      {"tasks.remove", [](Model& m) { m.tasks.remove("t1"); }},
      {"tasks.update", [](Model& m) { m.tasks.update("t2", "bee"); }},
      {"comps.compare", [](Model& m) { m.comps.compare("c2", "t3", "t1", 0); }},
      {"comps.set_results",
       [](Model& m) {
         m.comps.set_results("c1", {{"t1-t2", 0}, {"t2-t3", 1}});
       }},
      {"inc_crit_id", [](Model& m) { m.inc_crit_id(); }},
      {"inc_task_id", [](Model& m) { m.inc_task_id(); }},
      {"load_new", [](Model& m) { m.load_new("untitled.json"); }},
      {"editor answer with fill",
       [](Model& m) {
         ComparisonEditor editor(m);
         editor.answer_and_fill("c1", "t2", "t3", 1);
       }},
      {"editor undo",
       [this](Model& m) {
         ComparisonEditor editor(m);
         editor.answer("c2", "t1", "t3", 1);
         mark_saved();
         listener().events.clear();
         seen.clear();
         editor.undo("c2");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    make_document({"cost", "speed"}, {"a", "b", "c"});
    model().comps.compare("c1", "t1", "t2", 1);
    mark_saved();
    listener().events.clear();
    seen.clear();
    const Json before = snapshot(model());
    c.run(model());
    if (c.as_saved) {
      EXPECT_THAT(listener().events, ElementsAre("saved:false"));
      EXPECT_TRUE(seen.empty());
      EXPECT_FALSE(model().needs_save());
      EXPECT_EQ(before, snapshot(model()));
      continue;
    }
    EXPECT_THAT(listener().events, ElementsAre("changed:true"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], snapshot(model())) << "the listener saw the finished state";
    EXPECT_TRUE(model().needs_save());
    Json content_before = before, content_after = seen[0];
    content_before.erase("mark");
    content_after.erase("mark");
    if (!c.same_content) {
      EXPECT_NE(content_before, content_after);
    }
  }
}

// Operations that change nothing report nothing and leave the mark alone.
TEST_F(ModelChangeReportsTest, NothingChangedNothingReported) {
  model().comps.set_results("c1", {});
  ComparisonEditor editor(model());
  EXPECT_FALSE(editor.answer("c1", "t1", "t2", 1));  // already so
  EXPECT_EQ(editor.fill_implied("c2"), 0);
  EXPECT_THAT(listener().events, IsEmpty());
  EXPECT_FALSE(model().needs_save());
}

// A loaded document that needs several repairs (next numbers, duplicate names, missing
// and extra comparison maps and pairs) is repaired in one operation with one report; a
// sound one is reported not at all.
TEST_F(ModelChangeReportsTest, RepairAfterLoadingIsOneChange) {
  listener().on_change = nullptr;
  ASSERT_TRUE(load_text(R"({"next_task_id": 1, "next_crit_id": 1,
      "crits": {"c1": {"name": "x", "rawrank": 1, "rank": 1.0, "context": ""}},
      "tasks": {"t1": {"name": "a"}, "t2": {"name": "a"}},
      "comps": {"c9": {}}})"));
  EXPECT_THAT(listener().events, ElementsAre("changed:true"));
  EXPECT_EQ(model().tasks.names(), (std::vector<std::string>{"a", "a*"}));
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t2":null})");
  EXPECT_EQ(warnings().size(), 7u);

  ASSERT_TRUE(model().save_data(path_of("repaired.json")));
  listener().events.clear();
  ASSERT_TRUE(load_text(read_file(path_of("repaired.json"))));
  EXPECT_THAT(listener().events, IsEmpty());
  EXPECT_FALSE(model().needs_save());
}

// A listener that throws does so after the operation is complete: the model is whole
// (the new criterion has its comparison map and the weights add up) and keeps working,
// reporting the next operation once again.
TEST_F(ModelChangeReportsTest, AThrowingListenerFindsTheModelConsistent) {
  listener().on_change = [] { throw std::runtime_error("listener failed"); };
  EXPECT_THROW(model().crits.add("size"), std::runtime_error);
  EXPECT_TRUE(model().needs_save());
  EXPECT_EQ(model().crits.ids(), (std::vector<std::string>{"c1", "c2", "c3"}));
  EXPECT_EQ(model().comps.comps_for_crit("c3").dump(),
            R"({"t1-t2":null,"t1-t3":null,"t2-t3":null})");
  EXPECT_DOUBLE_EQ(model().crits.rank("c3"), 0.33);
  EXPECT_EQ(model().next_crit_id(), 4);

  EXPECT_THROW(model().tasks.remove("t2"), std::runtime_error);
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t3":null})");

  listener().on_change = nullptr;
  listener().events.clear();
  model().tasks.add("e");
  EXPECT_THAT(listener().events, ElementsAre("changed:true"));
}

// An operation that ends in an abort (a test turns it into an exception), before or in
// the middle of its changes, reports nothing, and the operations after it report as before.
TEST_F(ModelChangeReportsTest, AnAbortedOperationReportsNothing) {
  EXPECT_EQ(abort_message([&] {
              model().comps.set_results("c1", {{"t1-t2", 0}, {"t9-t8", 1}});
            }),
            "set_results: compid \"t9-t8\" not found in crit:\"c1\"");
  EXPECT_EQ(abort_message([&] { model().crits.update("c1", "speed"); }),
            "update(): critid c1, name already exists: \"speed\"");
  // Loaded without the repair, the next number names a criterion in use: add aborts
  // after it has taken the number, inside its operation.
  const std::string path = path_of("unrepaired.json");
  write_file(path, R"({"next_task_id": 1, "next_crit_id": 1, "tasks": {}, "comps": {"c1": {}},
      "crits": {"c1": {"name": "x", "rawrank": 1, "rank": 1.0, "context": ""}}})");
  ASSERT_TRUE(model().load_data(path));
  EXPECT_EQ(abort_message([&] { model().crits.add("y"); }), "add(): critid already exists: c1");
  EXPECT_THAT(listener().events, IsEmpty());
  EXPECT_FALSE(model().needs_save());
  model().crits.set_context("c1", "km/h");
  EXPECT_THAT(listener().events, ElementsAre("changed:true"));
}

}  // namespace
}  // namespace ordinex::testing
