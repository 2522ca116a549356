// Version text of the logger package.
#pragma once

namespace vorlec {

struct ConstantsVersion {
  static constexpr const char* version = "1.3.7";
};

}  // namespace vorlec
