// Benchmark of the document round trip at three sizes (30 tasks x 5 criteria, 100 x 10,
// 300 x 20): load_data + check_and_fix + every task's overall and per-criterion score +
// save_data, against nlohmann::json reading, parsing, dumping and writing the same file.
// Each measurement runs in a child process of its own, so that its peak memory (maximum
// resident set) can be reported; the time is the median of several runs. Both saves are
// durable alike (a new file flushed to the disk, renamed over the old one, the rename
// flushed), so the rows compare the work, not one side's flush. The rows are measured twice
// when /dev/shm is there: on the temporary directory's disk, and in memory (tmpfs, where a
// flush costs nothing), which shows the work without the disk's share.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_row.h"
#include "model.h"
#include "svc_core.h"
#include "vorlec_logger/json_text.h"
#include "vorlec_logger/logger.h"

namespace {

using ordinex::svc_core;

struct Size {
  int tasks;
  int crits;
  int runs;
};

std::string generate_document(int tasks, int crits) {
  std::mt19937 random(42);
  nlohmann::ordered_json document;
  document["next_task_id"] = tasks + 1;
  document["next_crit_id"] = crits + 1;
  auto& crit_map = document["crits"] = nlohmann::ordered_json::object();
  for (int c = 1; c <= crits; ++c) {
    crit_map["c" + std::to_string(c)] = {
        {"name", "criterion " + std::to_string(c)},
        {"rawrank", 1 + c % 5},
        {"rank", 0.0},
        {"context", "what criterion " + std::to_string(c) + " means"}};
  }
  auto& task_map = document["tasks"] = nlohmann::ordered_json::object();
  std::vector<std::string> taskids;
  for (int t = 1; t <= tasks; ++t) {
    taskids.push_back("t" + std::to_string(t));
    task_map[taskids.back()] = {{"name", "task " + std::to_string(t)}};
  }
  std::sort(taskids.begin(), taskids.end());
  nlohmann::ordered_json comps = nlohmann::ordered_json::object();
  for (int c = 1; c <= crits; ++c) {
    auto& pairs = comps.get_ref<nlohmann::ordered_json::object_t&>();
    pairs.emplace_back("c" + std::to_string(c), nlohmann::ordered_json::object());
    auto& map = pairs.back().second.get_ref<nlohmann::ordered_json::object_t&>();
    for (std::size_t i = 0; i < taskids.size(); ++i) {
      for (std::size_t j = i + 1; j < taskids.size(); ++j) {
        const unsigned draw = random() % 3;
        map.emplace_back(taskids[i] + "-" + taskids[j], draw == 2 ? nlohmann::ordered_json(nullptr)
                                                                  : nlohmann::ordered_json(draw));
      }
    }
  }
  document["comps"] = std::move(comps);
  return vorlec::json_pretty(document);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes text to path as durably as the model's save does: into a new file beside it,
// flushed to the disk, renamed over path, and the rename itself flushed.
void write_durably(const std::string& path, const std::string& text) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote <= 0) std::abort();
    done += static_cast<std::size_t>(wrote);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) std::abort();
  if (std::rename(temp.c_str(), path.c_str()) != 0) std::abort();
  const int dir =
      ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) std::abort();
  ::fsync(dir);
  ::close(dir);
}

void reference_round_trip(const std::string& in_path, const std::string& out_path) {
  std::ifstream in(in_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const nlohmann::json document = nlohmann::json::parse(text.str());
  write_durably(out_path, document.dump(2, ' ', true));
}

long model_round_trip(const std::string& in_path, const std::string& out_path) {
  static ordinex::Model& model = *new ordinex::Model();
  model.clear();
  if (!model.load_data(in_path)) std::abort();
  model.check_and_fix();
  long total = 0;
  for (const std::string& taskid : model.tasks.ids()) {
    total += model.tasks.rank_overall(taskid);
    for (const std::string& critid : model.crits.ids())
      total += model.tasks.rank_for(critid, taskid);
  }
  if (!model.save_data(out_path)) std::abort();
  return total;
}

struct Measure {
  double seconds;
  long peak_kib;
};

// Runs work in a child process; answers its time and the child's maximum resident set.
Measure in_child(const std::function<void()>& work) {
  int channel[2];
  if (pipe(channel) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double elapsed = seconds_since(start);
    if (write(channel[1], &elapsed, sizeof elapsed) != sizeof elapsed) _exit(1);
    _exit(0);
  }
  double elapsed = 0;
  if (read(channel[0], &elapsed, sizeof elapsed) != sizeof elapsed) std::abort();
  close(channel[0]);
  close(channel[1]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return {elapsed, usage.ru_maxrss};
}

Measure median_of(int runs, const std::function<void()>& work) {
  std::vector<Measure> all;
  for (int i = 0; i < runs; ++i) all.push_back(in_child(work));
  std::sort(all.begin(), all.end(),
            [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
  Measure median = all[all.size() / 2];
  for (const Measure& m : all) median.peak_kib = std::max(median.peak_kib, m.peak_kib);
  return median;
}

// The round trips at each size with the files in a new folder in base; `where` names the
// place in the rows ("disk" or "memory").
void measure_sizes(const std::filesystem::path& base, const std::string& where) {
  const auto dir = base / ("ordinex_model_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string in_path = (dir / "doc.json").string();
  const std::string out_path = (dir / "out.json").string();
  // The baseline resident set of a child that does nothing, to read the peaks against.
  const Measure idle = in_child([] {});
  std::printf("files in %s (%s); idle child peak: %ld KiB\n", dir.c_str(), where.c_str(),
              idle.peak_kib);
  std::printf("%-10s %10s %12s %12s %7s %12s %12s\n", "size", "file KiB", "reference s", "model s",
              "ratio", "ref peak KiB", "model peak KiB");
  std::vector<Size> sizes = {Size{30, 5, 21}, Size{100, 10, 11}};
  if (ordinex_bench::full_run()) sizes.insert(sizes.end(), {Size{300, 20, 5}, Size{1000, 20, 3}});
  for (const Size& size : sizes) {
    std::size_t file_size = 0;
    {
      // The text is freed before measuring, so that the children do not inherit it.
      const std::string text = generate_document(size.tasks, size.crits);
      file_size = text.size();
      std::ofstream(in_path, std::ios::binary) << text;
    }
    const Measure reference =
        median_of(size.runs, [&] { reference_round_trip(in_path, out_path); });
    const Measure model = median_of(size.runs, [&] { model_round_trip(in_path, out_path); });
    const std::string name = std::to_string(size.tasks) + "x" + std::to_string(size.crits);
    std::printf("%-10s %10zu %12.4f %12.4f %7.2f %12ld %12ld\n", name.c_str(), file_size / 1024,
                reference.seconds, model.seconds, model.seconds / reference.seconds,
                reference.peak_kib, model.peak_kib);
    const std::string label =
        std::to_string(size.tasks) + " tasks x " + std::to_string(size.crits) + " criteria";
    ordinex_bench::bench_row(
        "model: load, repair, scores, durable save (vs nlohmann parse, dump, durable write), " +
            where,
        label, model.seconds * 1e3, reference.seconds * 1e3, "ms");
    ordinex_bench::bench_row("model: peak memory of that round trip (vs nlohmann), " + where, label,
                             static_cast<double>(model.peak_kib) / 1024.0,
                             static_cast<double>(reference.peak_kib) / 1024.0, "MiB");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

// Usage: model_bench [directory]. The files go to a new folder in directory, else in the
// system's temporary directory and then again in /dev/shm when it is there.
int main(int argc, char** argv) {
  svc_core::log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, std::string("null"));
  if (argc > 1) {
    measure_sizes(argv[1], "given directory");
    return 0;
  }
  measure_sizes(std::filesystem::temp_directory_path(), "disk");
  if (std::filesystem::is_directory("/dev/shm")) measure_sizes("/dev/shm", "memory");
  return 0;
}
