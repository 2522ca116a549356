#pragma once
// A SystemProbe that answers as a given machine, for tests that must not depend on
// the machine they run on.

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "system_probe.h"

namespace varnel::testing {

struct FakeMachine {
  std::string platform = "linux";
  std::string devicetree_model_path = "/nonexistent/devicetree/model";
  std::map<std::string, std::string> env;
  KernelId kernel{"Linux", "6.1.0-test", "Build-Box.local"};
  std::optional<std::string> lsb_output =
      "Distributor ID:\tUbuntu\nRelease:\t22.04\nCodename:\tjammy\n";
  std::string macos_version = "13.1";
  std::string home = "/home/ann";
  std::string login = "ann";
  // Counts the system queries for the OS version, so a test can see none was made.
  std::shared_ptr<std::atomic<int>> version_queries = std::make_shared<std::atomic<int>>(0);

  SystemProbe probe() const {
    SystemProbe probe;
    probe.platform = platform;
    probe.devicetree_model_path = devicetree_model_path;
    auto env_copy = env;
    probe.getenv = [env_copy](const std::string& name) -> std::optional<std::string> {
      auto found = env_copy.find(name);
      if (found == env_copy.end()) return std::nullopt;
      return found->second;
    };
    auto kernel_copy = kernel;
    probe.kernel = [kernel_copy] { return kernel_copy; };
    auto queries = version_queries;
    auto lsb = lsb_output;
    probe.lsb_release_output = [queries, lsb] {
      ++*queries;
      return lsb;
    };
    auto mac = macos_version;
    probe.macos_product_version = [queries, mac] {
      ++*queries;
      return mac;
    };
    auto home_copy = home;
    probe.home_dir = [home_copy] { return home_copy; };
    auto login_copy = login;
    probe.login_name = [login_copy] { return login_copy; };
    return probe;
  }
};

}  // namespace varnel::testing
