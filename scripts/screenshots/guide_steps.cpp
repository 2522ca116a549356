#include "guide_steps.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ordinex::guide {
namespace {

// The example decision: where to spend a week of holiday.
const std::array<std::string, 4> kTasks = {"Lisbon", "Oslo", "Rome", "Vienna"};

struct Criterion {
  std::string name;
  std::string raw_weight;  // 1..5
  // How good each task is under the criterion (index as in kTasks): the higher wins a pair.
  std::array<int, 4> merit;
};
const std::array<Criterion, 3> kCriteria = {{
    {"Cost", "5", {4, 1, 2, 3}},
    {"Weather", "3", {4, 1, 3, 2}},
    {"Food", "2", {3, 1, 4, 2}},
}};

std::string task_field(const std::string& field, int n) {
  return "task-" + field + "-" + std::to_string(n);
}

// Answers the compare screen's questions for criterion c from its question panel, as a
// person would: the better task of the two shown, by its merit. Stops after `limit`
// answers, or when the panel says every pair is decided.
void answer_questions(GuideSession& s, const Criterion& c, int limit = 100) {
  auto merit_of = [&](const std::string& name) {
    for (std::size_t i = 0; i < kTasks.size(); ++i)
      if (kTasks[i] == name) return c.merit[i];
    throw GuideError("the panel shows an unknown task \"" + name + "\"");
  };
  for (int answered = 0; answered < limit; ++answered) {
    if (s.text(ask_path("compare-ask-count")).starts_with("Every pair is decided")) return;
    const bool left_better = merit_of(s.text(ask_path("compare-ask-left"))) >
                             merit_of(s.text(ask_path("compare-ask-right")));
    s.click(ask_path(left_better ? "compare-ask-left" : "compare-ask-right"));
  }
}

std::string new_document(GuideSession& s) {
  s.menu({"File", "New"});
  s.wait_for_value(main_path("curr_file"), "untitled.json");
  return "";
}

std::string add_tasks(GuideSession& s) {
  s.click(results_path("results-add"), static_cast<int>(kTasks.size()));
  for (int n = 1; n <= static_cast<int>(kTasks.size()); ++n)
    s.type(task_table_path(task_field("name", n)), kTasks[n - 1]);
  s.wait_for_value(main_path("num_tasks"), "4");
  return "";
}

std::string add_criteria(GuideSession& s) {
  s.menu({"Other", "Criteria..."});
  s.click(criteria_path("criteria-add"), static_cast<int>(kCriteria.size()));
  for (int n = 1; n <= static_cast<int>(kCriteria.size()); ++n) {
    s.type(crit_table_path("crittable-name-" + std::to_string(n)), kCriteria[n - 1].name);
    s.type(crit_table_path("crittable-rawrank-" + std::to_string(n)), kCriteria[n - 1].raw_weight);
  }
  s.click(criteria_path("criteria-update"));
  s.wait_for_value(crit_table_path("crittable-rank-1"), "50");
  return "";
}

// Back on the main screen, the heading of the first criterion opens its pairs; two
// questions are answered from the panel, so the picture shows the panel's next question
// beside answered, implied and open pairs.
std::string compare_first_criterion(GuideSession& s) {
  s.click(criteria_path("criteria-done"));
  s.click(task_table_path("task-crit-0"));
  answer_questions(s, kCriteria[0], 2);
  s.wait_for_value(ask_path("compare-ask-count"), "to go");
  return "";
}

// The rest of the pairs of every criterion, then the document saved under a name.
std::string ranked_table(GuideSession& s) {
  answer_questions(s, kCriteria[0]);
  s.click(compare_path("compare-done"));
  for (int c = 1; c < static_cast<int>(kCriteria.size()); ++c) {
    s.click(task_table_path("task-crit-" + std::to_string(c)));
    answer_questions(s, kCriteria[c]);
    s.click(compare_path("compare-done"));
  }
  s.answer_next_dialog((s.work_dir() / "holiday.json").string());
  s.menu({"File", "Save As..."});
  s.wait_for_value(main_path("curr_file"), "holiday.json");
  return "";
}

// Export... with the file name answered; returns the CSV written, for the guide's text.
std::string export_csv(GuideSession& s) {
  const std::filesystem::path csv = s.work_dir() / "holiday.csv";
  s.answer_next_dialog(csv.string());
  s.click(results_path("task-export"));
  std::ifstream in(csv, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().empty()) throw GuideError("the export wrote nothing to " + csv.string());
  return text.str();
}

// Chart...: the chart window's own "Save picture..." writes the whole chart into the
// guide's folder; then the chart is closed.
std::string chart_picture(GuideSession& s) {
  const std::filesystem::path file = s.picture_folder() / "07-chart.png";
  s.click(results_path("task-chart"));
  s.answer_next_dialog(file.string());
  s.click({"root", "chart", "chart-save"});
  if (!std::filesystem::exists(file)) throw GuideError("the chart wrote no " + file.string());
  s.click({"root", "chart", "chart-close"});
  return "";
}

}  // namespace

const std::vector<GuideStep>& guide_steps() {
  static const std::vector<GuideStep> steps = {
      {"01-new-document", "File, New: an empty document", new_document},
      {"02-tasks", "four tasks added with Add and named in the table", add_tasks},
      {"03-criteria", "the criteria screen: three criteria, raw weights 5, 3 and 2, after Update",
       add_criteria},
      {"04-compare", "the compare screen of Cost: the question panel after two answers",
       compare_first_criterion},
      {"05-table", "every pair answered, the document saved: the tasks ranked by overall score",
       ranked_table},
      {"06-export", "Export...: the table as CSV (shown in 05-table)", export_csv, false},
      {"07-chart", "Chart...: the chart window's own picture (Save picture...)", chart_picture,
       false},
  };
  return steps;
}

}  // namespace ordinex::guide
