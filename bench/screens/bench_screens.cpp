// Times, against plain wish scripts doing the same work in the same run and under the same
// X display (each measurement in a fresh process; medians compared):
// - building the main screen's task table, 100 tasks x 10 criteria (1,000 score cells),
//   against a script that makes the same widgets;
// - the compare screen's first view of one criterion at 100 tasks (4,950 pairs) and at
//   300 tasks (44,850 pairs): the pairs read, sorted, and the rows in view made and shown;
// - scrolling through all 44,850 pairs a page at a time: the worst frame (one page moved
//   and drawn);
// - answering the guide's questions at 300 tasks: the worst time from an answer to the next
//   question shown, against one frame (16 ms);
// - opening the compare screen and opening the chart at 30 tasks x 4 criteria (also 100 and
//   300 tasks), each against a script that shows the same, and against the 50 ms goal.
//   Compare screen, both sides: the header (Done, Sort, criterion, context), the question
//   panel, the line of controls, the list's frames and scroll bar, and three widgets (label,
//   button, label) for each row in view; the rows are sorted as the screen sorts them.
//   Chart, both sides: a toplevel with its two buttons, a canvas and a scroll bar; legend,
//   names, segments, segment scores, outlines and scores as canvas items. The standings
//   table under the bars: ours draws it as canvas texts (the driver reads them through the
//   agent); the script makes it as a plain script would, a frame of labels (4 per task and
//   the headings) in a canvas window item.
// Every measurement starts as the program opens these screens: the root window shown and
// the main screen's fonts (Tk's default font, "Arial 11", "Arial 11 bold") in use, so that
// neither side is charged for loading them, nor for Tk opening and dropping its default font
// for each widget made while no widget holds it.
// Prints one BENCH_ROW line per comparison.
//
//   bench_screens [--reps N]      needs DISPLAY (an Xvfb) and wish on the PATH
//   bench_screens --one main|compare|scroll|answer|chart TASKS [CRITERIA]
//                                 one measurement, in microseconds
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_row.h"
#include "controller.h"
#include "gantrel_tk.h"
#include "model.h"
#include "mvc_model/results_table.h"
#include "mvc_view/chart_window.h"
#include "mvc_view/compare_controls.h"
#include "mvc_view/dlgbox_wrapper.h"
#include "mvc_view/frame_compare.h"
#include "mvc_view/frame_results.h"
#include "mvc_view/screen_host.h"
#include "svc.h"
#include "tk_layer.h"

namespace {

using Json = nlohmann::ordered_json;
int num_tasks = 100;
int num_crits = 10;

// The main window's part for a screen measured alone: widgets are named through the agent,
// as in the program; there is no main screen to show or refresh.
class BenchHost : public ordinex::ScreenHost, public ordinex::AutomationNames {
 public:
  explicit BenchHost(gantrel::GantrelTk& agent) : _agent(agent) {}
  void update_screen() override {}
  void show_warning(const std::string&) override {}
  void clear_warning() override {}
  void show_main_frame() override {}
  void show_compare_frame(const std::string&) override {}
  void show_best_frame() override {}
  void rank_all(const std::vector<std::string>&) override {}
  void update_results() override {}
  AutomationNames& names() override { return *this; }
  ordinex::DlgboxWrapper& dialogs() override { return _dialogs; }
  void set_name(const tk::Widget& widget, const std::string& name) override {
    _agent.set_name(widget, name);
  }
  void add_revealer(const tk::Widget& owner, Revealer revealer) override {
    _agent.add_revealer(owner, std::move(revealer));
  }
  void remove_revealer(const tk::Widget& owner) override { _agent.remove_revealer(owner); }

 private:
  gantrel::GantrelTk& _agent;
  ordinex::DlgboxWrapper _dialogs;
};

std::string task_name(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "task-%03d", i);
  return text;
}

// The same document as ref_common.tcl: outcome of pair k under criterion c (from 1) is
// undecided, 1 or 0 by (k + c) mod 3.
Json benchmark_document() {
  Json doc = {{"next_task_id", num_tasks + 1}, {"next_crit_id", num_crits + 1}};
  doc["crits"] = Json::object();
  for (int c = 1; c <= num_crits; ++c) {
    char name[16];
    std::snprintf(name, sizeof name, "crit-%02d", c);
    doc["crits"]["c" + std::to_string(c)] = {
        {"name", name}, {"rawrank", 1}, {"rank", 0.1}, {"context", ""}};
  }
  std::vector<std::string> ids;
  doc["tasks"] = Json::object();
  for (int t = 1; t <= num_tasks; ++t) {
    ids.push_back("t" + std::to_string(t));
    doc["tasks"][ids.back()] = {{"name", task_name(t)}};
  }
  std::sort(ids.begin(), ids.end());
  doc["comps"] = Json::object();
  for (int c = 1; c <= num_crits; ++c) {
    Json map = Json::object();
    int k = 0;
    for (size_t i = 0; i < ids.size(); ++i)
      for (size_t j = i + 1; j < ids.size(); ++j, ++k) {
        int outcome = (k + c) % 3;
        map[ids[i] + "-" + ids[j]] = outcome == 0 ? Json() : Json(outcome == 1 ? 1 : 0);
      }
    doc["comps"]["c" + std::to_string(c)] = map;
  }
  return doc;
}

void load_document(const char* argv0) {
  std::string path = "/tmp/bench_screens_" + std::to_string(::getpid()) + ".json";
  std::ofstream(path) << benchmark_document().dump(2);
  ordinex::svc::model = std::make_unique<ordinex::Model>();
  ordinex::svc::ctlr = std::make_unique<ordinex::Controller>();
  ordinex::svc::model->set_listener(ordinex::svc::ctlr.get());
  if (!ordinex::svc::model->load_data(path)) {
    std::fprintf(stderr, "%s: cannot load %s\n", argv0, path.c_str());
    std::exit(1);
  }
  ordinex::svc::model->check_and_fix();
  std::remove(path.c_str());
}

long long micros_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               t0)
      .count();
}

// Unmapped labels in the fonts that the main screen keeps in use (as ref_common.tcl).
void hold_main_screen_fonts(tk::Interp& interp) {
  int i = 0;
  for (const char* font :
       {"TkDefaultFont", ordinex::ScreenHost::font, ordinex::ScreenHost::title_font})
    interp.call({"label", ".font" + std::to_string(++i), "-text", "Aa", "-font", font});
}

// One measurement in this process: what the program does to show the screen, up to the
// end of the first full update; for "scroll", the worst page step through all pairs.
int measure_once(const std::string& what, const char* argv0) {
  auto& interp = tk::Interp::create(argv0);
  static gantrel::GantrelTk agent;  // screens name their widgets through it, as in the program
  agent.set_window(tk::Widget::root());
  BenchHost host(agent);
  load_document(argv0);
  interp.call({"wm", "geometry", ".", "950x750+0+0"});
  hold_main_screen_fonts(interp);
  long long elapsed = 0;
  if (what == "chart") {
    interp.update();
    auto t0 = std::chrono::steady_clock::now();
    ordinex::ChartWindow chart(host, host.dialogs());
    const auto& model = *ordinex::svc::model;
    chart.open(model, ordinex::ResultsTable::task_order(model, {}));
    interp.update();
    elapsed = micros_since(t0);
  } else if (what == "main") {
    auto main_frame = tk::Widget::create("frame", tk::Widget::root(), {"-borderwidth", "3"});
    main_frame.pack();
    interp.update();
    auto t0 = std::chrono::steady_clock::now();
    ordinex::FrameResults results(*ordinex::svc::model, host);
    results.init(nullptr, main_frame, 2);
    results.update();
    interp.update();
    elapsed = micros_since(t0);
  } else {
    interp.update();
    auto t0 = std::chrono::steady_clock::now();
    ordinex::FrameCompare compare(tk::Widget::root(), *ordinex::svc::model, host);
    compare.init("c1");
    compare.show("c1");
    interp.update();
    elapsed = micros_since(t0);
    if (what == "answer") {
      // Answers the screen's questions as a person whose order is that of the task
      // identifiers (the left one of a pair always better); the worst time from an answer
      // to the next question shown, after a first stretch of answers.
      auto& controls = compare.controls();
      elapsed = 0;
      for (int k = 0; k < 3 * num_tasks + 60; ++k) {
        auto step = std::chrono::steady_clock::now();
        controls.answer_current(1);
        interp.update();
        if (k >= 3 * num_tasks) elapsed = std::max(elapsed, micros_since(step));
      }
    }
    if (what == "scroll") {
      auto& rows = compare.scrollable().rows();
      elapsed = 0;
      while (rows.first() + rows.shown() < rows.count()) {
        auto step = std::chrono::steady_clock::now();
        rows.scroll_pages(1);
        interp.update();
        elapsed = std::max(elapsed, micros_since(step));
      }
    }
  }
  std::printf("%lld\n", elapsed);
  std::fflush(stdout);
  std::_Exit(0);  // skip tearing down thousands of widgets: not part of the measurement
}

// Runs argv in a child process and reads the number it prints.
long long run_child(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atoll(out.c_str());
}

double median(std::vector<long long> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : static_cast<double>(v[v.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if ((args.size() == 3 || args.size() == 4) && args[0] == "--one") {
    num_tasks = std::max(2, std::atoi(args[2].c_str()));
    if (args.size() == 4) num_crits = std::max(1, std::atoi(args[3].c_str()));
    return measure_once(args[1], argv[0]);
  }
  int reps = ordinex_bench::full_run() ? 9 : 3;
  if (args.size() == 2 && args[0] == "--reps") reps = std::max(1, std::atoi(args[1].c_str()));
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_screens needs DISPLAY (start an Xvfb)\n");
    return 2;
  }
  const std::string dir = BENCH_SCREENS_DIR;
  struct Case {
    const char* label;
    const char* what;
    int tasks;
    const char* script;
    int crits = 10;
  } cases[] = {
      {"main screen 100x10 build", "main", 100, "ref_main.tcl"},
      {"compare screen first view", "compare", 100, "ref_compare.tcl"},
      {"compare screen first view", "compare", 300, "ref_compare.tcl"},
      {"compare scroll all pairs, worst frame", "scroll", 300, "ref_compare.tcl"},
      {"compare screen open", "compare", 30, "ref_compare.tcl", 4},
      {"chart open", "chart", 30, "ref_chart.tcl", 4},
      {"compare screen open", "compare", 100, "ref_compare.tcl", 4},
      {"chart open", "chart", 100, "ref_chart.tcl", 4},
      {"compare screen open", "compare", 300, "ref_compare.tcl", 4},
      {"chart open", "chart", 300, "ref_chart.tcl", 4},
  };
  // From an answer to the next question, against the one-frame budget (no script does it).
  std::vector<long long> answers;
  for (int i = 0; i < reps; ++i) answers.push_back(run_child({argv[0], "--one", "answer", "300"}));
  ordinex_bench::bench_row("screens: compare answer to next question, worst (vs one frame)",
                           "300 tasks", median(answers) / 1000, 16.0, "ms");
  for (const Case& c : cases) {
    const std::string tasks = std::to_string(c.tasks);
    const std::string crits = std::to_string(c.crits);
    std::vector<long long> ours, ref;
    for (int i = 0; i < reps; ++i) {
      ours.push_back(run_child({argv[0], "--one", c.what, tasks, crits}));
      ref.push_back(run_child({"wish", dir + "/" + c.script, c.what, tasks, crits}));
    }
    std::string size = c.what == std::string("main") ? "100 tasks x 10 criteria"
                       : c.crits == 10               ? tasks + " tasks"
                                                     : tasks + " tasks x " + crits + " criteria";
    ordinex_bench::bench_row(std::string("screens: ") + c.label + " (vs plain wish script)", size,
                             median(ours) / 1000, median(ref) / 1000, "ms");
    if (c.crits != 10 && c.tasks == 30)  // the goal of 50 ms is for 30 tasks
      ordinex_bench::bench_row(std::string("screens: ") + c.label + " (vs 50 ms goal)", size,
                               median(ours) / 1000, 50.0, "ms");
  }
  return 0;
}
