#pragma once
// SystemProbe: everything the OS layer asks the running system while it identifies it.
//
// SystemProbe::real() answers from this machine; tests replace single members to get
// the answers of another machine (a device-tree file, another platform, a given
// lsb_release output) without depending on where they run.

#include <functional>
#include <optional>
#include <string>

namespace varnel {

struct KernelId {
  std::string system;    // kernel name, e.g. "Linux"
  std::string release;   // kernel release, e.g. "6.1.0-18-amd64"
  std::string nodename;  // network node name as the system reports it
};

struct SystemProbe {
  // Platform identifier: "linux", "darwin", "win32" or another name.
  std::string platform;
  // A file whose existence marks a device-tree machine (a Raspberry Pi and the like).
  std::string devicetree_model_path;
  std::function<std::optional<std::string>(const std::string& name)> getenv;
  std::function<KernelId()> kernel;
  // Merged output of "lsb_release -a", or nullopt when it cannot be run.
  std::function<std::optional<std::string>()> lsb_release_output;
  // The macOS product version ("14.5"), or an empty text when unknown.
  std::function<std::string()> macos_product_version;
  std::function<std::string()> home_dir;
  std::function<std::string()> login_name;

  static SystemProbe real();
};

// The platform identifier of the running system, fixed when the program was built.
std::string current_platform();

}  // namespace varnel
