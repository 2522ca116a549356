// Slips caught where they are: twelve tasks, ten of them already decided in the document as
// a hidden order says, two new ones (truly the best and truly the worst). The person
// answers every question from the question panel by the hidden order, except the first
// question about each new task, where they slip. Each slip is caught by a check ("Check:
// which is better for Cost?"), the conflict line names the answer it is about, the slip is
// asked again ("You said {A} is better than {B} for Cost. Which is better?") before any
// new pair and answered truthfully. At the end the panel reads "Every pair is decided, and
// the answers agree" and every saved pair is as the hidden order says.
#include <fstream>
#include <map>
#include <regex>

#include "support/e2e_test.h"

namespace ordinex::e2e {
namespace {

class SlipsJourney : public E2eTest {
 protected:
  void SetUp() override {
    // Hidden order: Zurich (t11) first, then Oslo, Porto, ... Tartu (t1..t10), Cork (t12)
    // last; the pairs among t1..t10 are decided in the document.
    Json doc = undecided_document(names, {{"Cost", 1}});
    for (std::size_t i = 0; i < names.size(); ++i)
      rank[names[i]] = i == 10 ? 0 : i == 11 ? 11 : static_cast<int>(i) + 1;
    for (auto& [compid, result] : doc["comps"]["c1"].items()) {
      const auto dash = compid.find('-');
      const int left = std::stoi(compid.substr(1, dash - 1)),
                right = std::stoi(compid.substr(dash + 2));
      if (left <= 10 && right <= 10)
        result = rank[names[left - 1]] < rank[names[right - 1]] ? 1 : 0;
    }
    std::ofstream(work_dir() / "doc.json", std::ios::binary) << doc.dump(2);
    E2eTest::SetUp();
  }

  const std::vector<std::string> names{"Oslo",  "Porto", "Lisbon", "Riga",  "Bern",   "Turin",
                                       "Ghent", "Lyon",  "Malmo",  "Tartu", "Zurich", "Cork"};
  std::map<std::string, int> rank;
};

TEST_F(SlipsJourney, TwoSlipsAreReAskedAndTheAnswersEndAgreeing) {
  queue_answer("doc.json", true);
  ASSERT_FALSE(menu({"File", "Open..."}).failed());
  click(task_table_path("task-crit-0"));

  const std::regex reask_form("You said (.+) is better than (.+) for Cost\\. Which is better\\?");
  const std::regex conflict_form("Your answer (.+) over (.+) goes against (.+)");
  std::map<std::string, bool> slipped;
  std::vector<std::string> reasked;
  int checks = 0, answers = 0;
  for (std::string count = text(ask_path("compare-ask-count")); count.rfind("At most ", 0) == 0;
       count = text(ask_path("compare-ask-count"))) {
    const std::string question = text(ask_path("compare-ask-question"));
    const std::string left = text(ask_path("compare-ask-left"));
    const std::string right = text(ask_path("compare-ask-right"));
    ASSERT_TRUE(rank.count(left) && rank.count(right)) << left << " / " << right;
    bool left_better = rank[left] < rank[right];
    std::smatch said;
    if (std::regex_match(question, said, reask_form)) {
      // The answer asked again is the slip, never a right answer.
      reasked.push_back(said[1].str() + " over " + said[2].str());
      EXPECT_GT(rank[said[1].str()], rank[said[2].str()]) << question;
    } else if (question == "Check: which is better for Cost?") {
      ++checks;
    } else {
      ASSERT_EQ(question, "Which is better for Cost?");
      const std::string newer = rank[left] == 0 || rank[left] == 11 ? left : right;
      if ((rank[newer] == 0 || rank[newer] == 11) && !slipped[newer]) {
        slipped[newer] = true;
        left_better = !left_better;
      }
    }
    click(ask_path(left_better ? "compare-ask-left" : "compare-ask-right"));
    const std::string conflict = text(ask_path("compare-ask-conflict"));
    std::smatch against;
    if (!conflict.empty()) {
      // Names the answer just given, both of its tasks.
      ASSERT_TRUE(std::regex_match(conflict, against, conflict_form)) << conflict;
      EXPECT_EQ(against[1].str(), left_better ? left : right);
      EXPECT_EQ(against[2].str(), left_better ? right : left);
    }
    ASSERT_LE(++answers, 40);
  }
  EXPECT_TRUE(slipped["Zurich"] && slipped["Cork"]);
  EXPECT_EQ(reasked.size(), 2U);
  EXPECT_GE(checks, 2);
  EXPECT_EQ(text(ask_path("compare-ask-count")), "Every pair is decided, and the answers agree");
  EXPECT_EQ(text({"root", "compare", "compare-subframe", "compare-controls", "compare-progress"}),
            "66 of 66 pairs decided");

  ASSERT_FALSE(menu({"File", "Save"}).failed());
  const Json stored = read_json("doc.json")["comps"]["c1"];
  ASSERT_EQ(stored.size(), 66U);
  expect_pairs_follow(stored, names, rank);
}

}  // namespace
}  // namespace ordinex::e2e
