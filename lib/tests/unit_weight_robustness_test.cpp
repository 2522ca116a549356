/*
 * Checks how firmly the leading tasks hold first place when the criteria's weights change, by
 * working out the same figures in two ways. WeightRobustness takes a snapshot of the model and
 * calculates from that; PlainCount puts each setting into the live model, reads the scores back
 * and restores the weights. Both are given the tasks in the same order, because positions in that
 * order identify tasks in scores and standings and set the order of names in the text. Fixed
 * expected texts, cancellation and the rounding of percentages are tested beside this comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model.h"
#include "mvc_model/weight_robustness.h"
#include "support/model_fixture.h"

namespace ordinex::testing {
namespace {

using Lines = WeightRobustness::Lines;

// Figures found the plain way: every setting is put into the model itself (set_rawrank,
// which recalculates the weights) and every task's score read from rank_overall.
class PlainCount {
 public:
  // Remembers the raw ranks as they are now. The object must therefore be made after the case's
  // ranks are set, since scores_under goes back to these values.
  PlainCount(Model& model, std::vector<std::string> order)
      : _model(model), _order(std::move(order)), _critids(model.crits.ids()) {
    for (const auto& critid : _critids) _current.push_back(model.crits.rawrank(critid));
  }

  // The setting needs one raw rank per criterion, in the order of the model's ids; the scores come
  // back in the order of the tasks given to the constructor.
  std::vector<int> scores_under(const std::vector<int>& setting) {
    for (size_t c = 0; c < _critids.size(); ++c) _model.crits.set_rawrank(_critids[c], setting[c]);
    std::vector<int> scores;
    for (const auto& taskid : _order) scores.push_back(_model.tasks.rank_overall(taskid));
    // Puts the remembered ranks back, so that the caller finds the model's weights as they were
    // and the next setting starts from the same state.
    for (size_t c = 0; c < _critids.size(); ++c) _model.crits.set_rawrank(_critids[c], _current[c]);
    return scores;
  }

  // The tasks (positions in the order) with the highest score under the current weights.
  std::vector<size_t> top_now() {
    const auto scores = scores_under(_current);
    // Needs at least one task, as the maximum of an empty list cannot be dereferenced; lines()
    // returns early below two tasks.
    const int top = *std::max_element(scores.begin(), scores.end());
    std::vector<size_t> group;
    for (size_t t = 0; t < scores.size(); ++t)
      if (scores[t] == top) group.push_back(t);
    return group;
  }

  // Whether every task of the group has the highest score under the setting.
  bool group_is_first(const std::vector<int>& setting, const std::vector<size_t>& group) {
    // Other tasks may join the group at the top without making this false. What counts is that no
    // member of the group falls below the highest score.
    const auto scores = scores_under(setting);
    const int top = *std::max_element(scores.begin(), scores.end());
    return std::all_of(group.begin(), group.end(), [&](size_t t) { return scores[t] == top; });
  }

  // All settings when m <= 8 (any order), else the documented sample.
  std::vector<std::vector<int>> settings() const {
    const size_t m = _critids.size();
    std::vector<std::vector<int>> all;
    // Eight criteria give 5^8 = 390625 settings; nine would give 1953125, so beyond eight a sample
    // stands in for the full count.
    if (m > 8) {
      // The fixed seed makes the sample repeatable. The figures can agree exactly only if the
      // generator, the order of the draws and the rejected value are the same on both sides.
      std::mt19937 random(WeightRobustness::kSampleSeed);
      for (int i = 0; i < WeightRobustness::kSampleSize; ++i) {
        std::vector<int> setting;
        while (setting.size() < m) {
          const uint32_t x = random();
          // There are 2^32 = 5 x 858993459 + 1 possible draws. Dropping the highest leaves a
          // multiple of five, so the ranks 1 to 5 are equally likely. A dropped draw is replaced
          // by the next one.
          if (x != std::numeric_limits<uint32_t>::max()) setting.push_back(1 + int(x % 5));
        }
        all.push_back(setting);
      }
      return all;
    }
    // Counts like an odometer with digits 1 to 5, the first criterion turning fastest: for two
    // criteria 1,1 then 2,1 up to 5,1 and then 1,2. Digits at 5 go back to 1 and carry; a carry
    // past the last criterion means that the setting just stored was 5,5 and the list is complete.
    std::vector<int> setting(m, 1);
    for (;;) {
      all.push_back(setting);
      size_t c = 0;
      while (c < m && setting[c] == 5) setting[c++] = 1;
      if (c == m) return all;
      ++setting[c];
    }
  }

  Lines lines() {
    // Must come before top_now, which needs tasks, and before the percentage, which divides by the
    // number of settings.
    if (_order.size() < 2 || _critids.empty()) return {};
    bool compared = false;
    // One criterion with a positive count is enough to go on. With none, the result is a prompt
    // and an empty second line.
    for (const auto& critid : _critids) compared |= _model.comps.comps_are_done(critid).second > 0;
    if (!compared) return {"Compare the tasks to see how sure the ranking is", ""};
    const auto top = top_now();
    const auto all = settings();
    // Worked through for the tie of Alpha and Bravo: they share the top when both weights are
    // equal, which is 5 of 25 settings. That gives (2000 x 5 + 25) / 50 = 200 tenths in integer
    // division, written as 20.0. Adding the number of settings before dividing by twice that
    // number is what rounds halves up.
    int64_t first = 0;
    for (const auto& setting : all) first += group_is_first(setting, top) ? 1 : 0;
    // One decimal, halves up, in exact integers.
    const int64_t tenths = (2000 * first + int64_t(all.size())) / (2 * int64_t(all.size()));
    std::string named;
    // The last name is joined with "and", those between with commas: "Alpha, Bravo and Charlie". A
    // single name gets no joiner.
    for (size_t i = 0; i < top.size(); ++i)
      named += (i == 0                ? ""
                : i + 1 == top.size() ? " and "
                                      : ", ") +
               _model.tasks.name_for(_order[top[i]]);
    Lines lines;
    lines.robust = named + (top.size() == 1 ? " is first under " : " share first place under ") +
                   (_critids.size() > 8 ? "about " : "") + std::to_string(tenths / 10) + "." +
                   std::to_string(tenths % 10) + "% of weight settings";
    lines.flip = "No single weight change alters the winner";
    // The order of the loops decides which change is named: smaller steps first, then criteria in
    // the model's order, then the lower rank. From 3, step 1 tries 2 before 4. Step 4 is the
    // widest possible, from 1 to 5 or back.
    for (int distance = 1; distance <= 4; ++distance) {
      for (size_t c = 0; c < _critids.size(); ++c) {
        for (int b = 1; b <= 5; ++b) {
          if (std::abs(b - _current[c]) != distance) continue;
          // Starts from a fresh copy, so that a setting differs from the current one in a single
          // criterion.
          std::vector<int> setting = _current;
          setting[c] = b;
          // A newcomer who draws level is not a flip. For raw ranks 4, 2, 2 in the table below,
          // Cost at 3 leaves Alpha sharing the top, so the search goes on to 2.
          if (!group_is_first(setting, top)) {
            lines.flip =
                "Smallest change that alters the winner: " + _model.crits.name_for(_critids[c]) +
                " from " + std::to_string(_current[c]) + " to " + std::to_string(b);
            return lines;
          }
        }
      }
    }
    return lines;
  }

 private:
  // Held by reference and written to during a count, so the model must outlive this object and
  // must not be read elsewhere while scores_under runs.
  Model& _model;
  std::vector<std::string> _order;
  std::vector<std::string> _critids;
  std::vector<int> _current;
};

class WeightRobustnessTest : public ModelTest {
 protected:
  // The table's order: overall score, highest first, equal scores in the model's order.
  std::vector<std::string> table_order() {
    // The stable sort is what keeps equal scores in the model's order; a plain sort could swap
    // tied tasks and with them the names in the first line.
    auto ids = model().tasks.ids();
    std::stable_sort(ids.begin(), ids.end(), [&](const auto& a, const auto& b) {
      return model().tasks.rank_overall(a) > model().tasks.rank_overall(b);
    });
    return ids;
  }
  void win(const std::string& critid, const std::string& winner, const std::string& loser) {
    model().comps.compare(critid, winner, loser, 1);
  }
  // Ranks go to criteria by position. A shorter list leaves the remaining criteria as they are; a
  // longer one would read past the ids.
  void set_raw(const std::vector<int>& raws) {
    const auto ids = model().crits.ids();
    for (size_t c = 0; c < raws.size(); ++c) model().crits.set_rawrank(ids[c], raws[c]);
  }
  std::vector<std::string> names(int count, const std::string& prefix) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
  }
};

struct LinesCase {
  const char* what;
  std::vector<std::string> crits;
  std::vector<std::string> tasks;
  std::vector<int> raws;
  // criterion index, winner index, loser index (tasks t1, t2, ... in order)
  std::vector<std::tuple<int, int, int>> wins;
  // nullptr leaves the comparison with PlainCount as the check for that line, whereas "" is a real
  // expectation of an empty line.
  const char* robust;  // expected, also checked against the plain count
  const char* flip;
};

// In the three-way tie Alpha beats Bravo, Bravo beats Charlie and Charlie beats Alpha. One win
// each under the sole criterion keeps them level at all five ranks, hence 100.0%.
const LinesCase kLinesCases[] = {
    {"clear winner",
     {"Cost", "Speed"},
     {"Alpha", "Bravo", "Charlie"},
     {3, 2},
     {{0, 0, 1}, {0, 0, 2}, {1, 0, 1}, {1, 0, 2}, {0, 1, 2}},
     "Alpha is first under 100.0% of weight settings",
     "No single weight change alters the winner"},
    {"tie at the top: both are named, in table order",
     {"Cost", "Speed"},
     {"Alpha", "Bravo"},
     {1, 1},
     {{0, 0, 1}, {1, 1, 0}},
     "Alpha and Bravo share first place under 20.0% of weight settings",
     "Smallest change that alters the winner: Cost from 1 to 2"},
    {"three tasks share the top",
     {"Cost"},
     {"Alpha", "Bravo", "Charlie"},
     {3},
     {{0, 0, 1}, {0, 1, 2}, {0, 2, 0}},
     "Alpha, Bravo and Charlie share first place under 100.0% of weight settings",
     "No single weight change alters the winner"},
    {"nothing compared yet: one line, no claim",
     {"Cost", "Speed"},
     {"Alpha", "Bravo", "Charlie"},
     {3, 2},
     {},
     "Compare the tasks to see how sure the ranking is",
     ""},
    {"one weight change dethrones the winner",
     {"Cost", "Speed", "Looks"},
     {"Alpha", "Bravo", "Charlie"},
     {4, 2, 2},
     {{0, 0, 1}, {0, 0, 2}, {1, 1, 0}, {2, 1, 0}, {1, 1, 2}, {2, 2, 1}, {0, 2, 1}},
     nullptr,
     // 4 to 3 leaves Alpha and Bravo both at 28 (0.29 x 100 truncates): a shared top.
     "Smallest change that alters the winner: Cost from 4 to 2"},
    {"criterion without decided pairs",
     {"Open", "Cost", "Speed"},
     {"Alpha", "Bravo", "Charlie", "Delta"},
     {5, 2, 3},
     {{1, 0, 1}, {1, 0, 2}, {1, 3, 0}, {2, 1, 0}, {2, 1, 2}, {2, 1, 3}},
     nullptr,
     nullptr},
    {"seven tasks: truncated scores",
     {"A", "B", "C"},
     {"t1", "t2", "t3", "t4", "t5", "t6", "t7"},
     {2, 3, 5},
     {{0, 0, 1},
      {0, 0, 2},
      {0, 0, 3},
      {0, 0, 4},
      {1, 1, 0},
      {1, 1, 2},
      {1, 1, 3},
      {2, 2, 0},
      {2, 2, 1},
      {2, 2, 3},
      {2, 2, 4},
      {0, 3, 5},
      {1, 4, 6}},
     nullptr,
     nullptr},
    {"more than 8 criteria: the sample",
     {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10"},
     {"Alpha", "Bravo", "Charlie"},
     {1, 2, 3, 4, 5, 1, 2, 3, 4, 5},
     {{0, 0, 1},
      {1, 0, 1},
      {2, 0, 2},
      {3, 1, 0},
      {4, 1, 0},
      {5, 1, 2},
      {6, 2, 0},
      {7, 0, 1},
      {8, 1, 0},
      {9, 2, 1}},
     nullptr,
     nullptr},
};

TEST_F(WeightRobustnessTest, LinesAgreeWithAPlainCountThroughTheModel) {
  for (const LinesCase& c : kLinesCases) {
    SCOPED_TRACE(c.what);
    make_document(c.crits, c.tasks);
    set_raw(c.raws);
    // Ids are read again for each case because make_document has just set up other criteria and
    // tasks.
    const auto taskids = model().tasks.ids();
    const auto critids = model().crits.ids();
    for (const auto& [crit, winner, loser] : c.wins)
      win(critids[crit], taskids[winner], taskids[loser]);
    // Taken once the ranks and wins are in, because the order follows the overall scores, and then
    // given to both sides.
    const auto order = table_order();
    const auto ours = WeightRobustness::lines(WeightRobustness::snapshot(model(), order));
    ASSERT_TRUE(ours.has_value());
    const Lines plain = PlainCount(model(), order).lines();
    EXPECT_EQ(ours->robust, plain.robust);
    EXPECT_EQ(ours->flip, plain.flip);
    if (c.robust) {
      EXPECT_EQ(ours->robust, c.robust);
    }
    if (c.flip) {
      EXPECT_EQ(ours->flip, c.flip);
    }
    EXPECT_EQ(ours->robust.find("about") != std::string::npos, c.crits.size() > 8);
  }
}

TEST_F(WeightRobustnessTest, LinesAreEmptyWithoutTwoTasksOrACriterion) {
  make_document({"Cost"}, {"Alpha"});
  // An empty Lines inside the optional means that there is nothing to rank. A cancelled count
  // gives no value at all, as a later test shows.
  EXPECT_EQ(*WeightRobustness::lines(WeightRobustness::snapshot(model(), table_order())), Lines{});
  make_document({}, {"Alpha", "Bravo"});
  EXPECT_EQ(*WeightRobustness::lines(WeightRobustness::snapshot(model(), table_order())), Lines{});
  EXPECT_EQ(*WeightRobustness::lines(RobustnessInput{}), Lines{});
}

// A fixed pseudo-random document: every comparison decided or left open at random.
TEST_F(WeightRobustnessTest, ScoresAndStandingsEqualTheModelsOwnUnderEverySetting) {
  make_document(names(4, "crit"), names(6, "task"));
  set_raw({2, 5, 1, 3});
  // The seed fixes the document, so a failure can be repeated. One draw leaves about a quarter of
  // the pairs open; a second draw picks the winner of the rest.
  std::mt19937 random(7);
  const auto taskids = model().tasks.ids();
  for (const auto& critid : model().crits.ids())
    for (size_t i = 0; i < taskids.size(); ++i)
      for (size_t j = i + 1; j < taskids.size(); ++j) {
        if (random() % 4 == 0) continue;  // left open
        if (random() % 2 == 0) {
          win(critid, taskids[i], taskids[j]);
        } else {
          win(critid, taskids[j], taskids[i]);
        }
      }
  const auto order = table_order();
  const RobustnessInput input = WeightRobustness::snapshot(model(), order);
  PlainCount plain(model(), order);
  const auto standings = WeightRobustness::standings(input);
  ASSERT_TRUE(standings.has_value());
  ASSERT_EQ(standings->tasks.size(), order.size());
  // Four criteria with five ranks each: 5^4 = 625, few enough to be counted in full.
  EXPECT_EQ(standings->settings, 625);
  EXPECT_FALSE(standings->sampled);
  // Starting values for the loop below: no first places yet, a best place beyond the six possible
  // ones and a worst place before them, so the first setting replaces both.
  std::vector<WeightRobustness::Standing> expected(order.size(), {0, 99, 0});
  for (const auto& setting : plain.settings()) {
    const auto scores = plain.scores_under(setting);
    // Scores from the snapshot must equal the model's own, truncation included; a difference of
    // one point could change places further down.
    ASSERT_EQ(WeightRobustness::overall_scores(input, setting), scores);
    for (size_t t = 0; t < scores.size(); ++t) {
      int place = 1;
      // A place is one more than the number of strictly higher scores, so ties share it: 30, 30,
      // 20 stand at 1, 1, 3.
      for (int other : scores) place += other > scores[t] ? 1 : 0;
      expected[t].first += place == 1 ? 1 : 0;
      expected[t].best = std::min(expected[t].best, place);
      expected[t].worst = std::max(expected[t].worst, place);
    }
  }
  for (size_t t = 0; t < order.size(); ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(standings->tasks[t].first, expected[t].first);
    EXPECT_EQ(standings->tasks[t].best, expected[t].best);
    EXPECT_EQ(standings->tasks[t].worst, expected[t].worst);
  }
}

TEST_F(WeightRobustnessTest, ACancelledCountGivesNothing) {
  make_document({"Cost", "Speed"}, {"Alpha", "Bravo"});
  win("c1", "t1", "t2");  // something to count
  // The flag is already set when the calls start, so both must give up without a result, not
  // return partial figures.
  const std::atomic<bool> cancel{true};
  const auto input = WeightRobustness::snapshot(model(), table_order());
  EXPECT_FALSE(WeightRobustness::lines(input, &cancel).has_value());
  EXPECT_FALSE(WeightRobustness::standings(input, &cancel).has_value());
}

TEST(WeightRobustnessPercent, OneDecimalHalvesUp) {
  EXPECT_EQ(WeightRobustness::percent_text(0, 125), "0.0");
  EXPECT_EQ(WeightRobustness::percent_text(125, 125), "100.0");
  EXPECT_EQ(WeightRobustness::percent_text(1, 3), "33.3");
  EXPECT_EQ(WeightRobustness::percent_text(2, 3), "66.7");
  // By the formula in PlainCount::lines, 1 of 2000 gives (2000 + 2000) / 4000 = 1 tenth, while 1
  // of 2001 gives 4001 / 4002 = 0.
  EXPECT_EQ(WeightRobustness::percent_text(1, 2000), "0.1");  // 0.05 exactly
  EXPECT_EQ(WeightRobustness::percent_text(1, 2001), "0.0");
}

}  // namespace
}  // namespace ordinex::testing
