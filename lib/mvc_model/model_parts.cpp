/*
 * Wires the collections by reference; crits and tasks receive comps before it is constructed, so
 * their constructors may only bind it.
 */
#include "model_parts.h"

#include <utility>

namespace ordinex {

ModelParts::ModelParts(std::function<void()> report_change, std::function<void()> before_change)
    : _changes(std::move(report_change), std::move(before_change)),
      crits(_crit_ids, _changes, comps),
      tasks(_task_ids, _changes, crits, comps),
      comps(_changes, crits, tasks) {}

}  // namespace ordinex
