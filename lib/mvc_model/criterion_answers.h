// A snapshot of one criterion's answers as a "better than" relation over the tasks,
// numbered 0 to n-1: bit (a, b) of wins() is set when task a was answered better than
// task b. A pair with neither bit set is undecided. Built from a comparison map in one
// pass; the algorithms on answers (circular triads, transitive inference) read it.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bit_matrix.h"

namespace ordinex {

class CriterionAnswers {
 public:
  using Json = nlohmann::ordered_json;

  // n tasks, every pair undecided; task i is named "i" until given identifiers.
  explicit CriterionAnswers(std::size_t n = 0);

  // The answers of a comparison map (comparison identifier to 1, 0 or null) over the
  // given tasks, numbered in the order of taskids. Pairs naming a task that is not in
  // taskids are left out.
  static CriterionAnswers from_map(const std::vector<std::string>& taskids, const Json& map);

  // Task identifier to task number.
  using TaskNumbers = std::unordered_map<std::string, std::size_t>;
  // The numbers of the left and right task of a comparison identifier; none when it names
  // no pair of two different tasks of `numbers`.
  static std::optional<std::pair<std::size_t, std::size_t>> pair_of(const std::string& compid,
                                                                    const TaskNumbers& numbers);

  std::size_t size() const { return _wins.size(); }
  const std::string& taskid(std::size_t task) const { return _taskids[task]; }
  // The comparison identifier of two tasks (the identifier first in character order on
  // the left), and the stored result that says `better` won it: 1 or 0.
  std::string compid(std::size_t a, std::size_t b) const;
  int result_for_win(std::size_t better, std::size_t worse) const;

  // Records that `better` was answered better than `worse` (replacing any earlier answer
  // of the pair), or that the pair is undecided.
  void set_better(std::size_t better, std::size_t worse);
  void set_undecided(std::size_t a, std::size_t b);

  bool better(std::size_t a, std::size_t b) const { return _wins.test(a, b); }
  bool decided(std::size_t a, std::size_t b) const { return better(a, b) || better(b, a); }
  const BitMatrix& wins() const { return _wins; }

 private:
  std::vector<std::string> _taskids;
  BitMatrix _wins;
};

}  // namespace ordinex
