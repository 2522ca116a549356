#pragma once
// Text helpers of the command runner: decoding output lines, recognising terminal
// noise, and the escaped forms in which lines are reported.

#include <string>
#include <string_view>

namespace varnel {

// Decodes UTF-8 bytes into valid UTF-8 text: every invalid sequence (each maximal
// ill-formed part) becomes U+FFFD, so a line never fails to decode.
std::string decode_utf8_lossy(std::string_view bytes);

// Terminal noise that the runner drops: cursor hide and show, a line beginning with
// ESC that holds a digit directly followed by "%" (a progress display), and any line
// holding a block element (U+2580 to U+259F).
bool is_noise_line(std::string_view line);

// The bytes as a byte literal: b'...' (or b"..." when the bytes hold an apostrophe and
// no double quote), printable ASCII as is, \t \n \r, every other byte as \xNN.
std::string byte_literal(std::string_view bytes);

// True when the (valid UTF-8) text holds a character that does not print: a control
// character, a separator other than the blank, a format or private-use character, a
// noncharacter.
bool has_unprintable(std::string_view text);

// The text in double quotes with C-style escapes: \" and \\, \xNN for control bytes
// and other characters below U+0100, \uXXXX and \UXXXXXXXX above; printable ASCII as is.
std::string escaped_quoted(std::string_view text);

}  // namespace varnel
