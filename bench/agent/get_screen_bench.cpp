// "get_screen" round trip on a window of about 1,500 widgets (frames, labels, buttons,
// entries, a menu bar), against get_screen_bench.tcl run by wish in the same run: the same
// window walked with the same winfo queries, building the same report text in Tcl.
// Needs DISPLAY. Prints the minimum and the median of both and their ratios (goal: within
// 1.5x of the script). The machine may be shared, so the minimum is the steadier figure.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gantrel_tk.h"
#include "line_client.h"
#include "tk_layer.h"

namespace {

constexpr int kFrames = 100;  // 100 x (frame + 5 labels + 5 buttons + 4 entries) = 1,500
constexpr int kRounds = 30;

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
    for (int i = 0; i < 8; ++i) sub.call({"add", "command", "-label", m + " item " + std::to_string(i)});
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
      Widget w = Widget::create(kind, frame, i < 10 ? tk::Args{"-text", std::string(i < 5 ? "Label " : "Button ") + fs + "." + is}
                                                    : tk::Args{"-width", "6"});
      if (i >= 10) w.call({"insert", "0", "e" + fs + "." + is});
      w.grid({"-row", is, "-column", std::to_string(i / 5)});
      agent.set_name(w, std::string(kind) + "-" + fs + "-" + is);
    }
  }
  interp.update();
}

struct Timing {
  double min_us = 0;
  double median_us = 0;
  size_t length = 0;
};

// Round trips measured from a client thread while this thread runs the event loop.
Timing measure_agent(int port) {
  Timing timing;
  std::thread driver([&] {
    gantrel::testing::LineClient client;
    if (!client.connect(port)) std::exit(2);
    auto round_trip = [&] {
      auto t0 = std::chrono::steady_clock::now();
      client.send_line(R"({"cmd": "get_screen"})");
      std::optional<std::string> line;
      while (!(line = client.take())) std::this_thread::sleep_for(std::chrono::microseconds(20));
      timing.length = line->size();
      return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    };
    round_trip();  // warm-up
    std::vector<double> times;
    for (int r = 0; r < kRounds; ++r) times.push_back(round_trip());
    std::sort(times.begin(), times.end());
    timing.min_us = times.front();
    timing.median_us = times[kRounds / 2];
    tk::post([] { tk::Interp::get().call({"set", "::bench_done", "1"}); });
  });
  tk::Interp::get().call({"vwait", "::bench_done"});
  driver.join();
  return timing;
}

// Runs the Tcl reference under wish.
Timing measure_wish(const std::string& script) {
  std::string command = "wish '" + script + "' " + std::to_string(kFrames) + " " + std::to_string(kRounds);
  Timing timing;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return timing;
  if (std::fscanf(pipe, "wish_us %lf %lf %zu", &timing.min_us, &timing.median_us, &timing.length) != 3)
    timing = Timing{};
  pclose(pipe);
  return timing;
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
  Timing agent_t = measure_agent(port);
  Timing wish_t = measure_wish(script);
  std::printf("window: %d frames, %d widgets with the menus, %d rounds\n", kFrames, kFrames * 15 + 4,
              kRounds);
  std::printf("agent get_screen round trip: min %8.0f us, median %8.0f us (answer %zu bytes)\n",
              agent_t.min_us, agent_t.median_us, agent_t.length);
  std::printf("wish script report:          min %8.0f us, median %8.0f us (report %zu bytes)\n",
              wish_t.min_us, wish_t.median_us, wish_t.length);
  if (wish_t.min_us <= 0) {
    std::printf("wish reference did not run (is wish installed and DISPLAY set?)\n");
    return 1;
  }
  std::printf("ratio agent / wish: min %.2f, median %.2f (goal <= 1.5)\n", agent_t.min_us / wish_t.min_us,
              agent_t.median_us / wish_t.median_us);
  return 0;
}
