// The README guide's steps, in order. Each step drives the program from the state the
// previous one left to the state its screenshot shows; the driver then saves the window
// as docs/images/{name}.png (unless the step has no picture) and prints what the step
// returned, if anything. To add a step, add an entry to the table in guide_steps.cpp at
// its place in the story (the driver numbers nothing itself: the name is the file).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "guide_session.h"

namespace ordinex::guide {

struct GuideStep {
  std::string name;     // file name without ".png", e.g. "03-criteria"
  std::string caption;  // what the picture shows, printed beside the file name
  // Drives the program; returns text for the guide's reader (such as a file the step
  // wrote), or an empty text.
  std::function<std::string(GuideSession&)> drive;
  bool picture = true;  // false: the step's state is shown by an earlier picture
};

const std::vector<GuideStep>& guide_steps();

}  // namespace ordinex::guide
