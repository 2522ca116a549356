// ordinex_screenshots: makes the README guide's pictures. Starts the program in
// verification mode (on the display in DISPLAY, port 5001), takes the guide's steps in
// order and saves a picture of the window after each as <folder>/<step>.png; what a step
// wrote (the exported CSV) is printed after its line. Run through
// scripts/screenshots.sh, which gives it its own Xvfb.
// Usage: ordinex_screenshots <folder>
#include <exception>
#include <filesystem>
#include <iostream>

#include "guide_session.h"
#include "guide_steps.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using ordinex::guide::GuideSession;
  if (argc != 2) {
    std::cerr << "usage: ordinex_screenshots <folder>" << std::endl;
    return 2;
  }
  const fs::path folder = fs::absolute(argv[1]);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    std::cerr << "ordinex_screenshots: cannot make " << folder << ": " << ec.message() << std::endl;
    return 1;
  }

  GuideSession session;
  session.set_picture_folder(folder);
  const char* step_name = "start";
  try {
    session.start();
    for (const auto& step : ordinex::guide::guide_steps()) {
      step_name = step.name.c_str();
      const std::string made = step.drive(session);
      if (step.picture) {
        const fs::path file = folder / (step.name + ".png");
        session.picture(file);
        std::cout << file.string() << "\t" << step.caption << std::endl;
      } else {
        std::cout << step.name << "\t" << step.caption << std::endl;
      }
      if (!made.empty()) std::cout << made << std::endl;
    }
  } catch (const std::exception& e) {
    std::cerr << "ordinex_screenshots: step " << step_name << ": " << e.what()
              << "\nprogram output:\n"
              << session.program_output() << std::endl;
    return 1;
  }
  return 0;
}
