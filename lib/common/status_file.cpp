/*
 * Moves a status object's fields to and from one JSON file through the get and set functions that
 * members() supplies. Loading reads the whole text, parses it, then offers each field its value;
 * trouble at any stage is logged and leaves the remaining fields as they were. Both directions
 * report through svc_core::log, which must be set beforehand.
 */
#include "common/status_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "svc_core.h"
#include "vorlec_logger/json_text.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

std::vector<StatusFile::Member> StatusFile::_members_by_name() {
  auto list = members();
  // An ordered_json object keeps insertion order, so this sort fixes the order in the file:
  // recent_files, win_geometry, win_size.
  std::sort(list.begin(), list.end(),
            [](const Member& a, const Member& b) { return a.name < b.name; });
  return list;
}

bool StatusFile::_read_text(std::string& text, std::string& reason) const {
  const int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
    // An interrupted read has transferred nothing and is simply repeated; this test must come
    // before the general error branch.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = std::strerror(errno);
      ::close(fd);
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

void StatusFile::load() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(_path, ec)) {
    save();
    return;
  }
  std::string text;
  std::string reason;
  if (!_read_text(text, reason)) {
    svc_core::log->warn("status file \"" + _path + "\" cannot be read, defaults used: " + reason);
    return;
  }
  nlohmann::ordered_json data;
  try {
    data = vorlec::json_parse(text);
  } catch (const std::exception& e) {
    svc_core::log->warn("status file \"" + _path +
                        "\" is not valid JSON, defaults used: " + e.what());
    return;
  }
  if (!data.is_object()) {
    svc_core::log->warn("status file \"" + _path + "\" does not hold a JSON object, defaults used");
    return;
  }
  // Each member stands alone: a win_size of [950, "x"] is refused while recent_files still loads.
  // Names in the file that no member claims are ignored, and the next save drops them.
  for (auto& member : _members_by_name()) {
    auto found = data.find(member.name);
    if (found == data.end()) continue;
    if (!member.set(*found))
      svc_core::log->warn("status file \"" + _path + "\": member \"" + member.name +
                          "\" has the wrong type, default used");
  }
}

void StatusFile::save() {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (auto& member : _members_by_name()) data[member.name] = member.get();
  std::string text;
  try {
    // The text is complete before the file is opened, because opening truncates it; a failed
    // conversion leaves the old file intact.
    text = vorlec::json_pretty(data);
  } catch (const std::exception& e) {
    // Never thrown at the caller: Exit saves the status first and must still work.
    svc_core::log->err("cannot write status file \"" + _path + "\": " + e.what());
    return;
  }

  std::ofstream out(_path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (out) out.flush();
  if (!out) {
    // Copied before the logging calls can change errno; 0 gives the generic text.
    int err = errno;
    svc_core::log->err("cannot write status file \"" + _path +
                       "\": " + (err ? std::strerror(err) : "write failed"));
  }
}

}  // namespace ordinex
