// VorlecLogger: the one way every part of the system writes progress and diagnostic lines.
// Each operation stamps a LogEntry with the wall-clock time and hands it to the output mode
// chosen at construction ("normal", "immediate", "ut"/"mock" or "null"), which renders it
// with the current line format and writes it, at once or from a background writer.
//
// Every logging operation takes its message parts as any number of displayable values
// (text as is, numbers in decimal, booleans True/False, JSON values as compact JSON, other
// types through their operator<<). The options go among the parts as a LogOpts value,
// which is never written:
//   log->ok("saved ", n);
//   log->warn("disk ", pct, "% full", vorlec::color("yellow"));
//   log->info("ready", vorlec::LogOpts{.pfx = "srv", .color = "green"});
//
// Loggers are made with new and never deleted: the exit hooks write out what each logger
// ever made still has queued, the most recently made first. All loggers share the
// process-wide Cfg, which every construction resets.
#pragma once

#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "log_entry.h"

namespace vorlec {

class ModeBaseFacet;

// A user prefix written before the line (padded to 4 characters and one blank), and a
// colour ("green", "yellow", "red", "blue" or a literal escape sequence) around the line.
struct LogOpts {
  std::optional<std::string> pfx;
  std::optional<std::string> color;
};

inline LogOpts pfx(std::string text) { return {std::move(text), std::nullopt}; }
inline LogOpts color(std::string name) { return {std::nullopt, std::move(name)}; }

class VorlecLogger {
 public:
  // Resets the shared configuration, sets the pacing, creates the mode by name (null or
  // "normal", "immediate", "ut"/"mock", "null"; any other name aborts) and registers the
  // exit hook. Throws std::system_error when the log file at path cannot be opened.
  explicit VorlecLogger(std::optional<std::string> path = std::nullopt, int max_entries = 10,
                        double loop_delay = 0.25, std::optional<std::string> mode = std::nullopt);
  VorlecLogger(const VorlecLogger&) = delete;
  VorlecLogger& operator=(const VorlecLogger&) = delete;
  // Never deleted: the exit hooks and the writer thread use the object until the end.
  ~VorlecLogger() = delete;

  std::string version() const;

  // Setters of the shared configuration; bad values end the process ("BUG abort ...").
  void set_verbose(bool value);
  void set_format(const std::string& form);  // "elapsed", "prefix" or "none"
  void set_max_entries(int value);
  void set_loop_delay(double loop_delay);
  void set_max_dots(int value);

  void save();
  void term();
  std::vector<std::string> ut_lines() const;
  void ut_clear();
  void ut_adjust_time(double delta);

  // Logging operations: the tag each one writes is in the comment.
  void full_dts(const LogOpts& opts = {});  // "DTS" line
  template <class... P>
  void start(P&&... p) {
    _log("====", false, std::forward<P>(p)...);
  }
  template <class... P>
  void line(P&&... p) {
    _log("", false, std::forward<P>(p)...);
  }
  template <class... P>
  void highlight(P&&... p) {
    _log("--->", false, std::forward<P>(p)...);
  }
  template <class... P>
  void ok(P&&... p) {
    _log("OK", false, std::forward<P>(p)...);
  }
  template <class... P>
  void err(P&&... p) {
    _log("ERR", true, std::forward<P>(p)...);
  }
  template <class... P>
  void warn(P&&... p) {
    _log("WARN", false, std::forward<P>(p)...);
  }
  template <class... P>
  void bug(P&&... p) {
    _log("BUG", true, std::forward<P>(p)...);
  }
  template <class... P>
  void dbg(P&&... p) {
    _log("DBG", false, std::forward<P>(p)...);
  }
  template <class... P>
  void raw(P&&... p) {
    _log(nullptr, false, std::forward<P>(p)...);
  }
  template <class... P>
  void debug(P&&... p) {
    dbg(std::forward<P>(p)...);
  }
  template <class... P>
  void info(P&&... p) {
    line(std::forward<P>(p)...);
  }
  template <class... P>
  void warning(P&&... p) {
    warn(std::forward<P>(p)...);
  }
  template <class... P>
  void error(P&&... p) {
    err(std::forward<P>(p)...);
  }
  template <class... P>
  void critical(P&&... p) {
    _log("CRIT", true, std::forward<P>(p)...);
  }

  // " --" line whose text starts with "  7]" (lineno right-aligned in 3 columns) or, without
  // a line number, with four blanks.
  template <class... P>
  void output(std::optional<long long> lineno, P&&... p) {
    _log(" --", false, _lineno_text(lineno), std::forward<P>(p)...);
  }
  // output() for each line, numbered from 1.
  void num_output(const std::vector<std::string>& lines, const LogOpts& opts = {});

  // ok() when passed, else err().
  template <class... P>
  void check(bool passed, P&&... p) {
    if (passed) {
      ok(std::forward<P>(p)...);
    } else {
      err(std::forward<P>(p)...);
    }
  }
  // check() of "{title}: True|False", then of "   - {line}" for each line.
  void check_all(bool passed, const std::string& title, const std::vector<std::string>& lines,
                 const LogOpts& opts = {});

  // A heading line with the parts, then the value as pretty JSON, one " >" line per line.
  // A JSON string value is taken as JSON text and parsed first; text that is not JSON
  // throws JsonError after the heading has been logged. Bytes that are not UTF-8, in the
  // value or in the text, are written as U+FFFD and never make the call fail.
  template <class... P>
  void json(const nlohmann::ordered_json& j, P&&... p) {
    _json_body(_entry(" ", false, std::forward<P>(p)...), j);
  }

  // A heading line with the parts, then rows of up to 16 bytes: offset in decimal and hex,
  // then the bytes in upper-case hex.
  template <class... P>
  void hex(std::string_view data, P&&... p) {
    _hex_body(_entry(" ", false, std::forward<P>(p)...), data);
  }
  template <class... P>
  void hex(std::span<const std::uint8_t> data, P&&... p) {
    hex(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
        std::forward<P>(p)...);
  }

  // The exception's message, then report lines naming its type and message (and those of
  // nested exceptions); at most max_lines "EXCP" lines in all, never fewer than one.
  void exception(const std::exception& excp, std::optional<int> max_lines = std::nullopt,
                 const LogOpts& opts = {});

  // One progress dot; dots collect on lines of cfg.max_dots. Only the colour is used.
  void dot(const LogOpts& opts = {});

 private:
  template <class... P>
  void _log(const char* prefix, bool always, P&&... p) {
    _log_it(_entry(prefix, always, std::forward<P>(p)...));
  }

  template <class... P>
  LogEntry _entry(const char* prefix, bool always, P&&... p) {
    LogEntry entry = _new_entry(prefix, always);
    (_add(entry, std::forward<P>(p)), ...);
    return entry;
  }

  template <class T>
  static void _add(LogEntry& entry, T&& value) {
    if constexpr (std::is_same_v<std::remove_cvref_t<T>, LogOpts>) {
      if (value.pfx) entry.user_pfx = value.pfx;
      if (value.color) entry.color = value.color;
    } else {
      entry.msgs.push_back(to_part(std::forward<T>(value)));
    }
  }

  static LogEntry _new_entry(const char* prefix, bool always);
  static std::string _lineno_text(std::optional<long long> lineno);
  void _log_it(LogEntry&& entry);
  void _json_body(LogEntry&& heading, const nlohmann::ordered_json& j);
  void _hex_body(LogEntry&& heading, std::string_view data);

  ModeBaseFacet* _mode = nullptr;
};

}  // namespace vorlec
