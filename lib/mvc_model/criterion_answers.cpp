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
  std::unordered_map<std::string, std::size_t> index;
  index.reserve(taskids.size());
  for (std::size_t i = 0; i < taskids.size(); ++i) index.emplace(taskids[i], i);
  for (const auto& member : map.get_ref<const Json::object_t&>()) {
    const Json& result = member.second;
    if (!result.is_number_integer()) continue;
    const std::string& compid = member.first;
    std::size_t left_len = 0;
    if (!model_support::split_compid(compid, left_len)) continue;
    const auto left = index.find(compid.substr(0, left_len));
    const auto right = index.find(compid.substr(left_len + 1));
    if (left == index.end() || right == index.end() || left->second == right->second) continue;
    if (result.get<int>() == 1) {
      answers.set_better(left->second, right->second);
    } else {
      answers.set_better(right->second, left->second);
    }
  }
  return answers;
}

std::string CriterionAnswers::compid(std::size_t a, std::size_t b) const {
  return model_support::compid_of(_taskids[a], _taskids[b]);
}

int CriterionAnswers::result_for_win(std::size_t better, std::size_t worse) const {
  return _taskids[better] < _taskids[worse] ? 1 : 0;
}

void CriterionAnswers::set_better(std::size_t better, std::size_t worse) {
  _wins.reset(worse, better);
  _wins.set(better, worse);
}

void CriterionAnswers::set_undecided(std::size_t a, std::size_t b) {
  _wins.reset(a, b);
  _wins.reset(b, a);
}

}  // namespace ordinex
