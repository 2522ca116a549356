// Comparing from the question panel: a person with a hidden order of twelve tasks answers
// every question the program asks with the panel's buttons until the panel reads "Every
// pair is decided, and the answers agree". The number of answers stays within B(12) plus
// one check per chain of 3 tasks or more, 33 + 9 = 42 (answering every pair would take
// 66), the count shown never rises and is never below the answers still to come, and the
// saved comparisons agree with the hidden order pair by pair.
#include <fstream>
#include <map>
#include <random>
#include <regex>

#include "support/e2e_test.h"

namespace ordinex::e2e {
namespace {

using GuidedJourney = E2eTest;

TEST_F(GuidedJourney, PersonAnswersFromThePanelUntilEveryPairIsDecided) {
  const std::vector<std::string>& names = twelve_cities;
  std::ofstream(work_dir() / "doc.json", std::ios::binary)
      << undecided_document(names, {{"Cost", 1}}).dump(2);
  std::mt19937 random(2026);
  std::map<std::string, int> rank = hidden_order(names, random);

  queue_answer("doc.json", true);
  ASSERT_FALSE(menu({"File", "Open..."}).failed());
  click(task_table_path("task-crit-0"));
  EXPECT_EQ(text(ask_path("compare-ask-question")), "Which is better for Cost?");

  const std::regex count_form("At most ([0-9]+) questions? to go");
  std::vector<int> bounds;
  int answers = 0;
  for (std::string count = text(ask_path("compare-ask-count"));
       count != "Every pair is decided, and the answers agree";
       count = text(ask_path("compare-ask-count"))) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(count, match, count_form)) << count;
    bounds.push_back(std::stoi(match[1]));
    if (bounds.size() > 1) {
      EXPECT_LE(bounds.back(), bounds[bounds.size() - 2]);
    }
    const std::string left = text(ask_path("compare-ask-left"));
    const std::string right = text(ask_path("compare-ask-right"));
    ASSERT_TRUE(rank.count(left) && rank.count(right)) << left << " / " << right;
    click(ask_path(rank[left] < rank[right] ? "compare-ask-left" : "compare-ask-right"));
    ++answers;
    ASSERT_LE(answers, 66);
  }
  EXPECT_LE(answers, 42);
  for (std::size_t i = 0; i < bounds.size(); ++i)
    EXPECT_GE(bounds[i], static_cast<int>(bounds.size() - i)) << "before answer " << i;
  EXPECT_EQ(text({"root", "compare", "compare-subframe", "compare-controls", "compare-progress"}),
            "66 of 66 pairs decided");
  EXPECT_EQ(text(ask_path("compare-ask-skip")), "Not sure");

  ASSERT_FALSE(menu({"File", "Save"}).failed());
  const Json stored = read_json("doc.json")["comps"]["c1"];
  ASSERT_EQ(stored.size(), 66U);
  expect_pairs_follow(stored, names, rank);
}

}  // namespace
}  // namespace ordinex::e2e
