#include "mvc_model/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mvc_model/document_check.h"
#include "mvc_model/ordered_json_reader.h"
#include "vorlec_logger/json_text.h"

namespace ordinex {

namespace {

std::string system_reason(const std::string& step) {
  return step + ": " + std::strerror(errno);
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DocumentFile::Error(system_reason("cannot open file"));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw DocumentFile::Error(system_reason("cannot read file"));
  return std::move(text).str();
}

bool write_all(int fd, const std::string& text) {
  const char* next = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// The mode that the new file gets: that of the file it replaces, or 0666 less the umask.
mode_t target_mode(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes, flushes and closes the temporary file; on failure reason names the step.
bool fill_temp_file(int fd, const std::string& text, mode_t mode, std::string& reason) {
  bool ok = true;
  if (!write_all(fd, text)) {
    reason = system_reason("cannot write temporary file");
    ok = false;
  } else if (::fchmod(fd, mode) != 0) {
    reason = system_reason("cannot set mode of temporary file");
    ok = false;
  } else if (::fsync(fd) != 0) {
    reason = system_reason("cannot flush temporary file");
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    reason = system_reason("cannot close temporary file");
    ok = false;
  }
  return ok;
}

// Makes the rename itself durable; a failure here does not undo a completed save.
void sync_directory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

nlohmann::ordered_json DocumentFile::read(const std::string& path) {
  nlohmann::ordered_json document;
  try {
    document = OrderedJsonReader::parse(read_text(path), kMaxDepth);
  } catch (const vorlec::JsonError& e) {
    throw Error(e.what());
  }
  const std::string problem = DocumentCheck::problem(document);
  if (!problem.empty()) throw Error("invalid document: " + problem);
  return document;
}

bool DocumentFile::write(const std::string& path, const std::string& text, std::string& reason) {
  const std::filesystem::path target(path);
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  std::string temp = (std::filesystem::path(dir) / ("." + target.filename().string() +
                                                     ".tmp-XXXXXX")).string();
  const mode_t mode = target_mode(path);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    reason = system_reason("cannot create temporary file in \"" + dir + "\"");
    return false;
  }
  bool ok = fill_temp_file(fd, text, mode, reason);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    reason = system_reason("cannot replace file");
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  sync_directory(dir);
  return true;
}

}  // namespace ordinex
