// Varnel::run_cmd: running one command and handling its output lines.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "console.h"
#include "line_text.h"
#include "varnel.h"

extern char** environ;

namespace varnel {
namespace {

constexpr std::string_view kExcpKeywords[] = {
    "Traceback (most recent call last):", "Error:", "Permission denied", "command not found"};
constexpr std::string_view kExceptionMarker = "@@>>@@ Exception detected";
constexpr std::string_view kDeprecationMarker = "@@>>@@ Deprecation detected";
constexpr std::string_view kDeprecateKeyword = "!DEPRECATE!";

// What each byte can tell about a line: kSpecialStart, it can start what makes a line
// special (the first byte of each keyword, ESC for terminal noise, the lead byte E2 of the
// block elements); kHighByte, it is not ASCII, so the line may need decoding. A line with
// neither is an ordinary line, as nearly every line is: one pass over its bytes settles
// that, instead of a search for each keyword and a decoding.
constexpr unsigned char kSpecialStart = 1;
constexpr unsigned char kHighByte = 2;
constexpr std::array<unsigned char, 256> kByteKinds = [] {
  std::array<unsigned char, 256> kinds{};
  for (std::size_t byte = 0x80; byte < 256; ++byte) kinds[byte] = kHighByte;
  for (std::string_view keyword : kExcpKeywords)
    kinds[static_cast<unsigned char>(keyword[0])] |= kSpecialStart;
  kinds[static_cast<unsigned char>(kDeprecateKeyword[0])] |= kSpecialStart;
  kinds[0x1b] |= kSpecialStart;
  kinds[0xE2] |= kSpecialStart;
  return kinds;
}();

unsigned byte_kinds(std::string_view line) {
  unsigned kinds = 0;
  for (char c : line) kinds |= kByteKinds[static_cast<unsigned char>(c)];
  return kinds;
}
// Large reads keep a long output line near the cost of reading it plainly; lines are cut
// and decoded only once whole, so the piece size changes nothing else.
constexpr std::size_t kReadPiece = 64 * 1024;

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (auto pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

// Removes the carriage returns from the first `size` bytes at text, in place; answers the
// new size.
std::size_t without_carriage_returns(char* text, std::size_t size) {
  char* const end = text + size;
  char* const first = static_cast<char*>(std::memchr(text, '\r', size));
  if (first == nullptr) return size;
  return static_cast<std::size_t>(std::remove(first, end, '\r') - text);
}

Environment current_environment() {
  Environment env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    auto equals = text.find('=');
    if (equals != std::string_view::npos)
      env.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return env;
}

// The state of one run: counts, saved lines, the log file, and the handling of each
// output line.
class CommandRun {
 public:
  CommandRun(const Varnel& varnel, const RunCmdOptions& options)
      : _varnel(varnel), _options(options), _debug_run(varnel.debug("run")) {}

  // Opens the log file when one is given; a failure is reported as the run's line.
  bool open_log() {
    if (!_options.log_file) return true;
    _log.open(*_options.log_file, std::ios::binary | std::ios::trunc);
    if (_log) return true;
    int err = errno;
    const char* kind = strerrorname_np(err);
    save_line(0, std::string("EXCP varnel.run_cmd: ") + (kind != nullptr ? kind : "OSError") +
                     ": " + std::strerror(err) + ": '" + *_options.log_file + "'");
    return false;
  }

  // Lines are handled where they lie in the piece just read; only the start of a line whose
  // end has not come yet is kept (copied) until the next read. Carriage returns are dropped
  // in place, before the piece is cut into lines.
  void read_output(Process& process) {
    const bool only_saving = _options.quiet && !_log.is_open() && !_options.print_cb && !_debug_run;
    std::string unfinished;
    std::vector<char> piece_buffer(kReadPiece);
    char* const piece = piece_buffer.data();
    while (std::size_t got = process.read_some(piece, kReadPiece)) {
      std::string_view rest(piece, without_carriage_returns(piece, got));
      if (!unfinished.empty()) {
        const auto end = rest.find('\n');
        if (end == std::string_view::npos) {
          unfinished.append(rest);
          continue;
        }
        unfinished.append(rest.substr(0, end));
        handle_line(unfinished);
        unfinished.clear();
        rest.remove_prefix(end + 1);
      }
      const auto last_end = rest.rfind('\n');
      if (last_end != std::string_view::npos) {
        const std::string_view whole_lines = rest.substr(0, last_end + 1);
        if (only_saving)
          save_whole_lines(whole_lines);
        else
          handle_whole_lines(whole_lines);
        rest.remove_prefix(last_end + 1);
      }
      unfinished.append(rest);
    }
    // Output that did not end with a line end is saved as it is, without the checks.
    if (!unfinished.empty()) save_line(++_line_number, decode_utf8_lossy(unfinished));
  }

  void save_line(int line_number, std::string_view line) {
    if (line.empty()) return;
    _lines.push_back(line);
    if (_options.quiet && !_log.is_open() && !_options.print_cb) return;
    const std::string saved(line);
    if (!_options.quiet || _log.is_open()) {
      std::string written =
          _options.use_raw_log ? saved : replace_all("  -- " + saved, "\u2190", "\x1b");
      if (!_options.quiet) {
        write_stdout(written + "\n");
        _varnel.stdout_flush();
      }
      if (_log.is_open()) _log << written << '\n';
    }
    if (_options.print_cb) _options.print_cb(line_number, saved);
  }

  void close_log() {
    if (_log.is_open()) _log.close();
  }
  void add_to_rc(int value) { _rc += value; }
  RunCmdResult result() { return {_rc, std::move(_lines)}; }

 private:
  void handle_line(std::string_view raw) {
    const unsigned kinds = byte_kinds(raw);
    if (kinds == 0 && !_debug_run) {
      save_line(++_line_number, raw);  // ASCII: decoding would change nothing
      return;
    }
    std::string line = kinds & kHighByte ? decode_utf8_lossy(raw) : std::string(raw);
    if (_debug_run && has_unprintable(line)) announce("has hex: " + escaped_quoted(line) + "\n");
    if (!(byte_kinds(line) & kSpecialStart)) {
      save_line(++_line_number, line);
      return;
    }
    if (holds_exception_keyword(line)) {
      ++_rc;
      if (contains(line, kExceptionMarker)) return;  // a nested run's announcement
      announce("  -- @@>>@@ Exception detected: \"" + line + "\"\n");
    }
    if (contains(line, kDeprecateKeyword)) {
      ++_rc;
      if (contains(line, kDeprecationMarker)) return;
      announce("  -- @@>>@@ Deprecation detected " + std::to_string(_rc) + ": \"" + line + "\"\n");
    }
    if (is_noise_line(line)) {
      announce("@@>>@@ line skipped: " + byte_literal(line) + "\n");
      return;
    }
    save_line(++_line_number, line);
  }

  // `text` is whole lines, each ended by a line feed.
  void handle_whole_lines(std::string_view text) {
    for (auto end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
      handle_line(text.substr(0, end));
      text.remove_prefix(end + 1);
    }
  }

  // handle_whole_lines when the lines are only saved (no echo, log, callback or debug
  // output): one pass over the bytes finds the line ends and tells which lines are ordinary
  // (not empty, ASCII, nothing that can start a keyword or terminal noise), and each run of
  // ordinary lines is saved with one copy. Any other line is handled alone, as ever.
  void save_whole_lines(std::string_view text) {
    std::size_t run_start = 0;
    std::size_t line_start = 0;
    unsigned kinds = 0;
    _run_line_ends.clear();
    for (std::size_t at = 0; at < text.size(); ++at) {
      const auto byte = static_cast<unsigned char>(text[at]);
      if (byte != '\n') {
        kinds |= kByteKinds[byte];
        continue;
      }
      if (kinds == 0 && at > line_start) {
        _run_line_ends.push_back(at - run_start);
        ++_line_number;
      } else {
        save_run(text.substr(run_start, line_start - run_start));
        handle_line(text.substr(line_start, at - line_start));
        run_start = at + 1;
      }
      line_start = at + 1;
      kinds = 0;
    }
    save_run(text.substr(run_start, line_start - run_start));
  }

  void save_run(std::string_view run) {
    if (run.empty()) return;
    _lines.append_lines(run, _run_line_ends);
    _run_line_ends.clear();
  }

  static bool holds_exception_keyword(std::string_view line) {
    for (std::string_view keyword : kExcpKeywords) {
      if (contains(line, keyword)) return true;
    }
    return false;
  }

  void announce(const std::string& message) {
    write_stdout(message);
    _varnel.stdout_flush();
  }

  const Varnel& _varnel;
  const RunCmdOptions& _options;
  const bool _debug_run;
  std::ofstream _log;
  int _rc = 0;
  int _line_number = 0;
  OutputLines _lines;
  std::vector<std::size_t> _run_line_ends;  // of the run of ordinary lines being read
};

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string joined;
  for (std::size_t k = 0; k < parts.size(); ++k) joined += (k == 0 ? "" : separator) + parts[k];
  return joined;
}

}  // namespace

RunCmdResult Varnel::run_cmd(const std::vector<std::string>& cmd, const RunCmdOptions& options,
                             SharedContainer* shared_container) const {
  std::vector<std::string> argv = cmd;
  std::optional<Environment> env = options.env;
  if (_os_name == "msys2") {
    // Programs run from the MSYS2 shell, which finds them and their DLLs.
    argv = {"c:/msys64/usr/bin/bash", "-c", join(cmd, " ")};
    if (!env) env = current_environment();
  }
  CommandRun run(*this, options);
  if (!run.open_log()) return run.result();
  stdout_flush();  // earlier output comes before the command's
  auto started = Process::start(argv, options.working_dir, env);
  if (auto* error = std::get_if<StartError>(&started)) {
    run.save_line(0, "EXCP varnel.run_cmd: " + error->kind + ": " + error->text);
    run.close_log();
    RunCmdResult result = run.result();
    result.rc = 0;
    return result;
  }
  auto process = std::get<std::shared_ptr<Process>>(started);
  if (shared_container != nullptr) shared_container->fill(process, argv);
  run.read_output(*process);
  run.close_log();
  run.add_to_rc(process->wait());
  stdout_flush();
  stderr_flush();
  process->close_output();
  return run.result();
}

}  // namespace varnel
