#include "server_settings.h"

#include "tersel_log.h"

namespace tersel {

std::optional<std::string> ServerSettings::ip_address() const {
  std::lock_guard lock(_mutex);
  return _ip_address;
}

void ServerSettings::ip_address(std::optional<std::string> value) {
  std::lock_guard lock(_mutex);
  _ip_address = std::move(value);
}

std::optional<int> ServerSettings::ip_port() const {
  std::lock_guard lock(_mutex);
  return _ip_port;
}

void ServerSettings::ip_port(std::optional<int> value) {
  std::lock_guard lock(_mutex);
  _ip_port = value;
}

std::shared_ptr<const LineCallback> ServerSettings::callback() const {
  std::lock_guard lock(_mutex);
  return _callback;
}

void ServerSettings::callback(LineCallback value) {
  auto stored = value ? std::make_shared<const LineCallback>(std::move(value)) : nullptr;
  std::lock_guard lock(_mutex);
  _callback = std::move(stored);
}

void ServerSettings::log(std::string_view message) const {
  write_log(logger(), verbose(), "tersel srvr: ", message);
}

}  // namespace tersel
