// Text typed into the tables' entries, as the screens check it: blanks around a name do
// not count, and lengths are in characters of UTF-8 text, not bytes.
#pragma once

#include <cstddef>
#include <string>

namespace ordinex {

// The text without the blanks (space, tab, newline, return, form feed, vertical tab) at
// either end; empty when the text is blanks only.
std::string strip(const std::string& text);

// Number of characters of a UTF-8 text: continuation bytes are not counted.
std::size_t char_count(const std::string& text);

}  // namespace ordinex
