// One sitting of guided comparing on one criterion of the model: the ComparisonGuide
// over the criterion's answers, with each answer stored through the ComparisonEditor as
// one undo step together with the pairs it forgets and fills. The compare screen and the
// benchmarks drive the same object. Knows no screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comparison_editor.h"
#include "comparison_guide.h"

namespace ordinex {

class ModelParts;

// The guide's question in the model's terms: a pair not yet decided, a check of a pair
// that only inference decided, or a re-ask of an answer the person gave (betterid was
// answered better than worseid).
struct SittingQuestion {
  enum class Kind { ask, check, reask };
  std::string compid;
  std::string leftid;
  std::string rightid;
  Kind kind = Kind::ask;
  std::string betterid;
  std::string worseid;
};

struct SittingStatus {
  std::optional<SittingQuestion> question;
  int64_t bound = 0;
  int64_t undecided = 0;
};

class CriterionSitting {
 public:
  CriterionSitting(ModelParts& model, ComparisonEditor& editor);

  // Starts a sitting on the criterion (again): the pairs decided now count as answered,
  // set-aside pairs will be asked again.
  void begin(const std::string& critid);
  const std::string& critid() const { return _critid; }

  SittingStatus status();
  // The person's answer on a pair, seen from leftid (1 left better, 0 right better, none
  // undecided), from the question or from the list, with its fill: one undo step.
  AnswerReport answer(const std::string& leftid, const std::string& rightid,
                      std::optional<int> result);
  // "Not sure" on a pair: it stays undecided and is asked again later, once.
  void not_sure(const std::string& leftid, const std::string& rightid);
  // "Fill implied pairs" as one undo step: how many pairs it filled.
  int fill();
  // Undo / redo one step of the criterion: the comparison identifier it changed first.
  // The guide's memory of who answered which pair goes back and forth with the step.
  std::optional<std::string> undo();
  std::optional<std::string> redo();

 private:
  // Begins again when the tasks changed since the sitting began.
  void _follow_shape();
  std::optional<std::size_t> _index_of(const CriterionAnswers& answers,
                                       const std::string& taskid) const;

  ModelParts& _model;
  ComparisonEditor& _editor;
  ComparisonGuide _guide;
  // The guide's memory before each step of this sitting (for undo) and before each undone
  // step (for redo); none for the steps of an earlier sitting.
  using MemoryStack = std::vector<std::optional<ComparisonGuide::Memory>>;
  void _swap_memory(MemoryStack& from, MemoryStack& to);
  MemoryStack _undo_memory, _redo_memory;
  std::string _critid;
  uint64_t _shape_version = 0;
};

}  // namespace ordinex
