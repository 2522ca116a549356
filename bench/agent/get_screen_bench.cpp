// "get_screen" round trip on a window of about 1,500 widgets (frames, labels, buttons,
// entries, a menu bar), against get_screen_bench.tcl run by wish in the same run: the same
// window walked with the same winfo queries, building the same report text in Tcl.
// Needs DISPLAY. Prints the minimum and the median of both and their ratios (goal: no slower
// than the script). The machine may be shared: blocks of the two alternate, and the
// minimum is the steadier figure.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_row.h"
#include "gantrel_tk.h"
#include "line_client.h"
#include "tk_layer.h"

namespace {

constexpr int kFrames = 100;  // 100 x (frame + 5 labels + 5 buttons + 4 entries) = 1,500
constexpr int kRounds = 10;   // per block
constexpr int kBlocks = 3;    // agent and wish blocks alternate, so both see the same load

using tk::Widget;

void build_window(gantrel::GantrelTk& agent) {
  auto& interp = tk::Interp::get();
  interp.call({"wm", "title", ".", "Bench"});
  interp.call({"wm", "geometry", ".", "1500x1100+0+0"});
  agent.set_name(Widget::root(), "root");
  Widget bar = Widget::create("menu", Widget::root(), {"-tearoff", "0"});
  agent.set_name(bar, "menubar");
  for (std::string m : {"File", "Edit", "Help"}) {
    Widget sub = Widget::create("menu", bar, {"-tearoff", "0"});
    bar.call({"add", "cascade", "-label", m, "-menu", sub.path()});
    for (int i = 0; i < 8; ++i)
      sub.call({"add", "command", "-label", m + " item " + std::to_string(i)});
  }
  interp.call({".", "configure", "-menu", bar.path()});
  for (int f = 0; f < kFrames; ++f) {
    std::string fs = std::to_string(f);
    Widget frame = Widget::create("frame", Widget::root());
    agent.set_name(frame, "frame-" + fs);
    frame.grid({"-row", std::to_string(f / 10), "-column", std::to_string(f % 10)});
    for (int i = 0; i < 14; ++i) {
      std::string is = std::to_string(i % 5);
      const char* kind = i < 5 ? "label" : i < 10 ? "button" : "entry";
      Widget w = Widget::create(
          kind, frame,
          i < 10 ? tk::Args{"-text", std::string(i < 5 ? "Label " : "Button ") + fs + "." + is}
                 : tk::Args{"-width", "6"});
      if (i >= 10) w.call({"insert", "0", "e" + fs + "." + is});
      w.grid({"-row", is, "-column", std::to_string(i / 5)});
      agent.set_name(w, std::string(kind) + "-" + fs + "-" + is);
    }
  }
  interp.update();
}

struct Timing {
  std::vector<double> times_us;
  size_t length = 0;

  double min() { return *std::min_element(times_us.begin(), times_us.end()); }
  double median() {
    std::sort(times_us.begin(), times_us.end());
    return times_us[times_us.size() / 2];
  }
};

// Round trips measured from a client thread while this thread runs the event loop.
void measure_agent(gantrel::testing::LineClient& client, Timing& timing) {
  std::thread driver([&] {
    auto round_trip = [&] {
      auto t0 = std::chrono::steady_clock::now();
      client.send_line(R"({"cmd": "get_screen"})");
      std::optional<std::string> line = client.wait_take(std::chrono::seconds(30));
      if (!line) std::exit(3);
      timing.length = line->size();
      return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
          .count();
    };
    round_trip();  // warm-up
    for (int r = 0; r < kRounds; ++r) timing.times_us.push_back(round_trip());
    tk::post([] { tk::Interp::get().call({"set", "::bench_done", "1"}); });
  });
  tk::Interp::get().call({"vwait", "::bench_done"});
  driver.join();
}

// Runs the Tcl reference under wish; false when it did not run.
bool measure_wish(const std::string& script, Timing& timing) {
  std::string command =
      "wish '" + script + "' " + std::to_string(kFrames) + " " + std::to_string(kRounds);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  double us = 0;
  bool ok = std::fscanf(pipe, "wish_us %zu", &timing.length) == 1;
  while (ok && std::fscanf(pipe, " %lf", &us) == 1) timing.times_us.push_back(us);
  pclose(pipe);
  return ok && !timing.times_us.empty();
}

}  // namespace

int main(int, char** argv) {
  std::string script = std::string(GANTREL_BENCH_DIR) + "/get_screen_bench.tcl";
  tk::Interp::create(argv[0]);
  gantrel::GantrelTk agent;
  int port = gantrel::testing::free_port();
  agent.init(std::nullopt, port);
  agent.set_window(Widget::root());
  build_window(agent);
  gantrel::testing::LineClient client;
  if (!client.connect(port)) return 2;
  Timing agent_t, wish_t;
  for (int block = 0; block < kBlocks; ++block) {
    measure_agent(client, agent_t);
    if (!measure_wish(script, wish_t)) {
      std::printf("wish reference did not run (is wish installed and DISPLAY set?)\n");
      return 1;
    }
  }
  std::printf("window: %d frames, %d widgets with the menus, %d rounds each\n", kFrames,
              kFrames * 15 + 4, kRounds * kBlocks);
  std::printf("agent get_screen round trip: min %8.0f us, median %8.0f us (answer %zu bytes)\n",
              agent_t.min(), agent_t.median(), agent_t.length);
  std::printf("wish script report:          min %8.0f us, median %8.0f us (report %zu bytes)\n",
              wish_t.min(), wish_t.median(), wish_t.length);
  std::printf("ratio agent / wish: min %.2f, median %.2f (goal <= 1.0)\n",
              agent_t.min() / wish_t.min(), agent_t.median() / wish_t.median());
  ordinex_bench::bench_row("agent: get_screen round trip (vs wish script walk)",
                           std::to_string(kFrames * 15 + 4) + " widgets", agent_t.median() / 1000,
                           wish_t.median() / 1000, "ms");
  return 0;
}
