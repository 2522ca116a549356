// The document's three collections wired to each other, with the two identifier counters
// they take numbers from and the sink their changes go to: what the screens' helpers in
// this folder (comparison editor, results table, weight robustness) work on. The model
// façade extends it with the file, the loading and saving, and the needs-save mark; it
// gives the sink the function that sets the mark and tells the listener.
#pragma once

#include <functional>

#include "change_sink.h"
#include "id_counter.h"
#include "model_comparisons.h"
#include "model_criteria.h"
#include "model_tasks.h"

namespace ordinex {

class ModelParts {
 public:
  // report_change: called once per operation that changed the document, after it;
  // before_change (if any): as each operation opens, before it changes anything.
  explicit ModelParts(std::function<void()> report_change,
                      std::function<void()> before_change = {});
  ModelParts(const ModelParts&) = delete;
  ModelParts& operator=(const ModelParts&) = delete;

 protected:
  // Declared before the collections, which are made with references to them.
  ChangeSink _changes;
  IdCounter _crit_ids;
  IdCounter _task_ids;

 public:
  ModelCriteria crits;
  ModelTasks tasks;
  ModelComparisons comps;
};

}  // namespace ordinex
