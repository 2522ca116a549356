/*
 * Holds the settings that the owner's thread and the connection threads share, each read or
 * replaced under one mutex. Getters return copies, so a caller works on a snapshot that later
 * changes don't touch. Callbacks sit behind shared pointers to const, and a null pointer means
 * none is set.
 */
#include "server_settings.h"

#include "socket_tersel/constants.h"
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

ServerSettings::ServerSettings() : _send_timeout(Constants::send_timeout) {}

// The returned pointer keeps the callable alive, so replacing the callback during a call does not
// destroy the one running.
std::shared_ptr<const LinkedLineCallback> ServerSettings::callback() const {
  std::lock_guard lock(_mutex);
  return _callback;
}

void ServerSettings::callback(LinkedLineCallback value) {
  auto stored = value ? std::make_shared<const LinkedLineCallback>(std::move(value)) : nullptr;
  std::lock_guard lock(_mutex);
  _callback = std::move(stored);
}

void ServerSettings::callback(LineCallback value) {
  // Wrapped, an empty callback would become a non-empty lambda and count as set.
  if (!value) {
    callback(LinkedLineCallback{});
    return;
  }
  callback(
      LinkedLineCallback([plain = std::move(value)](const std::string& line, bool invalid,
                                                    const ClientLink&) { plain(line, invalid); }));
}

void ServerSettings::notice_callback(NoticeCallback value) {
  auto stored = value ? std::make_shared<const NoticeCallback>(std::move(value)) : nullptr;
  std::lock_guard lock(_mutex);
  _notice = std::move(stored);
}

void ServerSettings::notice(const std::string& text) const {
  log(text);
  std::shared_ptr<const NoticeCallback> notice;
  {
    // Only the pointer is copied under the lock; the callback runs after its release, so it may
    // use these setters itself.
    std::lock_guard lock(_mutex);
    notice = _notice;
  }
  if (notice) (*notice)(text);
}

void ServerSettings::log(std::string_view message) const {
  write_log(logger(), verbose(), "tersel srvr: ", message);
}

}  // namespace tersel
