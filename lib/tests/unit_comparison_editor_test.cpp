#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mvc_model/circular_triads.h"
#include "mvc_model/comparison_editor.h"
#include "support/model_fixture.h"

namespace ordinex::testing {
namespace {

// Tasks a, b, c, d are t1 to t4; their pairs in map order: t1-t2, t1-t3, t1-t4, t2-t3,
// t2-t4, t3-t4.
class ComparisonEditorTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    make_document({"cost", "speed"}, {"a", "b", "c", "d"});
    editor = std::make_unique<ComparisonEditor>(model());
  }
  std::string map(const std::string& critid = "c1") {
    return model().comps.comps_for_crit(critid).dump();
  }
  std::unique_ptr<ComparisonEditor> editor;
};

TEST_F(ComparisonEditorTest, AnswerStoresFromTheLeftTaskAndReportsAChange) {
  EXPECT_TRUE(editor->answer("c1", "t2", "t1", 1));
  EXPECT_TRUE(model().needs_save());
  EXPECT_EQ(model().comps.result_of("c1", "t1-t2"), 0);
  mark_saved();
  // The same result again changes nothing and records no step.
  EXPECT_FALSE(editor->answer("c1", "t1", "t2", 0));
  EXPECT_FALSE(model().needs_save());
  EXPECT_TRUE(editor->undo("c1"));
  EXPECT_FALSE(editor->can_undo("c1"));
  EXPECT_EQ(map(),
            R"({"t1-t2":null,"t1-t3":null,"t1-t4":null,"t2-t3":null,"t2-t4":null,"t3-t4":null})");
}

TEST_F(ComparisonEditorTest, AnswersFollowEveryChangeOfTheModelWhoeverMakesIt) {
  EXPECT_FALSE(editor->answers("c1").decided(0, 1));
  model().comps.compare("c1", "t1", "t2", 1);  // past the editor
  EXPECT_TRUE(editor->answers("c1").better(0, 1));
  model().comps.set_results("c1", {{"t1-t2", 0}});
  EXPECT_TRUE(editor->answers("c1").better(1, 0));
  EXPECT_FALSE(editor->answers("c2").decided(0, 1));  // another criterion
  model().tasks.add("e");
  EXPECT_EQ(editor->answers("c1").size(), 5U);
  EXPECT_TRUE(editor->answers("c1").better(1, 0));
}

// Below two tasks a task added or removed changes no pair; the answers follow it all the same.
TEST_F(ComparisonEditorTest, AnswersFollowTheTasksWhileThereAreTooFewForAPair) {
  for (const char* taskid : {"t2", "t3", "t4"}) model().tasks.remove(taskid);
  EXPECT_EQ(editor->answers("c1").size(), 1U);
  model().tasks.remove("t1");
  EXPECT_EQ(editor->answers("c1").size(), 0U);
  const std::string added = model().tasks.add("e").first;
  ASSERT_EQ(editor->answers("c1").size(), 1U);
  EXPECT_EQ(editor->answers("c1").taskid(0), added);
}

struct Action {
  const char* what;
  std::function<bool(ComparisonEditor&)> run;
  bool done;
  const char* map;
  bool can_undo;
  bool can_redo;
};

TEST_F(ComparisonEditorTest, UndoRedoSequence) {
  const Action actions[] = {
      {"undo with no history", [](auto& e) { return e.undo("c1"); }, false,
       R"({"t1-t2":null,"t1-t3":null,"t1-t4":null,"t2-t3":null,"t2-t4":null,"t3-t4":null})", false,
       false},
      {"a better than b", [](auto& e) { return e.answer("c1", "t1", "t2", 1); }, true,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":null,"t2-t3":null,"t2-t4":null,"t3-t4":null})", true,
       false},
      {"c better than b", [](auto& e) { return e.answer("c1", "t3", "t2", 1); }, true,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":null,"t2-t3":0,"t2-t4":null,"t3-t4":null})", true, false},
      {"a over b changed to b over a", [](auto& e) { return e.answer("c1", "t1", "t2", 0); }, true,
       R"({"t1-t2":0,"t1-t3":null,"t1-t4":null,"t2-t3":0,"t2-t4":null,"t3-t4":null})", true, false},
      {"undo the change", [](auto& e) { return e.undo("c1"); }, true,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":null,"t2-t3":0,"t2-t4":null,"t3-t4":null})", true, true},
      {"undo again", [](auto& e) { return e.undo("c1"); }, true,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":null,"t2-t3":null,"t2-t4":null,"t3-t4":null})", true,
       true},
      {"redo", [](auto& e) { return e.redo("c1"); }, true,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":null,"t2-t3":0,"t2-t4":null,"t3-t4":null})", true, true},
      {"b better than d: a new step drops the redo",
       [](auto& e) { return e.answer("c1", "t2", "t4", 1); }, true,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":null,"t2-t3":0,"t2-t4":1,"t3-t4":null})", true, false},
      {"redo with nothing undone", [](auto& e) { return e.redo("c1"); }, false,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":null,"t2-t3":0,"t2-t4":1,"t3-t4":null})", true, false},
      {"fill: c > b > d and a > b > d", [](auto& e) { return e.fill_implied("c1") == 2; }, true,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":1,"t2-t3":0,"t2-t4":1,"t3-t4":1})", true, false},
      {"undo takes the whole fill back", [](auto& e) { return e.undo("c1"); }, true,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":null,"t2-t3":0,"t2-t4":1,"t3-t4":null})", true, true},
      {"redo fills again", [](auto& e) { return e.redo("c1"); }, true,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":1,"t2-t3":0,"t2-t4":1,"t3-t4":1})", true, false},
      {"undecided again", [](auto& e) { return e.answer("c1", "t4", "t2", std::nullopt); }, true,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":1,"t2-t3":0,"t2-t4":null,"t3-t4":1})", true, false},
      {"undo back to decided", [](auto& e) { return e.undo("c1"); }, true,
       R"({"t1-t2":1,"t1-t3":null,"t1-t4":1,"t2-t3":0,"t2-t4":1,"t3-t4":1})", true, true},
  };
  for (const Action& action : actions) {
    mark_saved();
    EXPECT_EQ(action.run(*editor), action.done) << action.what;
    // Each step, undo and redo is a change like any other; a refused one is none.
    EXPECT_EQ(model().needs_save(), action.done) << action.what;
    EXPECT_EQ(map(), action.map) << action.what;
    EXPECT_EQ(editor->can_undo("c1"), action.can_undo) << action.what;
    EXPECT_EQ(editor->can_redo("c1"), action.can_redo) << action.what;
  }
  // Nothing of this touched the other criterion.
  EXPECT_EQ(map("c2"),
            R"({"t1-t2":null,"t1-t3":null,"t1-t4":null,"t2-t3":null,"t2-t4":null,"t3-t4":null})");
}

TEST_F(ComparisonEditorTest, EachCriterionHasItsOwnHistory) {
  editor->answer("c1", "t1", "t2", 1);
  editor->answer("c2", "t1", "t3", 1);
  EXPECT_TRUE(editor->undo("c1"));
  EXPECT_FALSE(editor->undo("c1"));
  EXPECT_EQ(model().comps.result_of("c2", "t1-t3"), 1);
  EXPECT_TRUE(editor->undo("c2"));
  EXPECT_EQ(model().comps.result_of("c2", "t1-t3"), std::nullopt);
}

TEST_F(ComparisonEditorTest, HistoryIsForgottenWhenThePairsChangeShape) {
  editor->answer("c1", "t1", "t2", 1);
  model().tasks.add("e");
  EXPECT_FALSE(editor->can_undo("c1"));
  EXPECT_FALSE(editor->undo("c1"));
  EXPECT_EQ(model().comps.result_of("c1", "t1-t2"), 1);

  editor->answer("c1", "t1", "t3", 1);
  model().tasks.remove("t3");  // the step's pair is gone: undo must not reach for it
  EXPECT_FALSE(editor->undo("c1"));

  // Another document with the same identifiers: the old steps must not apply to it.
  editor->answer("c1", "t1", "t2", 0);
  make_document({"cost"}, {"x", "y"});
  EXPECT_FALSE(editor->undo("c1"));
  EXPECT_EQ(model().comps.result_of("c1", "t1-t2"), std::nullopt);
}

TEST_F(ComparisonEditorTest, FillOfACycleFillsNothingAndRecordsNothing) {
  editor->answer("c1", "t1", "t2", 1);
  editor->answer("c1", "t2", "t3", 1);
  editor->answer("c1", "t3", "t1", 1);
  mark_saved();
  EXPECT_EQ(editor->fill_implied("c1"), 0);
  EXPECT_FALSE(model().needs_save());
  EXPECT_TRUE(editor->undo("c1"));  // the last answer, not an empty fill
  EXPECT_EQ(model().comps.result_of("c1", "t1-t3"), std::nullopt);
}

TEST_F(ComparisonEditorTest, ProgressConsistencyAndATriadPair) {
  EXPECT_EQ(editor->progress("c1").decided, 0);
  EXPECT_EQ(editor->progress("c1").total, 6);
  const CompareConsistency none = editor->consistency("c1");
  EXPECT_EQ(none.tasks, 4U);
  EXPECT_EQ(none.triads, 0);
  EXPECT_EQ(none.max_triads, 2);
  EXPECT_DOUBLE_EQ(none.zeta, 1.0);
  EXPECT_FALSE(editor->triad_pair("c1").has_value());

  editor->answer("c1", "t1", "t2", 1);  // a > b > c > a
  editor->answer("c1", "t2", "t3", 1);
  editor->answer("c1", "t1", "t3", 0);
  EXPECT_EQ(editor->progress("c1").decided, 3);
  const CompareConsistency one = editor->consistency("c1");
  EXPECT_EQ(one.triads, 1);
  EXPECT_DOUBLE_EQ(one.zeta, 0.5);
  const auto pair = editor->triad_pair("c1");
  ASSERT_TRUE(pair.has_value());
  EXPECT_EQ(pair->compid, "t1-t2");
  EXPECT_EQ(pair->taskids, (std::array<std::string, 3>{"t1", "t2", "t3"}));
  const auto next = editor->triad_pair("c1", pair->next);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->compid, "t2-t3");
  // Past the last task on a triad the search wraps around to the first.
  EXPECT_EQ(editor->triad_pair("c1", 3)->compid, "t1-t2");
}

TEST_F(ComparisonEditorTest, TasksNumberedPastNineStillMatchTheirPairs) {
  std::vector<std::string> names;
  for (int i = 5; i <= 12; ++i) names.push_back("n" + std::to_string(i));
  for (const auto& name : names) model().tasks.add(name);
  // t10 > t9 > t2: the fill must store t10 over t2 under "t10-t2" as 1.
  editor->answer("c1", "t10", "t9", 1);
  editor->answer("c1", "t9", "t2", 1);
  EXPECT_EQ(model().comps.result_of("c1", "t10-t9"), 1);
  EXPECT_EQ(model().comps.result_of("c1", "t2-t9"), 0);
  EXPECT_EQ(editor->fill_implied("c1"), 1);
  EXPECT_EQ(model().comps.result_of("c1", "t10-t2"), 1);
  EXPECT_EQ(model().comps.rank_count("c1", "t10"), 2);
}

// The editor keeps the answers it read and the count of circular triads, and brings both
// up to date with what it stores itself: after every kind of step, its own and others',
// small and large, they are what reading the model afresh gives.
TEST_F(ComparisonEditorTest, KeptAnswersAndTriadsFollowEveryStepAsAFreshReadingWould) {
  std::vector<std::string> names;
  for (int i = 0; i < 14; ++i) names.push_back("n" + std::to_string(i));
  make_document({"cost", "speed"}, names);
  Model& model = this->model();
  this->editor = std::make_unique<ComparisonEditor>(model);
  ComparisonEditor& editor = *this->editor;
  auto id = [](int i) { return "t" + std::to_string(i + 1); };
  auto check = [&](const std::string& what) {
    const CriterionAnswers fresh =
        CriterionAnswers::from_map(model.tasks.ids(), model.comps.comps_for_crit("c1"));
    const CriterionAnswers kept = editor.answers("c1");
    for (std::size_t a = 0; a < fresh.size(); ++a)
      for (std::size_t b = 0; b < fresh.size(); ++b)
        ASSERT_EQ(kept.better(a, b), fresh.better(a, b)) << what << ": " << a << " " << b;
    EXPECT_EQ(editor.consistency("c1").triads, CircularTriads::count(fresh)) << what;
  };
  check("read first");
  // A chain of 13 answers, then a fill of the 78 pairs it implies (a large step).
  for (int i = 0; i + 1 < 14; ++i) editor.answer("c1", id(i), id(i + 1), 1);
  check("chain");
  ASSERT_EQ(editor.fill_implied("c1"), 78);
  check("large fill");
  EXPECT_TRUE(editor.undo("c1"));
  check("large fill undone");
  std::mt19937 random(7);
  std::uniform_int_distribution<int> task(0, 13), what(0, 9);
  for (int step = 0; step < 300; ++step) {
    const int a = task(random), b = (a + 1 + task(random) % 13) % 14;
    const int kind = what(random);
    if (kind < 4) {
      editor.answer_and_fill("c1", id(a), id(b), kind % 2);
    } else if (kind < 5) {
      editor.answer_and_fill("c1", id(a), id(b), std::nullopt);
    } else if (kind < 6) {
      editor.undo("c1");
    } else if (kind < 7) {
      editor.redo("c1");
    } else if (kind < 8) {
      model.comps.compare("c1", id(a), id(b), kind % 2);  // past the editor
    } else if (kind < 9) {
      editor.answer("c2", id(a), id(b), 1);  // another criterion
    } else {
      editor.fill_implied("c1");
    }
    check("step " + std::to_string(step));
    if (HasFatalFailure()) break;
  }
}

TEST_F(ComparisonEditorTest, StoredSinceTellsItsOwnLastStepOnlyWhileNothingElseChanged) {
  const uint64_t before = model().comps.results_version();
  editor->answer_and_fill("c1", "t1", "t2", 1);
  const uint64_t first = model().comps.results_version();
  using Stored = std::vector<ComparisonEditor::StoredResult>;
  EXPECT_EQ(editor->stored_since("c1", before), (Stored{{"t1-t2", 1}}));
  EXPECT_EQ(editor->stored_since("c2", before), std::nullopt);  // not that criterion's
  // B over C, which fills A over C: both, as the map stores them.
  editor->answer_and_fill("c1", "t2", "t3", 1);
  EXPECT_EQ(editor->stored_since("c1", first), (Stored{{"t2-t3", 1}, {"t1-t3", 1}}));
  EXPECT_EQ(editor->stored_since("c1", before), std::nullopt);  // two steps since
  const uint64_t second = model().comps.results_version();
  EXPECT_EQ(editor->undo_step("c1"), "t2-t3");
  EXPECT_EQ(editor->stored_since("c1", second),
            (Stored{{"t2-t3", std::nullopt}, {"t1-t3", std::nullopt}}));
  const uint64_t undone = model().comps.results_version();
  model().comps.compare("c1", "t3", "t4", 1);  // past the editor: read everything again
  EXPECT_EQ(editor->stored_since("c1", undone), std::nullopt);
}

}  // namespace
}  // namespace ordinex::testing
