// ordinex: pairwise-comparison decision helper. Program entry.
#include <cstdlib>
#include <string>
#include <vector>

#include "app.h"
#include "svc.h"
#include "tk_layer.h"

int main(int argc, char** argv) {
  tk::set_program_path(argc > 0 ? argv[0] : nullptr);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ordinex::App app;
  app.init(args);
  if (!ordinex::svc::done) {
    app.run();
    app.term();
  }
  std::exit(ordinex::svc::rc);  // exit hooks flush every logger
}
