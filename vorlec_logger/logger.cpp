#include "logger.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "json_text.h"
#include "mode_immediate_facet.h"
#include "mode_normal_facet.h"
#include "mode_null_facet.h"
#include "mode_ut_facet.h"
#include "varnel/line_text.h"
#include "vorlec_logger/cfg.h"
#include "vorlec_logger/constants_version.h"

namespace vorlec {

namespace {

// Every logger ever made, in order of construction. Never destroyed: exit hooks use it.
struct LoggerRegistry {
  std::mutex mutex;
  std::vector<VorlecLogger*> pending_term;
};

LoggerRegistry& registry() {
  static LoggerRegistry& instance = *new LoggerRegistry();
  return instance;
}

// One exit hook is registered per logger. Hooks run in reverse order of registration, so
// each run takes the most recently made logger that has not been terminated yet; this
// keeps the loggers' place among the process's other exit hooks.
void term_most_recent_logger() {
  VorlecLogger* logger = nullptr;
  {
    std::lock_guard guard(registry().mutex);
    if (registry().pending_term.empty()) return;
    logger = registry().pending_term.back();
    registry().pending_term.pop_back();
  }
  logger->term();
}

ModeBaseFacet* make_mode(const std::optional<std::string>& name) {
  if (!name || *name == "normal") return new ModeNormalFacet();
  if (*name == "immediate") return new ModeImmediateFacet();
  if (*name == "ut" || *name == "mock") {
    cfg().mode = "ut";
    return new ModeUtFacet();
  }
  if (*name == "null") return new ModeNullFacet();
  cfg().abort(fmt::format(
      "Unknown mode: \"{}\", choose \"normal\", \"immediate\", \"ut\", \"mock\" or \"null\"",
      *name));
}

std::string demangled_type_name(const std::exception& excp) {
  const char* mangled = typeid(excp).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : mangled;
}

// "{type}: {message}" for the exception and each exception nested in it, the innermost
// cause first, so that the report ends with the exception's own type and message.
void append_report(std::vector<std::string>& lines, const std::exception& excp) {
  try {
    std::rethrow_if_nested(excp);
  } catch (const std::exception& cause) {
    append_report(lines, cause);
    lines.emplace_back("The above exception was the direct cause of the following exception:");
  } catch (...) {
    lines.emplace_back("(a nested exception of a type not derived from std::exception)");
  }
  std::string text = demangled_type_name(excp) + ": " + excp.what();
  std::size_t begin = 0;
  for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  lines.push_back(text.substr(begin));
}

LogEntry line_entry(const LogEntry& like, const char* prefix, std::string text) {
  LogEntry entry{like.always, like.verbose, like.dts, prefix, {}, like.user_pfx, like.color};
  entry.msgs.emplace_back(std::move(text));
  return entry;
}

}  // namespace

VorlecLogger::VorlecLogger(std::optional<std::string> path, int max_entries, double loop_delay,
                           std::optional<std::string> mode) {
  Cfg& c = cfg();
  c.mode = mode;
  c.path = path;
  c.verbose = true;
  c.log_format = Cfg::log_format_elapsed;
  c.start_time = 0.0;
  c.dots = 0;
  c.max_dots = 25;
  c.init_config();
  set_max_entries(max_entries);
  set_loop_delay(loop_delay);
  c.save_config();
  _mode = make_mode(mode);
  _mode->set_log_it_fn();
  std::lock_guard guard(registry().mutex);
  registry().pending_term.push_back(this);
  std::atexit(term_most_recent_logger);
}

std::string VorlecLogger::version() const { return ConstantsVersion::version; }

void VorlecLogger::set_verbose(bool value) { cfg().verbose = value; }

void VorlecLogger::set_format(const std::string& form) {
  save();
  if (form == "elapsed") {
    cfg().log_format = Cfg::log_format_elapsed;
  } else if (form == "prefix") {
    cfg().log_format = Cfg::log_format_prefix;
  } else if (form == "none") {
    cfg().log_format = Cfg::log_format_none;
  } else {
    cfg().abort(
        fmt::format("Unknown format: \"{}\", choose \"elapsed\", \"prefix\" or \"none\"", form));
  }
  _mode->set_log_it_fn();
}

void VorlecLogger::set_max_entries(int value) {
  if (value <= 0) cfg().abort("max_entries must be greater than 0");
  cfg().runner_cfg.max_entries = value;
}

void VorlecLogger::set_loop_delay(double loop_delay) {
  // Written as "not >=" so that not-a-number is refused too.
  if (!(loop_delay >= 0.001)) cfg().abort("loop_delay must be >= 0.001 seconds");
  cfg().runner_cfg.loop_delay = loop_delay;
  // 1/loop_delay rounded to one decimal place, then cut: 0.25 gives 4, 0.3 gives 3.
  const double wakeups = std::nearbyint(10.0 / loop_delay) / 10.0;
  cfg().runner_cfg.max_count = static_cast<int>(std::min(wakeups, 1e9));
}

void VorlecLogger::set_max_dots(int value) {
  if (value <= 0) cfg().abort("max_dots must be greater than 0");
  cfg().max_dots = value;
}

void VorlecLogger::save() { _mode->save(); }

void VorlecLogger::term() {
  try {
    _mode->save();
  } catch (...) {
    // At process end the output may already be gone; stopping the writer still matters.
  }
  _mode->term_step2();
}

std::vector<std::string> VorlecLogger::ut_lines() const { return _mode->ut_lines(); }

void VorlecLogger::ut_clear() { _mode->ut_clear(); }

void VorlecLogger::ut_adjust_time(double delta) {
  Cfg& c = cfg();
  c.start_time = c.start_time + delta;
}

void VorlecLogger::full_dts(const LogOpts& opts) {
  LogEntry entry = _new_entry(nullptr, false);
  entry.msgs.emplace_back(std::monostate{});
  entry.user_pfx = opts.pfx;
  entry.color = opts.color;
  _log_it(std::move(entry));
}

void VorlecLogger::num_output(const std::vector<std::string>& lines, const LogOpts& opts) {
  long long lineno = 0;
  for (const auto& text : lines) output(++lineno, text, opts);
}

void VorlecLogger::check_all(bool passed, const std::string& title,
                             const std::vector<std::string>& lines, const LogOpts& opts) {
  check(passed, title + ": " + (passed ? "True" : "False"), opts);
  for (const auto& text : lines) check(passed, "   - " + text, opts);
}

void VorlecLogger::exception(const std::exception& excp, std::optional<int> max_lines,
                             const LogOpts& opts) {
  LogEntry first = _entry("EXCP", true, excp.what(), opts);
  std::vector<std::string> report;
  append_report(report, excp);
  int count = 1;
  const LogEntry like = first;
  _log_it(std::move(first));
  for (auto& text : report) {
    if (max_lines && count >= *max_lines) return;
    _log_it(line_entry(like, "EXCP", std::move(text)));
    ++count;
  }
}

void VorlecLogger::dot(const LogOpts& opts) {
  LogEntry entry = _new_entry(".", false);
  entry.msgs.emplace_back(std::monostate{});
  entry.color = opts.color;
  _log_it(std::move(entry));
}

LogEntry VorlecLogger::_new_entry(const char* prefix, bool always) {
  LogEntry entry;
  entry.always = always;
  entry.verbose = cfg().verbose;
  entry.dts = now_dts();
  if (prefix) entry.prefix = prefix;
  return entry;
}

std::string VorlecLogger::_lineno_text(std::optional<long long> lineno) {
  return lineno ? fmt::format("{:>3}]", *lineno) : std::string(4, ' ');
}

void VorlecLogger::_log_it(LogEntry&& entry) { _mode->log_it(std::move(entry)); }

void VorlecLogger::_json_body(LogEntry&& heading, const nlohmann::ordered_json& j) {
  const LogEntry like = heading;
  _log_it(std::move(heading));
  // Bytes that are not UTF-8 in a JSON text become U+FFFD, as in any other value: only
  // text that is not JSON makes the call fail.
  const std::string text =
      j.is_string()
          ? json_pretty(json_parse(varnel::decode_utf8_lossy(j.get_ref<const std::string&>())))
          : json_pretty(j);
  std::size_t begin = 0;
  for (auto end = text.find('\n');; end = text.find('\n', begin)) {
    _log_it(line_entry(like, " >", text.substr(begin, end - begin)));
    if (end == std::string::npos) return;
    begin = end + 1;
  }
}

// Rows of up to 16 bytes: "{offset:>3} 0x{offset:02X}:", then " XX" per byte, with two
// more blanks after the 8th. A row goes out when a 17th byte arrives and at the end, so
// empty data gives one row without bytes.
void VorlecLogger::_hex_body(LogEntry&& heading, std::string_view data) {
  const LogEntry like = heading;
  _log_it(std::move(heading));
  const auto row_start = [](std::size_t offset) {
    return fmt::format("{:>3} 0x{:02X}:", offset, offset);
  };
  const auto hand_over = [&](std::string row) {
    LogEntry entry = line_entry(like, " ", " ");
    entry.msgs.emplace_back(std::move(row));
    _log_it(std::move(entry));
  };
  std::string row = row_start(0);
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i > 0 && i % 16 == 0) {
      hand_over(std::move(row));
      row = row_start(i);
    }
    row += fmt::format(" {:02X}", static_cast<unsigned char>(data[i]));
    if (i % 16 == 7) row += "  ";
  }
  hand_over(std::move(row));
}

}  // namespace vorlec
