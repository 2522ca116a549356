#pragma once
// Writing to standard output from the runner's two threads: each message is handed to
// the C stream in one call, so that messages never interleave.

#include <cstdio>
#include <string>
#include <string_view>

namespace varnel {

inline void write_stdout(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stdout);
}

// "rc=" and the value, padded on the right with blanks to 6 characters.
inline std::string rc_field(int rc) {
  std::string field = "rc=" + std::to_string(rc);
  if (field.size() < 6) field.append(6 - field.size(), ' ');
  return field;
}

}  // namespace varnel
