/*
 * Runs the questioning on one criterion by keeping the guide, which thinks in task numbers, in
 * step with the editor, which stores results by identifier. An answer goes to the guide first,
 * which names the inferences to forget, and then to the editor, which applies everything together.
 * Two stacks of guide memory follow the editor's undo and redo steps. begin comes first, since the
 * other calls work on the criterion it sets.
 */
#include "criterion_sitting.h"

#include <utility>

#include "model_parts.h"

namespace ordinex {

CriterionSitting::CriterionSitting(ModelParts& model, ComparisonEditor& editor)
    : _model(model), _editor(editor) {}

void CriterionSitting::begin(const std::string& critid) {
  _critid = critid;
  _shape_version = _model.comps.shape_version();
  _guide.begin(_editor.answers(critid));
  _undo_memory.clear();
  _redo_memory.clear();
}

void CriterionSitting::_follow_shape() {
  // The guide's task numbers hold for one set of tasks, so a new shape restarts the sitting and
  // drops both memory stacks.
  if (_model.comps.shape_version() != _shape_version) begin(_critid);
}

std::optional<std::size_t> CriterionSitting::_index_of(const CriterionAnswers& answers,
                                                       const std::string& taskid) const {
  for (std::size_t i = 0; i < answers.size(); ++i)
    if (answers.taskid(i) == taskid) return i;
  return std::nullopt;
}

SittingStatus CriterionSitting::status() {
  _follow_shape();
  const CriterionAnswers answers = _editor.answers(_critid);
  const GuideStatus found = _guide.status(answers);
  SittingStatus out;
  out.bound = found.bound;
  out.undecided = found.undecided;
  if (found.question) {
    SittingQuestion question;
    question.compid = answers.compid(found.question->task, found.question->other);
    // The sides come from the comparison itself, since the guide's `task` may stand on the right.
    const auto& [leftid, rightid] = _model.comps.taskids_for(question.compid);
    question.leftid = leftid;
    question.rightid = rightid;
    if (found.question->reask) {
      question.kind = SittingQuestion::Kind::reask;
      question.betterid = answers.taskid(found.question->task);
      question.worseid = answers.taskid(found.question->other);
    } else if (found.question->check) {
      question.kind = SittingQuestion::Kind::check;
    }
    out.question = question;
  }
  return out;
}

AnswerReport CriterionSitting::answer(const std::string& leftid, const std::string& rightid,
                                      std::optional<int> result) {
  _follow_shape();
  std::vector<std::string> forget;
  CriterionAnswers before = _editor.answers(_critid);
  // Copied before record_answer changes the guide, because undo has to bring back this earlier
  // state.
  const ComparisonGuide::Memory memory = _guide.memory();
  if (result) {
    const auto left = _index_of(before, leftid);
    const auto right = _index_of(before, rightid);
    if (left && right) {
      const std::size_t better = *result == 1 ? *left : *right;
      const std::size_t worse = *result == 1 ? *right : *left;
      for (const auto& [a, b] : _guide.record_answer(before, better, worse))
        forget.push_back(before.compid(a, b));
    }
  }
  AnswerReport report =
      _editor.answer_and_fill(_critid, std::move(before), leftid, rightid, result, forget);
  if (report.changed) {
    // Pushed only when the editor reports a change, so that an answer without effect adds no
    // entry.
    _undo_memory.push_back(memory);
    _redo_memory.clear();
  }
  return report;
}

int CriterionSitting::fill() {
  _follow_shape();
  const ComparisonGuide::Memory memory = _guide.memory();
  const int filled = _editor.fill_implied(_critid);
  if (filled > 0) {
    // Filling adds no answer of the person, but its step needs an entry too, or later undos would
    // restore the memory of the wrong step.
    _undo_memory.push_back(memory);
    _redo_memory.clear();
  }
  return filled;
}

void CriterionSitting::not_sure(const std::string& leftid, const std::string& rightid) {
  _follow_shape();
  const CriterionAnswers answers = _editor.answers(_critid);
  const auto left = _index_of(answers, leftid);
  const auto right = _index_of(answers, rightid);
  if (left && right && *left != *right) _guide.record_not_sure(*left, *right);
}

std::optional<std::string> CriterionSitting::undo() {
  _follow_shape();
  const std::optional<std::string> changed = _editor.undo_step(_critid);
  if (changed) _swap_memory(_undo_memory, _redo_memory);
  return changed;
}

std::optional<std::string> CriterionSitting::redo() {
  _follow_shape();
  const std::optional<std::string> changed = _editor.redo_step(_critid);
  if (changed) _swap_memory(_redo_memory, _undo_memory);
  return changed;
}

// The step taken from `from` goes to `to`: the guide's memory as it was before that step
// comes back, and the memory now is kept for the way back.
void CriterionSitting::_swap_memory(MemoryStack& from, MemoryStack& to) {
  std::optional<ComparisonGuide::Memory> back;
  // The stack can run out when the editor still holds steps from before begin. An empty entry then
  // goes across in place of a memory, so after undoing one step of the sitting and two older ones,
  // redo meets two empty entries before the real one.
  if (!from.empty()) {
    back = std::move(from.back());
    from.pop_back();
  }
  // The current memory has to be saved before restore replaces it. Without an earlier memory the
  // guide gets its own back, which still starts its count anew.
  to.push_back(back ? std::optional<ComparisonGuide::Memory>(_guide.memory()) : std::nullopt);
  _guide.restore(back ? std::move(*back) : _guide.memory());
}

}  // namespace ordinex
