#pragma once

#include <string>

namespace tersel {

// A received line as text: white space trimmed at both ends, and every byte sequence that is
// not valid UTF-8 replaced by U+FFFD, so callers always get well-formed UTF-8.
// `ascii`: the caller knows the bytes are all ASCII, so they need no look for sequences to
// replace.
std::string clean_text(std::string bytes, bool ascii = false);

}  // namespace tersel
