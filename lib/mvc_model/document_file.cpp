#include "document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "document_check.h"
#include "ordered_json_reader.h"
#include "vorlec_logger/json_text.h"

namespace ordinex {

namespace {

// Links followed at most in a chain, as the kernel does (MAXSYMLINKS).
constexpr int kMaxLinkHops = 40;

std::string system_reason(const std::string& step, int error = errno) {
  return step + ": " + std::strerror(error);
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// Reads the whole file from the start; false with errno set when a read fails.
bool read_all(int fd, std::string& text) {
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
}

std::string read_text(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw DocumentFile::Error(system_reason("cannot open file"), true);
  std::string text;
  const bool ok = read_all(fd, text);
  const int error = errno;
  ::close(fd);
  if (!ok) throw DocumentFile::Error(system_reason("cannot read file", error), true);
  return text;
}

bool write_all_at(int fd, const std::string& text, off_t offset) {
  const char* next = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::pwrite(fd, next, left, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    next += written;
    offset += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// The file that path finally names: symbolic links followed, a relative link taken from
// the directory of the link. A path that does not exist (a new file, or the end of a
// dangling link) is the file to create.
bool resolve_links(const std::string& path, std::string& target, std::string& reason) {
  std::filesystem::path current(path);
  for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = current.string();
      return true;
    }
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(current, error);
    if (error) {
      reason = "cannot read link " + quoted(current.string()) + ": " + error.message();
      return false;
    }
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  reason = system_reason("cannot follow link " + quoted(path), ELOOP);
  return false;
}

std::optional<struct stat> status_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info;
}

// A new file gets 0666 less the umask, as any program's new file does.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Gives the temporary file the owner, group and permission bits of the file it replaces.
// Owner and group are kept where the process may (root, or a group it belongs to); the
// mode is set last, since a change of owner clears the set-user-ID and set-group-ID bits.
bool take_over_attributes(int fd, const std::optional<struct stat>& existing, std::string& reason) {
  if (existing && ::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
    (void)::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
  }
  const mode_t mode = existing ? existing->st_mode & 07777 : new_file_mode();
  if (::fchmod(fd, mode) != 0) {
    reason = system_reason("cannot set mode of temporary file");
    return false;
  }
  return true;
}

// Writes, flushes and closes the temporary file; on failure reason names the step.
bool fill_temp_file(int fd, const std::string& text, const std::optional<struct stat>& existing,
                    std::string& reason) {
  bool ok = true;
  if (!write_all_at(fd, text, 0)) {
    reason = system_reason("cannot write temporary file");
    ok = false;
  } else if (!take_over_attributes(fd, existing, reason)) {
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

// Rewrites the open file with text: room for the new text is reserved first, so that a
// full disk or a size limit fails before a byte of the old text is overwritten.
bool overwrite(int fd, const std::string& text, off_t old_size, std::string& reason) {
  const auto new_size = static_cast<off_t>(text.size());
  if (new_size > old_size && ::fallocate(fd, 0, 0, new_size) != 0 && errno != EOPNOTSUPP) {
    reason = system_reason("cannot make room in file");
    (void)::ftruncate(fd, old_size);
    return false;
  }
  if (!write_all_at(fd, text, 0)) {
    reason = system_reason("cannot write file");
    return false;
  }
  if (::ftruncate(fd, new_size) != 0) {
    reason = system_reason("cannot set length of file");
    return false;
  }
  if (::fsync(fd) != 0) {
    reason = system_reason("cannot flush file");
    return false;
  }
  return true;
}

// The save when no temporary file can stand beside the file: the file itself is written
// and flushed. Should writing fail half-way, the old text (read first) is put back.
bool write_in_place(const std::string& file, const std::string& text,
                    const std::string& why_in_place, std::string& reason) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    reason = why_in_place + "; " + system_reason("cannot open file for writing");
    return false;
  }
  std::string old_text;
  if (!read_all(fd, old_text)) {
    reason = why_in_place + "; " + system_reason("cannot read file");
    ::close(fd);
    return false;
  }
  const auto old_size = static_cast<off_t>(old_text.size());
  std::string failure;
  bool ok = overwrite(fd, text, old_size, failure);
  if (!ok) {
    reason = why_in_place + "; " + failure;
    std::string ignored;
    (void)overwrite(fd, old_text, static_cast<off_t>(text.size()), ignored);
  }
  if (::close(fd) != 0 && ok) {
    reason = system_reason("cannot close file");
    ok = false;
  }
  return ok;
}

// Failures that writing through a temporary file meets in a directory that the process
// may not change, though it may write the file: writing in place can still save.
bool in_place_may_help(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == ENOSPC ||
         error == EDQUOT;
}

// Whether name is one of file's own temporary files: "." + file + ".tmp-" and the six
// letters and digits that mkostemp puts in place of "XXXXXX".
bool is_own_temp_name(const std::string& name, const std::string& file) {
  const std::string prefix = "." + file + ".tmp-";
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

}  // namespace

int DocumentFile::remove_stale_temp_files(const std::string& dir, const std::string& file,
                                          std::chrono::system_clock::time_point now) {
  std::error_code ec;
  std::filesystem::directory_iterator entries(dir, ec);
  if (ec) return 0;
  const auto cutoff = std::chrono::system_clock::to_time_t(now - kStaleTempAge);
  int removed = 0;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!is_own_temp_name(name, file)) continue;
    struct stat info {};
    // Only regular files (a link of that name is not ours), older than the cutoff, so that
    // a save running in another process at this moment keeps its file.
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (info.st_mtime >= cutoff) continue;
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

nlohmann::ordered_json DocumentFile::read(const std::string& path) {
  nlohmann::ordered_json document;
  try {
    document = OrderedJsonReader::parse(read_text(path), kMaxDepth);
  } catch (const vorlec::JsonError& e) {
    throw Error(e.what());
  }
  const std::string problem = DocumentCheck::problem(document);
  if (!problem.empty()) {
    throw Error("invalid document: " + problem + " (file " + quoted(path) + ")");
  }
  return document;
}

bool DocumentFile::write(const std::string& path, const std::string& text, std::string& reason) {
  std::string file;
  if (!resolve_links(path, file, reason)) return false;
  const std::filesystem::path target(file);
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  std::string temp =
      (std::filesystem::path(dir) / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  const std::optional<struct stat> existing = status_of(file);
  // A failure of the temporary file's route ends the save, or leads to writing in place.
  const auto fall_back = [&](const std::string& why, int error) {
    if (existing && S_ISREG(existing->st_mode) && in_place_may_help(error)) {
      return write_in_place(file, text, why, reason);
    }
    reason = why;
    return false;
  };
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return fall_back(system_reason("cannot create temporary file in " + quoted(dir), error), error);
  }
  if (!fill_temp_file(fd, text, existing, reason)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return fall_back(system_reason("cannot replace file", error), error);
  }
  sync_directory(dir);
  // Saves cut short (power loss, a killed process) left their temporary files here.
  remove_stale_temp_files(dir, target.filename().string(), std::chrono::system_clock::now());
  return true;
}

}  // namespace ordinex
