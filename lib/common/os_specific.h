// Tells on which operating system the program runs. Class-level only; init() is called
// once by the main window after the root window exists.
#pragma once

#include <memory>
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

  static inline std::string os_name = "unknown";
  static inline std::unique_ptr<OsBase> impl;

  // Chooses the operating-system object; a board with a device-tree model file counts as
  // a Raspberry Pi whatever the platform says. An unknown platform ends the process with
  // a "bug" line and status 1.
  static void init(const std::string& model_path = "/sys/firmware/devicetree/base/model");
};

}  // namespace ordinex
