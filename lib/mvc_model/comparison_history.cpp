/*
 * Keeps the steps of each criterion on an undo and a redo stack, where a recorded step lands on
 * the first and taking one moves the newest step across while the caller gets a copy to apply.
 */
#include "comparison_history.h"

#include <utility>

namespace ordinex {

namespace {

std::optional<ComparisonStep> move_last(std::vector<ComparisonStep>& from,
                                        std::vector<ComparisonStep>& to) {
  if (from.empty()) return std::nullopt;
  to.push_back(std::move(from.back()));
  from.pop_back();
  // A copy goes out because the step itself has to stay on the receiving stack for the way back.
  return to.back();
}

}  // namespace

void ComparisonHistory::record(const std::string& critid, ComparisonStep step) {
  // Leaving before the stacks are touched lets an action that changed nothing keep the redo steps.
  if (step.empty()) return;
  Stacks& stacks = _stacks[critid];
  stacks.undo.push_back(std::move(step));
  stacks.redo.clear();
}

bool ComparisonHistory::can_undo(const std::string& critid) const {
  const auto found = _stacks.find(critid);
  return found != _stacks.end() && !found->second.undo.empty();
}

bool ComparisonHistory::can_redo(const std::string& critid) const {
  const auto found = _stacks.find(critid);
  return found != _stacks.end() && !found->second.redo.empty();
}

std::optional<ComparisonStep> ComparisonHistory::take_undo(const std::string& critid) {
  const auto found = _stacks.find(critid);
  if (found == _stacks.end()) return std::nullopt;
  return move_last(found->second.undo, found->second.redo);
}

std::optional<ComparisonStep> ComparisonHistory::take_redo(const std::string& critid) {
  const auto found = _stacks.find(critid);
  if (found == _stacks.end()) return std::nullopt;
  return move_last(found->second.redo, found->second.undo);
}

}  // namespace ordinex
