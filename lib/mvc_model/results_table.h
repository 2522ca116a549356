// The results table as text, in the order the main screen's task table shows it: a header
// row ("Task", "Overall", then each criterion's name in the model's order) and one row
// per task (its name, its overall score, its score under each criterion), the tasks
// ordered by overall score, highest first. Tasks with equal scores come in the order the
// task table shows them (given as display_order), so that the table, the CSV and the
// chart list a tie alike; without it, or for tasks it lacks, in the model's order.
#pragma once

#include <string>
#include <vector>

namespace ordinex {

class ModelParts;

class ResultsTable {
 public:
  ResultsTable() = delete;

  using Rows = std::vector<std::vector<std::string>>;

  // display_order: task identifiers in the task table's order, top to bottom.
  static Rows rows(const ModelParts& model, const std::vector<std::string>& display_order = {});
  // The tasks of the model by overall score, highest first, ties in display_order as above.
  static std::vector<std::string> task_order(const ModelParts& model,
                                             const std::vector<std::string>& display_order = {});
};

}  // namespace ordinex
