#include "common/cfg.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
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

[[noreturn]] void usage_error(const std::string& message) {
  std::cerr << usage_line << "\n" << program_name << ": error: " << message << std::endl;
  std::exit(2);
}

struct Parsed {
  bool version = false;
  bool dev_mode = false;
  bool ver_mode = false;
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
        std::cout << usage_line << "\n" << usage_details;
        std::exit(0);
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
        usage_error("invalid option (see above)");
    }
  }
  if (optind < argc) usage_error(std::string("unrecognized arguments: ") + argv[optind]);
  return parsed;
}

}  // namespace

bool Cfg::init(const std::vector<std::string>& args) {
  if (read_command_line(args)) return true;
  ensure_status_dir();
  return false;
}

bool Cfg::read_command_line(const std::vector<std::string>& args) {
  Parsed parsed = parse(args);
  if (parsed.version) {
    std::cout << ConstantsVersion::version << std::endl;
    return true;
  }
  dev_mode = parsed.dev_mode;
  ver_mode = parsed.ver_mode;
  return false;
}

// The status file must not be read or written anywhere but in a real directory: when the
// path exists as something else, or cannot be made, say so once and stop.
void Cfg::ensure_status_dir() const {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(status_dir, ec)) return;
  if (fs::exists(fs::symlink_status(status_dir, ec))) {
    std::cerr << program_name << ": status directory \"" << status_dir
              << "\" exists but is not a directory" << std::endl;
    std::exit(1);
  }
  fs::create_directories(status_dir, ec);
  if (ec) {
    std::cerr << program_name << ": cannot create status directory \"" << status_dir
              << "\": " << ec.message() << std::endl;
    std::exit(1);
  }
}

}  // namespace ordinex
