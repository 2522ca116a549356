// Finding the best from the question panel: a person with hidden orders of twelve tasks
// under three criteria answers every question of "Find the best" with the panel's buttons
// until the status line names the best. The named task is the true weighted best and the
// top row of the task table on screen. The same person then orders a fresh copy of the
// document completely with "Rank all" (the guided comparing of each criterion in turn);
// finding the best took fewer answers, and both counts are printed.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <regex>

#include "support/e2e_test.h"

namespace ordinex::e2e {
namespace {

const std::vector<std::string>& names = E2eTest::twelve_cities;
const std::vector<std::string> crit_names{"Cost", "Quality", "Looks"};
const std::vector<int> raw_ranks{3, 2, 1};

Json document() {
  std::vector<std::pair<std::string, int>> crits;
  for (std::size_t c = 0; c < crit_names.size(); ++c)
    crits.emplace_back(crit_names[c], raw_ranks[c]);
  return E2eTest::undecided_document(names, crits);
}

class BestJourney : public E2eTest {
 protected:
  bool start_in_set_up() const override { return false; }
  void SetUp() override {
    E2eTest::SetUp();
    for (const char* file : {"doc.json", "full.json"})
      std::ofstream(work_dir() / file, std::ios::binary) << document().dump(2);
    std::mt19937 random(4242);
    for (const std::string& crit : crit_names) place[crit] = hidden_order(names, random);
    start_program();
  }

  // The true best by weighted wins (weights in proportion to the raw ranks), and how far
  // ahead of the second it is.
  std::pair<std::string, double> true_best() {
    std::vector<std::pair<double, std::string>> scores;
    for (const std::string& name : names) {
      double sum = 0;
      for (std::size_t c = 0; c < crit_names.size(); ++c)
        sum += raw_ranks[c] * (static_cast<int>(names.size()) - 1 - place[crit_names[c]][name]);
      scores.emplace_back(sum, name);
    }
    std::sort(scores.rbegin(), scores.rend());
    return {scores[0].second, scores[0].first - scores[1].first};
  }

  // Clicks the button of the better task of the pair shown for the criterion the question
  // names; false when the question is not of the expected form.
  bool answer(const std::string& question, const NamePath& left, const NamePath& right) {
    std::smatch match;
    if (!std::regex_match(question, match,
                          std::regex("(?:Which|Check: which) is better for (.*)\\?")))
      return false;
    const auto crit = place.find(match[1].str());
    if (crit == place.end()) return false;
    const std::string l = text(left), r = text(right);
    if (!crit->second.count(l) || !crit->second.count(r)) return false;
    click(crit->second[l] < crit->second[r] ? left : right);
    return true;
  }

  std::map<std::string, std::map<std::string, int>> place;  // criterion -> name -> 0 best
};

NamePath best_path(const std::string& name) { return {"root", "best", name}; }
NamePath best_control(const std::string& name) { return {"root", "best", "best-controls", name}; }

TEST_F(BestJourney, PersonFindsTheBestWithFewerAnswersThanOrderingEverything) {
  const auto [expected, lead] = true_best();
  ASSERT_GE(lead, 1.0);  // no tie under the rounding of the scores
  queue_answer("doc.json", true);
  ASSERT_FALSE(menu({"File", "Open..."}).failed());
  click(results_path("results-find-best"));
  EXPECT_EQ(text(best_path("best-ask-status")), "12 options can still be best");

  const std::regex settled("(.+) is best whatever the remaining ([0-9]+) answers?");
  int to_settle = 0;
  std::smatch match;
  std::string status = text(best_path("best-ask-status"));
  while (!std::regex_match(status, match, settled)) {
    ASSERT_TRUE(answer(text(best_path("best-ask-question")), best_path("best-ask-left"),
                       best_path("best-ask-right")))
        << text(best_path("best-ask-question")) << " / " << status;
    ++to_settle;
    ASSERT_LE(to_settle, 3 * 66);
    status = text(best_path("best-ask-status"));
  }
  const std::string winner = match[1].str();
  EXPECT_EQ(winner, expected);
  click(best_control("best-done"));

  // The named best is the table's top row, by its place on the screen.
  // Rows out of view have no widgets; the top row is in view.
  std::string top_name;
  int top_edge = 0;
  screen();
  for (std::size_t row = 1; row <= names.size(); ++row) {
    const gantrel::NodeResult cell =
        harness.search(task_table_path("task-name-" + std::to_string(row)));
    if (!cell.ok()) continue;
    const int edge = cell.node()["coordinates"]["y1"].get<int>();
    if (top_name.empty() || edge < top_edge) {
      top_edge = edge;
      top_name = cell.node()["value"].get<std::string>();
    }
  }
  EXPECT_EQ(top_name, winner);
  ASSERT_FALSE(menu({"File", "Save"}).failed());
  ASSERT_FALSE(menu({"File", "Close"}).failed());

  // The same person orders a fresh copy completely: "Rank all" goes through every
  // criterion with the guided comparing.
  queue_answer("full.json", true);
  ASSERT_FALSE(menu({"File", "Open..."}).failed());
  click(results_path("results-find-best"));
  click(best_control("best-rank-all"));
  int to_order = 0;
  for (const std::string& crit : crit_names) {
    EXPECT_EQ(text(ask_path("compare-ask-question")), "Which is better for " + crit + "?");
    while (text(ask_path("compare-ask-count")) != "Every pair is decided, and the answers agree") {
      ASSERT_TRUE(answer(text(ask_path("compare-ask-question")), ask_path("compare-ask-left"),
                         ask_path("compare-ask-right")))
          << text(ask_path("compare-ask-question"));
      ++to_order;
      ASSERT_LE(to_order, 3 * 66);
    }
    click(compare_path("compare-done"));
  }
  std::printf("answers to find the best: %d; to order every criterion: %d\n", to_settle, to_order);
  EXPECT_LT(to_settle, to_order);
  EXPECT_EQ(text(results_path("results-best")), "");  // every pair decided: no line
}

}  // namespace
}  // namespace ordinex::e2e
