// The warning line of a screen: a label as wide as the rows gridded below it, which wraps
// long messages to that width so that it never pushes the rows out of the window.
#pragma once

#include <string>

#include "tk_layer.h"

namespace ordinex {

// Makes the label in parent (widget path prefix as tk::Widget::create); the caller grids
// it sticky "ew" over its columns.
tk::Widget make_warning_line(const tk::Widget& parent, const std::string& prefix = "w");

}  // namespace ordinex
