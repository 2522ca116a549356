// Tells on which operating system the program runs. Class-level only; init() is called
// once by the main window after the root window exists.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace ordinex {

struct OsSpecific {
  struct OsBase {
    virtual ~OsBase() = default;
    virtual std::string os_name() const = 0;
  };
  struct Win : OsBase {
    std::string os_name() const override { return "win"; }
  };
  struct Mac : OsBase {
    std::string os_name() const override { return "macos"; }
  };
  struct Ubuntu : OsBase {
    std::string os_name() const override { return "ubuntu"; }
  };
  struct RaspberryPi : OsBase {
    std::string os_name() const override { return "rpi"; }
  };

  // Thrown by init on a platform it does not know, after the "bug" line is logged; start-up
  // ends with status 1. what() is the logged text.
  class Unrecognized : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // The object of the platform the program was built for; none for an unknown one.
  using PlatformObject = std::unique_ptr<OsBase> (*)();
  static std::unique_ptr<OsBase> built_platform();

  static inline std::string os_name = "unknown";
  static inline std::unique_ptr<OsBase> impl;

  // Chooses the operating-system object; a board with a device-tree model file counts as
  // a Raspberry Pi whatever the platform says. An unknown platform is logged as a bug and
  // throws Unrecognized. Tests pass another `platform`.
  static void init(const std::string& model_path = "/sys/firmware/devicetree/base/model",
                   PlatformObject platform = &built_platform);
};

}  // namespace ordinex
