// The undo and redo history of comparison changes, one pair of stacks per criterion, so
// that undoing on one criterion never touches another. A step is everything one action
// changed (one answer, or one whole fill of implied pairs): each pair's result before and
// after, as the comparison map stores it. The history only keeps the steps; the caller
// applies them to the model.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ordinex {

// One pair's change: its stored result before and after (1, 0, or none = undecided).
struct ComparisonChange {
  std::string compid;
  std::optional<int> before;
  std::optional<int> after;
};

using ComparisonStep = std::vector<ComparisonChange>;

class ComparisonHistory {
 public:
  // Records a step done on the criterion; the criterion's redo stack is dropped, as a
  // new action starts a new line of history. An empty step is not recorded.
  void record(const std::string& critid, ComparisonStep step);

  bool can_undo(const std::string& critid) const;
  bool can_redo(const std::string& critid) const;

  // The criterion's last step, moved to its redo stack; the caller restores each
  // change's `before`. None when there is nothing to undo.
  std::optional<ComparisonStep> take_undo(const std::string& critid);
  // The criterion's last undone step, moved back to its undo stack; the caller applies
  // each change's `after`. None when there is nothing to redo.
  std::optional<ComparisonStep> take_redo(const std::string& critid);

  // Forgets every step of every criterion.
  void clear() { _stacks.clear(); }

 private:
  struct Stacks {
    std::vector<ComparisonStep> undo;
    std::vector<ComparisonStep> redo;
  };
  std::map<std::string, Stacks> _stacks;
};

}  // namespace ordinex
