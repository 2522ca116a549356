// Comparing by keyboard only: a criterion answered with the keys, the progress and the
// circular triads following every answer, a triad shown for reconsideration, implied
// pairs filled, undo and redo with Control-Z / Control-Y / Control-Shift-Z, Escape back to
// the main screen, and the saved document holding exactly the answers given.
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
  // Progress and triad lines together, as one text to compare.
  std::string lines() {
    return text(control("compare-progress")) + " / " + text(control("compare-triads"));
  }
  Json saved() {
    std::ifstream in(program.work_dir() / "doc.json", std::ios::binary);
    return Json::parse(in, nullptr, false);
  }
};

TEST_F(KeyboardJourney, CriterionAnsweredFilledUndoneAndSavedByKeys) {
  // Four tasks, one criterion, every pair undecided. The screen lists the pairs by left
  // name, then right name, highest first: C-D, B-D, B-C, A-D, A-C, A-B.
  std::ofstream(program.work_dir() / "doc.json", std::ios::binary) << R"({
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

  key("Left");  // C over D; on to B-D
  key("2");     // D over B; on to B-C
  key("Down");  // B-C skipped: A-D
  key("1");     // A over D; on to A-C
  EXPECT_EQ(lines(), "3 of 6 pairs decided / 0 circular triads");

  // C>D>B implies C over B, A>D>B implies A over B; A against C follows from nothing.
  click(control("compare-fill"));
  EXPECT_EQ(text(control("compare-fill-result")), "2 implied pairs filled");
  EXPECT_EQ(lines(), "5 of 6 pairs decided / 0 circular triads");
  key("z", {"Control"});  // the whole fill in one step
  EXPECT_EQ(lines(), "3 of 6 pairs decided / 0 circular triads");
  key("y", {"Control"});
  EXPECT_EQ(lines(), "5 of 6 pairs decided / 0 circular triads");
  key("z", {"Control"});
  EXPECT_EQ(lines(), "3 of 6 pairs decided / 0 circular triads");

  key("Up");
  key("Up");     // from A-C back to B-C
  key("Right");  // C over B; on to A-C
  key("Left");   // A over C; on to A-B
  key("Right");  // B over A: A>D>B>A and A>C>B>A are circular
  EXPECT_EQ(lines(), "6 of 6 pairs decided / 2 circular triads");
  EXPECT_EQ(text(control("compare-zeta")), "Kendall's zeta: 0.000");  // 2 of at most 2

  // The pair shown belongs to a triad: making it undecided breaks at least that triad.
  click(control("compare-show-triad"));
  key("space");
  EXPECT_EQ(text(control("compare-progress")), "5 of 6 pairs decided");
  EXPECT_NE(text(control("compare-triads")), "2 circular triads");
  key("z", {"Control"});
  EXPECT_EQ(lines(), "6 of 6 pairs decided / 2 circular triads");

  key("z", {"Control"});  // B over A taken back: no triad left
  EXPECT_EQ(lines(), "5 of 6 pairs decided / 0 circular triads");
  click(control("compare-fill"));  // A>C>D>B gives A over B
  EXPECT_EQ(text(control("compare-fill-result")), "1 implied pairs filled");
  key("z", {"Control"});
  EXPECT_EQ(lines(), "5 of 6 pairs decided / 0 circular triads");
  key("Z", {"Control", "Shift"});
  EXPECT_EQ(lines(), "6 of 6 pairs decided / 0 circular triads");

  key("Escape");
  EXPECT_EQ(text(main_path("curr_file")), "*doc.json");
  ASSERT_FALSE(menu({"File", "Save"}).failed());
  EXPECT_EQ(text(main_path("curr_file")), "doc.json");
  EXPECT_EQ(saved()["comps"]["c1"], Json::parse(R"({"t1-t2": 1, "t1-t3": 1, "t1-t4": 1,
      "t2-t3": 0, "t2-t4": 0, "t3-t4": 1})"));
}

}  // namespace
}  // namespace ordinex::e2e
