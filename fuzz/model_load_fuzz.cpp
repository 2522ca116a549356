// Fuzz target: any bytes as a document file. Every input must either be refused by
// load_data or load, repair, give scores, save, and load back to exactly the same
// content, which saves to the same bytes again. No input may reach an abort: those are
// intercepted here and reported as a finding.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "model.h"
#include "svc_core.h"
#include "test_support/read_file.h"
#include "vorlec_logger/logger.h"

namespace {

using ordinex::Model;
using ordinex::svc_core;
using test_support::read_file;

struct Intercepted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "model_load_fuzz: %s\n", what.c_str());
  std::abort();
}

std::string content_of(const Model& model) {
  return std::to_string(model.next_task_id()) + " " + std::to_string(model.next_crit_id()) +
         model.crits.data().dump() + model.tasks.data().dump() + model.comps.data().dump();
}

void compute_scores(const Model& model) {
  for (const std::string& critid : model.crits.ids()) model.comps.comps_are_done(critid);
  for (const std::string& taskid : model.tasks.ids()) {
    model.tasks.rank_overall(taskid);
    for (const std::string& critid : model.crits.ids()) model.tasks.rank_for(critid, taskid);
  }
}

struct Harness {
  Harness() {
    // A logger that drops its lines, and aborts that throw instead of ending the process.
    svc_core::log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, std::string("null"));
    svc_core::abort_hook = [](const std::string& line) { throw Intercepted(line); };
    const std::string dir = "/dev/shm/ordinex_fuzz_" + std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0700);
    input = dir + "/input.json";
    saved = dir + "/saved.json";
    resaved = dir + "/resaved.json";
  }
  std::string input, saved, resaved;
};

void run(const Harness& h, Model& first, Model& second) {
  first.clear();
  if (!first.load_data(h.input)) return;
  first.check_and_fix();
  compute_scores(first);
  if (!first.save_data(h.saved)) fail("save failed");
  if (first.needs_save()) fail("mark still set after a save");

  second.clear();
  if (!second.load_data(h.saved)) fail("saved document does not load");
  second.check_and_fix();
  if (second.needs_save()) fail("saved document needed repairs");
  if (content_of(first) != content_of(second)) fail("content changed through save and load");
  if (!second.save_data(h.resaved)) fail("second save failed");
  if (read_file(h.saved) != read_file(h.resaved)) fail("saved bytes differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  static Model* first = new Model();
  static Model* second = new Model();
  {
    std::ofstream out(harness.input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    run(harness, *first, *second);
  } catch (const Intercepted& e) {
    fail(std::string("unexpected abort: ") + e.what());
  }
  return 0;
}
