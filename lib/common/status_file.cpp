#include "common/status_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "vorlec_logger/json_text.h"
#include "vorlec_logger/logger.h"
#include "svc.h"

namespace ordinex {

std::vector<StatusFile::Member> StatusFile::_members_by_name() {
  auto list = members();
  std::sort(list.begin(), list.end(),
            [](const Member& a, const Member& b) { return a.name < b.name; });
  return list;
}

void StatusFile::load() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(_path, ec)) {
    save();
    return;
  }
  std::ifstream in(_path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::ordered_json data;
  try {
    data = vorlec::json_parse(text.str());
  } catch (const std::exception& e) {
    svc::log->warn("status file \"" + _path + "\" is not valid JSON, defaults used: " + e.what());
    return;
  }
  if (!data.is_object()) {
    svc::log->warn("status file \"" + _path + "\" does not hold a JSON object, defaults used");
    return;
  }
  for (auto& member : _members_by_name()) {
    auto found = data.find(member.name);
    if (found == data.end()) continue;
    if (!member.set(*found))
      svc::log->warn("status file \"" + _path + "\": member \"" + member.name +
                     "\" has the wrong type, default used");
  }
}

void StatusFile::save() {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (auto& member : _members_by_name()) data[member.name] = member.get();
  std::string text;
  try {
    text = vorlec::json_pretty(data);
  } catch (const std::exception& e) {
    // Never thrown at the caller: Exit saves the status first and must still work.
    svc::log->err("cannot write status file \"" + _path + "\": " + e.what());
    return;
  }

  std::ofstream out(_path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (out) out.flush();
  if (!out) {
    int err = errno;
    svc::log->err("cannot write status file \"" + _path + "\": " +
                  (err ? std::strerror(err) : "write failed"));
  }
}

}  // namespace ordinex
