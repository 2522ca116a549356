/*
 * Translates between a stored comparison map and the bit relation over numbered tasks. Reading
 * goes from from_map through pair_of to set_better; compid and result_for_win give the way back,
 * from task numbers to the stored form. Task numbers are not checked here, so callers must pass
 * values below size().
 */
#include "criterion_answers.h"

#include <unordered_map>

#include "model_support.h"

namespace ordinex {

CriterionAnswers::CriterionAnswers(std::size_t n) : _wins(n) {
  _taskids.reserve(n);
  for (std::size_t i = 0; i < n; ++i) _taskids.push_back(std::to_string(i));
}

CriterionAnswers CriterionAnswers::from_map(const std::vector<std::string>& taskids,
                                            const Json& map) {
  CriterionAnswers answers(taskids.size());
  answers._taskids = taskids;
  TaskNumbers index;
  index.reserve(taskids.size());
  for (std::size_t i = 0; i < taskids.size(); ++i) index.emplace(taskids[i], i);
  for (const auto& member : map.get_ref<const Json::object_t&>()) {
    const Json& result = member.second;
    // Null results stop here, which leaves their pair undecided; any integer other than 1 counts
    // as a win for the right task.
    if (!result.is_number_integer()) continue;
    const auto pair = pair_of(member.first, index);
    if (!pair) continue;
    const auto [left, right] = *pair;
    if (result.get<int>() == 1) {
      answers.set_better(left, right);
    } else {
      answers.set_better(right, left);
    }
  }
  return answers;
}

std::optional<std::pair<std::size_t, std::size_t>> CriterionAnswers::pair_of(
    const std::string& compid, const TaskNumbers& numbers) {
  std::size_t left_len = 0;
  if (!model_support::split_compid(compid, left_len)) return std::nullopt;
  const auto left = numbers.find(compid.substr(0, left_len));
  // The right identifier starts one character after the left one ends, past the separator.
  const auto right = numbers.find(compid.substr(left_len + 1));
  if (left == numbers.end() || right == numbers.end() || left->second == right->second)
    return std::nullopt;
  return std::make_pair(left->second, right->second);
}

std::string CriterionAnswers::compid(std::size_t a, std::size_t b) const {
  return model_support::compid_of(_taskids[a], _taskids[b]);
}

int CriterionAnswers::result_for_win(std::size_t better, std::size_t worse) const {
  // With tasks "a" and "b", a win of "a" gives 1 and a win of "b" gives 0, whichever has the lower
  // number.
  return _taskids[better] < _taskids[worse] ? 1 : 0;
}

void CriterionAnswers::set_better(std::size_t better, std::size_t worse) {
  // Clearing the opposite bit keeps a pair from being won both ways when an answer is reversed.
  _wins.reset(worse, better);
  _wins.set(better, worse);
}

void CriterionAnswers::set_undecided(std::size_t a, std::size_t b) {
  _wins.reset(a, b);
  _wins.reset(b, a);
}

}  // namespace ordinex
