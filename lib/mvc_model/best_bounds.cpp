/*
 * Works out the lowest and highest score each task can reach and, from those, which tasks can
 * still be best and whether first place is settled. Answers are gathered per criterion with
 * implied pairs filled in, counted into wins and losses, and turned into ranges by the model's
 * score function. Tasks are known by index throughout, so all the answers must list them in the
 * same order.
 */
#include "best_bounds.h"

#include <algorithm>
#include <bit>

#include "model_parts.h"
#include "transitive_inference.h"

namespace ordinex {

std::vector<int> BestBounds::wins_of(const CriterionAnswers& answers) {
  const BitMatrix& wins = answers.wins();
  std::vector<int> count(answers.size(), 0);
  for (std::size_t t = 0; t < answers.size(); ++t) {
    const BitMatrix::Word* row = wins.row(t);
    // Row t has a bit for each task that t beats, so its set bits are its wins.
    for (std::size_t w = 0; w < wins.words(); ++w) count[t] += std::popcount(row[w]);
  }
  return count;
}

std::vector<int> BestBounds::losses_of(const CriterionAnswers& answers) {
  const BitMatrix& wins = answers.wins();
  std::vector<int> count(answers.size(), 0);
  for (std::size_t t = 0; t < answers.size(); ++t) {
    const BitMatrix::Word* row = wins.row(t);
    for (std::size_t w = 0; w < wins.words(); ++w) {
      // Each set bit is a loss for the task of that column. bits &= bits - 1 drops the lowest set
      // bit, so binary 1010 in word 0 counts a loss for tasks 1 and 3 and then stops.
      for (BitMatrix::Word bits = row[w]; bits != 0; bits &= bits - 1)
        ++count[w * BitMatrix::kWordBits + static_cast<std::size_t>(std::countr_zero(bits))];
    }
  }
  return count;
}

namespace {

// The tasks whose score is fixed at the top score and above every other task's highest.
std::vector<std::size_t> best_sharing_first(const std::vector<ScoreRange>& ranges) {
  std::vector<std::size_t> best;
  int top = 0;
  for (std::size_t t = 0; t < ranges.size(); ++t) {
    if (best.empty() || ranges[t].lowest > top) {
      best = {t};
      top = ranges[t].lowest;
    } else if (ranges[t].lowest == top) {
      best.push_back(t);
    }
  }
  // A lone leader may still rise, but tasks that share the top must all be fixed: ranges 80-80 and
  // 80-85 settle nothing, as the second may pull ahead.
  for (std::size_t t : best)
    if (best.size() > 1 && ranges[t].highest != top) return {};
  for (std::size_t t = 0; t < ranges.size(); ++t) {
    if (std::find(best.begin(), best.end(), t) != best.end()) continue;
    // Equality is refused too, since that task could still draw level with the top.
    if (ranges[t].highest >= top) return {};
  }
  return best;
}

}  // namespace

BestStanding BestBounds::standing(const std::vector<CriterionAnswers>& answers,
                                  const std::vector<double>& weights) {
  BestStanding out;
  const std::size_t n = answers.empty() ? 0 : answers.front().size();
  const std::size_t crits = std::min(answers.size(), weights.size());
  std::vector<std::vector<int>> wins(crits), losses(crits);
  for (std::size_t c = 0; c < crits; ++c) {
    wins[c] = wins_of(answers[c]);
    losses[c] = losses_of(answers[c]);
  }
  std::vector<int> low(crits), high(crits);
  int64_t open_ends = 0;
  for (std::size_t t = 0; t < n; ++t) {
    for (std::size_t c = 0; c < crits; ++c) {
      low[c] = wins[c][t];
      // A task has n - 1 rivals and can win against all but those it has lost to. With 5 tasks, 1
      // win and 2 losses, low is 1 and high is 2.
      high[c] = static_cast<int>(n) - 1 - losses[c][t];
      open_ends += high[c] - low[c];
    }
    out.ranges.push_back(
        {ModelTasks::overall_for(weights, low, n), ModelTasks::overall_for(weights, high, n)});
  }
  // Each undecided pair was counted once for each of its two tasks.
  out.undecided = open_ends / 2;
  if (n == 0) return out;
  // The two best lowest scores: every task but the first is measured against the first,
  // the first against the second.
  std::size_t first = 0;
  for (std::size_t t = 1; t < n; ++t)
    if (out.ranges[t].lowest > out.ranges[first].lowest) first = t;
  // Starts below any score so that the first rival replaces it; with a single task there is no
  // rival.
  int second = n > 1 ? INT32_MIN : 0;
  for (std::size_t t = 0; t < n; ++t)
    if (t != first) second = std::max(second, out.ranges[t].lowest);
  for (std::size_t t = 0; t < n; ++t) {
    // With lowest scores 50, 40 and 30, the first task is measured against 40 and the others
    // against 50, so a task whose highest is 45 is out.
    const int others_best = t == first ? second : out.ranges[first].lowest;
    out.may_be_best.push_back(n == 1 || out.ranges[t].highest >= others_best);
    if (out.may_be_best.back()) ++out.can_be_best;
  }
  out.best = best_sharing_first(out.ranges);
  return out;
}

std::vector<CriterionAnswers> BestBounds::answers_with_inference(const ModelParts& model) {
  std::vector<CriterionAnswers> all;
  const std::vector<std::string> taskids = model.tasks.ids();
  for (const std::string& critid : model.crits.ids()) {
    CriterionAnswers answers =
        CriterionAnswers::from_map(taskids, model.comps.comps_for_crit(critid));
    // If a beats b and b beats c, adding a over c gives a two wins instead of one, which narrows
    // the ranges.
    for (const ImpliedAnswer& implied : TransitiveInference::implied(answers))
      answers.set_better(implied.better, implied.worse);
    all.push_back(std::move(answers));
  }
  return all;
}

std::vector<double> BestBounds::weights(const ModelParts& model) {
  std::vector<double> weights;
  // Follows the same crits.ids() order as answers_with_inference, because standing pairs weights
  // and answers by index.
  for (const std::string& critid : model.crits.ids()) weights.push_back(model.crits.rank(critid));
  return weights;
}

BestStanding BestBounds::standing(const ModelParts& model) {
  return standing(answers_with_inference(model), weights(model));
}

}  // namespace ordinex
