#include "vorlec_logger/cfg.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "varnel/varnel.h"

namespace vorlec {

RunnerCfg::RunnerCfg(int entries, int count, double delay)
    : max_entries(entries), max_count(count), loop_delay(delay) {}

RunnerCfg::RunnerCfg(const RunnerCfg& other) { *this = other; }

RunnerCfg& RunnerCfg::operator=(const RunnerCfg& other) {
  max_entries.store(other.max_entries.load());
  max_count.store(other.max_count.load());
  loop_delay.store(other.loop_delay.load());
  return *this;
}

Cfg::Cfg() { (void)varnel::Varnel::instance(); }

Cfg& Cfg::instance() {
  // Never destroyed: writer threads and exit hooks use it until the process is gone.
  static Cfg& instance = *new Cfg();
  return instance;
}

void Cfg::init_config() { runner_cfg = RunnerCfg(0, 0, 0.0); }

void Cfg::save_config() { backup_cfg = runner_cfg; }

void Cfg::restore_config() { runner_cfg = backup_cfg; }

void Cfg::abort(const std::string& msg) {
  std::cout << "BUG abort " << msg << '\n';
  flush_all();
  std::exit(1);
}

void Cfg::flush_all() {
  std::cout.flush();
  std::fflush(stdout);
  const std::string& os = varnel::Varnel::instance().os_name();
  if (os == "msys2" || os == "win") {
    // The bytes below the stdio buffer: push them to the device. A pipe or terminal
    // refuses (EINVAL), which is fine: it has nothing to push.
    (void)::fsync(STDOUT_FILENO);
  }
}

}  // namespace vorlec
