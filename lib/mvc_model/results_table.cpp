#include "mvc_model/results_table.h"

#include <algorithm>

#include "model.h"

namespace ordinex {

ResultsTable::Rows ResultsTable::rows(const Model& model) {
  const std::vector<std::string> critids = model.crits.ids();
  Rows table;
  std::vector<std::string> header{"Task", "Overall"};
  for (const std::string& name : model.crits.names()) header.push_back(name);
  table.push_back(std::move(header));

  struct Ranked {
    std::string taskid;
    int overall;
  };
  std::vector<Ranked> ranked;
  for (const std::string& taskid : model.tasks.ids()) {
    ranked.push_back({taskid, model.tasks.rank_overall(taskid)});
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Ranked& a, const Ranked& b) { return a.overall > b.overall; });
  for (const Ranked& task : ranked) {
    std::vector<std::string> row{model.tasks.name_for(task.taskid), std::to_string(task.overall)};
    for (const std::string& critid : critids) {
      row.push_back(std::to_string(model.tasks.rank_for(critid, task.taskid)));
    }
    table.push_back(std::move(row));
  }
  return table;
}

}  // namespace ordinex
