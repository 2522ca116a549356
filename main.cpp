// ordinex: pairwise-comparison decision helper. Program entry.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app.h"
#include "svc.h"
#include "tk_layer.h"

namespace {

// One line on standard error and status 1: nothing may leave main as an exception.
[[noreturn]] void fail(const std::string& line) {
  std::cerr << "ordinex: " << line << std::endl;
  std::exit(1);  // exit hooks still flush every logger
}

}  // namespace

int main(int argc, char** argv) {
  try {
    tk::set_program_path(argc > 0 ? argv[0] : nullptr);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    ordinex::App app;
    if (auto early_exit = app.init(args)) {
      std::cout << early_exit->out << std::flush;
      std::cerr << early_exit->err << std::flush;
      std::exit(early_exit->status);  // exit hooks flush every logger
    }
    app.run();
    app.term();
  } catch (const ordinex::App::NoDisplay& e) {
    fail(e.what());
  } catch (const std::exception& e) {
    fail(std::string("unexpected error: ") + e.what());
  } catch (...) {
    fail("unexpected error");
  }
  std::exit(ordinex::svc::rc);  // exit hooks flush every logger
}
