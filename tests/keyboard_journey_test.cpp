// Comparing by keyboard only: a criterion answered with the keys on the pairs the guide
// asks, the question panel following the current pair, the progress and the circular
// triads following every answer, implied pairs filled within the answer's undo step, a
// re-checked pair answered against the others, a triad shown, undo and redo with
// Control-Z / Control-Y / Control-Shift-Z, Escape back to the main screen, and the saved
// document holding exactly the answers given.
#include <fstream>

#include "support/e2e_test.h"

namespace ordinex::e2e {
namespace {

class KeyboardJourney : public E2eTest {
 protected:
  NamePath control(const std::string& name) {
    return {"root", "compare", "compare-subframe", "compare-controls", name};
  }
  void key(const std::string& keysym, const std::vector<std::string>& modifiers = {}) {
    gantrel::AckNak answer = harness.key(keysym, modifiers);
    ASSERT_FALSE(answer.failed()) << answer.to_json().dump();
  }
  NamePath ask(const std::string& name) { return {"root", "compare", "compare-ask", name}; }
  // The two names the question panel shows.
  std::string panel() {
    return text(ask("compare-ask-left")) + " / " + text(ask("compare-ask-right"));
  }
  // Progress and triad lines together, as one text to compare.
  std::string lines() {
    return text(control("compare-progress")) + " / " + text(control("compare-triads"));
  }
};

TEST_F(KeyboardJourney, CriterionAnsweredFilledUndoneAndSavedByKeys) {
  // Four tasks, one criterion, every pair undecided. The screen lists the pairs by left
  // name, then right name, highest first: C-D, B-D, B-C, A-D, A-C, A-B.
  std::ofstream(work_dir() / "doc.json", std::ios::binary) << R"({
  "next_task_id": 5, "next_crit_id": 2,
  "crits": {"c1": {"name": "Cost", "rawrank": 1, "rank": 1.0, "context": ""}},
  "tasks": {"t1": {"name": "A"}, "t2": {"name": "B"}, "t3": {"name": "C"}, "t4": {"name": "D"}},
  "comps": {"c1": {"t1-t2": null, "t1-t3": null, "t1-t4": null, "t2-t3": null, "t2-t4": null,
                   "t3-t4": null}}
})";
  queue_answer("doc.json", true);
  ASSERT_FALSE(menu({"File", "Open..."}).failed());
  click(task_table_path("task-crit-0"));
  EXPECT_EQ(lines(), "0 of 6 pairs decided / 0 circular triads");
  EXPECT_EQ(text(control("compare-zeta")), "Kendall's zeta: 1.000");
  EXPECT_EQ(panel(), "A / B");  // the guide places B against A first

  key("Left");  // A over B; the guide asks B-C
  EXPECT_EQ(panel(), "B / C");
  key("2");  // C over B; then A-C
  EXPECT_EQ(panel(), "A / C");
  key("Down");  // A-B, decided: the panel follows the keys
  EXPECT_EQ(panel(), "A / B");
  key("Up");
  key("Right");  // C over A: C > A > B; then A-D
  EXPECT_EQ(lines(), "3 of 6 pairs decided / 0 circular triads");
  EXPECT_EQ(panel(), "A / D");

  key("1");  // A over D, which fills C over D in the same step; then B-D
  EXPECT_EQ(lines(), "5 of 6 pairs decided / 0 circular triads");
  EXPECT_EQ(panel(), "B / D");
  key("z", {"Control"});  // the answer and its fill in one step; A-D is current again
  EXPECT_EQ(lines(), "3 of 6 pairs decided / 0 circular triads");
  EXPECT_EQ(panel(), "A / D");
  key("y", {"Control"});
  EXPECT_EQ(lines(), "5 of 6 pairs decided / 0 circular triads");
  key("1");  // the same answer again changes nothing; on to the question, B-D
  EXPECT_EQ(panel(), "B / D");

  key("Right");  // D over B: every pair decided, nothing to check in four tasks
  EXPECT_EQ(lines(), "6 of 6 pairs decided / 0 circular triads");
  EXPECT_EQ(text(ask("compare-ask-count")), "Every pair is decided, and the answers agree");
  EXPECT_EQ(panel(), "B / D");
  key("Up");  // C-D, only implied: the keys still answer the pair they show
  EXPECT_EQ(panel(), "C / D");
  key("Right");  // D over C goes against C > A > D: the answer stands and is named
  EXPECT_EQ(text(ask("compare-ask-conflict")), "Your answer D over C goes against C > A > D");
  EXPECT_EQ(lines(), "6 of 6 pairs decided / 1 circular triad");
  // The likeliest slip of the cycle is asked again: not the newest answer.
  EXPECT_EQ(text(ask("compare-ask-question")),
            "You said A is better than D for Cost. Which is better?");
  EXPECT_EQ(panel(), "A / D");

  click(control("compare-show-triad"));
  EXPECT_EQ(text(ask("compare-ask-conflict")), "A > D > C > A");
  key("z", {"Control"});  // D over C taken back
  EXPECT_EQ(lines(), "6 of 6 pairs decided / 0 circular triads");
  EXPECT_EQ(text(ask("compare-ask-conflict")), "");
  EXPECT_EQ(panel(), "C / D");
  key("Z", {"Control", "Shift"});
  EXPECT_EQ(lines(), "6 of 6 pairs decided / 1 circular triad");
  key("z", {"Control"});

  key("Escape");
  EXPECT_EQ(text(main_path("curr_file")), "*doc.json");
  ASSERT_FALSE(menu({"File", "Save"}).failed());
  EXPECT_EQ(text(main_path("curr_file")), "doc.json");
  EXPECT_EQ(read_json("doc.json")["comps"]["c1"],
            Json::parse(R"({"t1-t2": 1, "t1-t3": 0, "t1-t4": 1,
      "t2-t3": 0, "t2-t4": 0, "t3-t4": 1})"));
}

}  // namespace
}  // namespace ordinex::e2e
