// Start-up of the program against wish, measured in one run, ours and the reference in
// turn so that both see the same load:
//  - "ordinex -v" until it exits, against wish running a script that exits at once;
//  - start in verification mode until the first window is mapped, against wish showing an
//    empty window of the same size.
// The X server tells when a window appears: the bench watches the root window for the map
// of a new top-level window, the same way for both programs. Uses the automation port, so
// nothing else may run in verification mode meanwhile.
#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_row.h"

#ifndef ORDINEX_BIN
#error "ORDINEX_BIN must name the built program"
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Window {
  double ms = 0;
  int width = 0;
  int height = 0;
};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int null_fd = open("/dev/null", O_WRONLY);
  dup2(null_fd, STDOUT_FILENO);
  dup2(null_fd, STDERR_FILENO);
  if (chdir(dir.c_str()) != 0) _exit(127);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

bool automation_port_busy() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(5001);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool busy = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return busy;
}

class StartupBench {
 public:
  explicit StartupBench(Display* display) : _display(display) {
    _dir = std::filesystem::temp_directory_path() / ("ordinex_startup_" + std::to_string(getpid()));
    std::filesystem::create_directories(_dir);
    XSelectInput(_display, DefaultRootWindow(_display), SubstructureNotifyMask);
    XSync(_display, True);
  }
  ~StartupBench() { std::filesystem::remove_all(_dir); }

  std::filesystem::path script(const std::string& name, const std::string& text) {
    std::filesystem::path path = _dir / name;
    std::ofstream(path) << text;
    return path;
  }

  // Milliseconds from start to exit, or nothing when the program failed.
  std::optional<double> until_exit(const std::vector<std::string>& args) {
    auto start = Clock::now();
    pid_t pid = spawn(args, _dir);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return ms_since(start);
  }

  // From start to the map of the program's first top-level window; the program is ended
  // afterwards. Nothing when no window came within 20 s.
  std::optional<Window> until_window(const std::vector<std::string>& args) {
    XSync(_display, True);  // forget earlier windows
    auto start = Clock::now();
    pid_t pid = spawn(args, _dir);
    std::optional<Window> seen = wait_for_map(start);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return seen;
  }

 private:
  std::optional<Window> wait_for_map(Clock::time_point start) {
    const int fd = ConnectionNumber(_display);
    while (ms_since(start) < 20000) {
      while (XPending(_display) > 0) {
        XEvent event;
        XNextEvent(_display, &event);
        if (event.type != MapNotify || event.xmap.override_redirect) continue;
        double ms = ms_since(start);
        XWindowAttributes attrs{};
        XGetWindowAttributes(_display, event.xmap.window, &attrs);
        return Window{ms, attrs.width, attrs.height};
      }
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(fd, &readable);
      timeval pause{0, 2000};
      select(fd + 1, &readable, nullptr, nullptr, &pause);
    }
    return std::nullopt;
  }

  Display* _display;
  std::filesystem::path _dir;
};

void wait_port_free() {
  for (int i = 0; i < 200 && automation_port_busy(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "startup_bench needs an X display (DISPLAY)\n");
    return 1;
  }
  if (automation_port_busy()) {
    std::fprintf(stderr, "startup_bench: port 5001 is busy (a program in verification mode?)\n");
    return 1;
  }
  const int runs = ordinex_bench::full_run() ? 15 : 5;
  StartupBench bench(display);
  const std::string exit_script = bench.script("exit.tcl", "exit\n").string();

  std::vector<double> ours, reference;
  for (int i = 0; i < runs; ++i) {
    auto o = bench.until_exit({ORDINEX_BIN, "-v"});
    auto r = bench.until_exit({"wish", exit_script});
    if (!o || !r) {
      std::fprintf(stderr, "startup_bench: ordinex -v or wish failed\n");
      return 1;
    }
    ours.push_back(*o);
    reference.push_back(*r);
  }
  std::printf("ordinex -v: median %.1f ms; wish running exit: median %.1f ms (%d runs)\n",
              median(ours), median(reference), runs);
  ordinex_bench::bench_row("start-up: ordinex -v (vs wish running exit)", "1 run", median(ours),
                           median(reference), "ms");

  ours.clear();
  reference.clear();
  std::string size_text;
  for (int i = 0; i < runs; ++i) {
    wait_port_free();
    auto o = bench.until_window({ORDINEX_BIN, "--ver-mode"});
    if (!o) {
      std::fprintf(stderr, "startup_bench: ordinex showed no window within 20 s\n");
      return 1;
    }
    size_text = std::to_string(o->width) + "x" + std::to_string(o->height) + " window";
    std::string geometry = std::to_string(o->width) + "x" + std::to_string(o->height);
    auto empty = bench.script("empty.tcl", "wm geometry . " + geometry + "\n").string();
    auto r = bench.until_window({"wish", empty});
    if (!r) {
      std::fprintf(stderr, "startup_bench: wish showed no window within 20 s\n");
      return 1;
    }
    ours.push_back(o->ms);
    reference.push_back(r->ms);
  }
  std::printf("first window, verification mode: median %.1f ms; wish empty %s: median %.1f ms\n",
              median(ours), size_text.c_str(), median(reference));
  ordinex_bench::bench_row("start-up: first window in verification mode (vs wish)", size_text,
                           median(ours), median(reference), "ms");
  XCloseDisplay(display);
  return 0;
}
