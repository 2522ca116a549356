// One sitting of "Find the best" on the model: BestGuide chooses each question across
// the criteria until BestBounds finds the best task certain. Each answer is stored through
// the criterion's CriterionSitting (so the implied pairs are filled, and a slip that
// closes a cycle is asked again, the likeliest wrong answer first) and is one undo step
// with its fill; undo and redo run across the criteria in the order the answers were
// given. Changes made elsewhere (tasks, criteria, weights, answers) are read again on the
// next status. Knows no screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "best_bounds.h"
#include "comparison_editor.h"
#include "criterion_sitting.h"

namespace ordinex {

class ModelParts;

struct BestAsk {
  std::string critid;
  std::string leftid;
  std::string rightid;
  // An answer the person gave, asked again because it lies on a cycle: betterid was
  // answered better than worseid.
  bool reask = false;
  std::string betterid;
  std::string worseid;
};

struct BestStatus {
  std::optional<BestAsk> question;
  // The settled winner or the tasks sharing first place (identifiers); empty if open.
  std::vector<std::string> best;
  std::size_t can_be_best = 0;
  int64_t undecided = 0;
};

class FindBest {
 public:
  explicit FindBest(ModelParts& model);
  FindBest(const FindBest&) = delete;
  FindBest& operator=(const FindBest&) = delete;

  // Starts a sitting (again): the answers stored now count as the person's, nothing is
  // set aside and the history of the sitting is empty.
  void begin();
  BestStatus status();
  // The person's answer to the pair of the criterion, seen from leftid (1: left better,
  // 0: right better), with its fill as one step.
  void answer(const std::string& critid, const std::string& leftid, const std::string& rightid,
              int result);
  // "Not sure": the pair is asked again only when nothing else can settle the best, once.
  void not_sure(const std::string& critid, const std::string& leftid, const std::string& rightid);
  bool undo();
  bool redo();
  bool can_undo() const { return !_undo.empty(); }
  bool can_redo() const { return !_redo.empty(); }

 private:
  void _follow_model();
  void _read(std::size_t crit);
  bool _step(std::vector<std::string>& from, std::vector<std::string>& to,
             std::optional<std::string> (CriterionSitting::*move)());
  std::optional<std::size_t> _crit_index(const std::string& critid) const;
  std::optional<BestAsk> _reask();
  std::optional<uint64_t> _pair_key(std::size_t crit, const std::string& leftid,
                                    const std::string& rightid) const;
  bool _is_set_aside(std::size_t crit, const std::string& leftid, const std::string& rightid) const;
  static uint64_t _key(std::size_t crit, std::size_t a, std::size_t b);

  ModelParts& _model;
  ComparisonEditor _editor;
  std::vector<std::string> _critids;
  std::vector<std::unique_ptr<CriterionSitting>> _sittings;
  // Per criterion: its answers with the implied pairs, as last read, and whether the
  // person's answers hold a cycle.
  std::vector<CriterionAnswers> _answers;
  std::vector<bool> _cyclic;
  uint64_t _shape_version = 0;
  uint64_t _results_version = 0;
  std::map<uint64_t, int> _set_aside;
  std::vector<std::string> _undo, _redo;  // the criterion of each step
};

}  // namespace ordinex
