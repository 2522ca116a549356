#include "common/cfg.h"

#include <getopt.h>

#include <filesystem>
#include <system_error>

#include "common/constants_version.h"

namespace ordinex {
namespace {

constexpr const char* program_name = "ordinex";

constexpr const char* usage_line =
    "usage: ordinex [-h] [-v] [--dev-mode | --no-dev-mode] [--ver-mode]";

constexpr const char* usage_details =
    "\n"
    "options:\n"
    "  -h, --help     show this help message and exit\n"
    "  -v, --version  print the version and exit\n"
    "  --dev-mode     development mode: every save goes to pf_temp3.json\n"
    "  --no-dev-mode  normal saving (the default)\n"
    "  --ver-mode     verification mode: listen for a test driver on 127.0.0.1:5001\n";

enum Option : int { opt_version = 'v', opt_help = 'h', opt_dev = 1000, opt_no_dev, opt_ver };

const option long_options[] = {
    {"version", no_argument, nullptr, opt_version},
    {"help", no_argument, nullptr, opt_help},
    {"dev-mode", no_argument, nullptr, opt_dev},
    {"no-dev-mode", no_argument, nullptr, opt_no_dev},
    {"ver-mode", no_argument, nullptr, opt_ver},
    {nullptr, 0, nullptr, 0},
};

EarlyExit usage_error(const std::string& message) {
  return {2, "", std::string(usage_line) + "\n" + program_name + ": error: " + message + "\n"};
}

struct Parsed {
  bool version = false;
  bool dev_mode = false;
  bool ver_mode = false;
  std::optional<EarlyExit> early_exit;  // help asked for, or a bad command line
};

// getopt_long takes any unambiguous prefix of a long option and refuses ambiguous ones
// (it names the problem on standard error itself); we add the usage line and status 2.
Parsed parse(const std::vector<std::string>& args) {
  std::vector<std::string> words{program_name};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());

  Parsed parsed;
  optind = 0;  // full re-initialisation: init may run more than once in a process
  opterr = 1;
  for (int c; (c = getopt_long(argc, argv.data(), "+vh", long_options, nullptr)) != -1;) {
    switch (c) {
      case opt_version:
        parsed.version = true;
        break;
      case opt_help:
        parsed.early_exit = EarlyExit{0, std::string(usage_line) + "\n" + usage_details, ""};
        return parsed;
      case opt_dev:
        parsed.dev_mode = true;
        break;
      case opt_no_dev:
        parsed.dev_mode = false;
        break;
      case opt_ver:
        parsed.ver_mode = true;
        break;
      default:
        parsed.early_exit = usage_error("invalid option (see above)");
        return parsed;
    }
  }
  if (optind < argc)
    parsed.early_exit = usage_error(std::string("unrecognized arguments: ") + argv[optind]);
  return parsed;
}

}  // namespace

std::optional<EarlyExit> Cfg::init(const std::vector<std::string>& args) {
  if (auto early_exit = read_command_line(args)) return early_exit;
  if (auto failure = ensure_status_dir())
    return EarlyExit{1, "", std::string(program_name) + ": " + *failure + "\n"};
  return std::nullopt;
}

std::optional<EarlyExit> Cfg::read_command_line(const std::vector<std::string>& args) {
  Parsed parsed = parse(args);
  if (parsed.early_exit) return parsed.early_exit;
  if (parsed.version) return EarlyExit{0, std::string(ConstantsVersion::version) + "\n", ""};
  dev_mode = parsed.dev_mode;
  ver_mode = parsed.ver_mode;
  return std::nullopt;
}

// The status file must not be read or written anywhere but in a real directory: when the
// path exists as something else, or cannot be made, the program says so once and stops.
std::optional<std::string> Cfg::ensure_status_dir() const {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(status_dir, ec)) return std::nullopt;
  if (fs::exists(fs::symlink_status(status_dir, ec)))
    return "status directory \"" + status_dir + "\" exists but is not a directory";
  fs::create_directories(status_dir, ec);
  if (ec) return "cannot create status directory \"" + status_dir + "\": " + ec.message();
  return std::nullopt;
}

}  // namespace ordinex
