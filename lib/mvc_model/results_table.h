// The results table as text, in the order the main screen's task table shows it: a header
// row ("Task", "Overall", then each criterion's name in the model's order) and one row
// per task (its name, its overall score, its score under each criterion), the tasks
// ordered by overall score, highest first, tasks with equal scores in the model's order.
#pragma once

#include <string>
#include <vector>

namespace ordinex {

class Model;

class ResultsTable {
 public:
  ResultsTable() = delete;

  using Rows = std::vector<std::vector<std::string>>;

  static Rows rows(const Model& model);
};

}  // namespace ordinex
