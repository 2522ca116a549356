/*
 * Guides the comparisons of one criterion, translating between the task identifiers used outside
 * and the indexes that _guide works with. begin() has to name the criterion first. After that
 * status(), answer() and not_sure() begin again whenever the shape version has moved, since older
 * indexes may mean other tasks. Each of them fetches the answers afresh, so only the guide's own
 * memory lasts from call to call.
 */
#include "guided_comparison.h"

#include <utility>

#include "model_parts.h"

namespace ordinex {

GuidedComparison::GuidedComparison(ModelParts& model, ComparisonEditor& editor)
    : _model(model), _editor(editor) {}

void GuidedComparison::begin(const std::string& critid) {
  _critid = critid;
  _shape_version = _model.comps.shape_version();
  _guide.begin(_editor.answers(critid));
}

void GuidedComparison::_follow_shape() {
  if (_model.comps.shape_version() != _shape_version) begin(_critid);
}

std::optional<std::size_t> GuidedComparison::_index_of(const CriterionAnswers& answers,
                                                       const std::string& taskid) const {
  for (std::size_t i = 0; i < answers.size(); ++i)
    if (answers.taskid(i) == taskid) return i;
  return std::nullopt;
}

GuidedStatus GuidedComparison::status() {
  _follow_shape();
  const CriterionAnswers answers = _editor.answers(_critid);
  const GuideStatus found = _guide.status(answers);
  GuidedStatus out;
  out.bound = found.bound;
  out.undecided = found.undecided;
  if (found.question) {
    GuidedQuestion question;
    question.compid = answers.compid(found.question->task, found.question->other);
    // taskids_for() returns its pair by value; the const reference keeps that temporary alive to
    // the end of the block.
    const auto& [leftid, rightid] = _model.comps.taskids_for(question.compid);
    question.leftid = leftid;
    question.rightid = rightid;
    out.question = question;
  }
  return out;
}

AnswerReport GuidedComparison::answer(const std::string& leftid, const std::string& rightid,
                                      std::optional<int> result) {
  _follow_shape();
  std::vector<std::string> forget;
  CriterionAnswers before = _editor.answers(_critid);
  // With no result the guide is not told and nothing is forgotten, but the editor still receives
  // the call.
  if (result) {
    const auto left = _index_of(before, leftid);
    const auto right = _index_of(before, rightid);
    if (left && right) {
      // Seen from the left task: answer("t1", "t2", 0) records t2 as better than t1.
      const std::size_t better = *result == 1 ? *left : *right;
      const std::size_t worse = *result == 1 ? *right : *left;
      // The pair names must be collected here, because before is moved into the editor below.
      for (const auto& [a, b] : _guide.record_answer(before, better, worse))
        forget.push_back(before.compid(a, b));
    }
  }
  return _editor.answer_and_fill(_critid, std::move(before), leftid, rightid, result, forget);
}

void GuidedComparison::not_sure(const std::string& leftid, const std::string& rightid) {
  _follow_shape();
  const CriterionAnswers answers = _editor.answers(_critid);
  const auto left = _index_of(answers, leftid);
  const auto right = _index_of(answers, rightid);
  if (left && right && *left != *right) _guide.record_not_sure(*left, *right);
}

std::optional<std::string> GuidedComparison::undo() { return _editor.undo_step(_critid); }

std::optional<std::string> GuidedComparison::redo() { return _editor.redo_step(_critid); }

}  // namespace ordinex
