/*
 * Ranks the model's tasks by overall score and lays them out as rows of text under a header. The
 * rows follow the ranking, which settles ties by the caller's display order, and their scores are
 * read from the model again as each row is built.
 */
#include "results_table.h"

#include <algorithm>
#include <unordered_map>

#include "model_parts.h"

namespace ordinex {

std::vector<std::string> ResultsTable::task_order(const ModelParts& model,
                                                  const std::vector<std::string>& display_order) {
  std::unordered_map<std::string, std::size_t> shown_at;
  // emplace keeps the first position if an identifier is repeated.
  for (std::size_t i = 0; i < display_order.size(); ++i) shown_at.emplace(display_order[i], i);
  struct Ranked {
    std::string taskid;
    int overall;
    std::size_t position;  // in the table; tasks it lacks after all others, in model order
  };
  std::vector<Ranked> ranked;
  for (const std::string& taskid : model.tasks.ids()) {
    const auto found = shown_at.find(taskid);
    ranked.push_back({taskid, model.tasks.rank_overall(taskid),
                      found != shown_at.end() ? found->second : display_order.size()});
  }
  // With display order t2, t1 and an unlisted t3, the positions are 0, 1 and 2, so equal scores
  // give t2, t1, t3. Unlisted tasks share one position, and only the stable sort keeps them in
  // model order.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.overall != b.overall ? a.overall > b.overall : a.position < b.position;
  });
  std::vector<std::string> order;
  for (const Ranked& task : ranked) order.push_back(task.taskid);
  return order;
}

ResultsTable::Rows ResultsTable::rows(const ModelParts& model,
                                      const std::vector<std::string>& display_order) {
  // Score columns follow this list and the headings follow names(), so both must run in the same
  // order.
  const std::vector<std::string> critids = model.crits.ids();
  Rows table;
  std::vector<std::string> header{"Task", "Overall"};
  for (const std::string& name : model.crits.names()) header.push_back(name);
  table.push_back(std::move(header));
  for (const std::string& taskid : task_order(model, display_order)) {
    std::vector<std::string> row{model.tasks.name_for(taskid),
                                 std::to_string(model.tasks.rank_overall(taskid))};
    for (const std::string& critid : critids) {
      row.push_back(std::to_string(model.tasks.rank_for(critid, taskid)));
    }
    table.push_back(std::move(row));
  }
  return table;
}

}  // namespace ordinex
