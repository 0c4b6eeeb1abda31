// Whole-file replacement through a synced temporary and a rename.
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr const char* kTag = "AtomicFile";
// Temporaries are "." + name + ".tmp-" + six characters from mkostemp().
constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::string_view kTempRandom = "XXXXXX";

// Closes its descriptor on every way out.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }
  // Closes now so the caller can see a failing close (a late write error).
  bool reset() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
  }

 private:
  int fd_;
};

// Deletes the temporary unless the rename took it over.
class TempGuard {
 public:
  explicit TempGuard(std::string path) : path_(std::move(path)) {}
  ~TempGuard() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempGuard(const TempGuard&) = delete;
  TempGuard& operator=(const TempGuard&) = delete;
  void release() { path_.clear(); }

 private:
  std::string path_;
};

// The temporaries' names start with a dot so they stay out of sight.
std::string tempPrefix(const fs::path& target) {
  // Built with append: GCC 12's -O3 misreads `"." + string` as an overlapping copy.
  std::string prefix(".");
  prefix.append(target.filename().string());
  return prefix;
}

// Like `mkdir -p`, but private: the settings directory is the player's own.
bool makeDirectories(const fs::path& dir) {
  std::error_code ec;
  if (dir.empty() || fs::is_directory(dir, ec)) return true;
  if (!makeDirectories(dir.parent_path())) return false;
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return fs::is_directory(dir, ec);
  return false;
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes the rename itself durable. Some file systems cannot sync a directory
// (EINVAL); the rename has still happened there, so that is no failure.
bool syncDirectory(const fs::path& dir) {
  UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  return ::fsync(fd.get()) == 0 || errno == EINVAL;
}

}  // namespace

std::string followLinks(const std::string& path) {
  // The kernel's own limit on a chain of links.
  constexpr int kMaxLinks = 40;
  fs::path current(path);
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current.string();
    std::error_code ec;
    const fs::path next = fs::read_symlink(current, ec);
    if (ec) return current.string();
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return path;
}

bool writeNewFile(const std::string& path, std::string_view data) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) return false;
  if (!writeAll(fd.get(), data) || ::fsync(fd.get()) != 0 || !fd.reset()) {
    const int saved = errno;
    ::unlink(path.c_str());
    errno = saved;
    return false;
  }
  return true;
}

bool writeFileAtomically(const std::string& requested, std::string_view data) {
  // Replacing a link by a file would leave the file it points at stale.
  const std::string path = followLinks(requested);
  const fs::path target(path);
  if (target.filename().empty()) {
    WF_LOG_ERROR(kTag, "cannot write \"%s\": not a file name", path.c_str());
    return false;
  }
  const fs::path dir = target.parent_path();
  if (!makeDirectories(dir)) {
    WF_LOG_ERROR(kTag, "cannot write \"%s\": cannot create its directory (%s)", path.c_str(),
                 std::strerror(errno));
    return false;
  }

  std::string temp = (dir / tempPrefix(target)).string();
  temp += kTempMarker;
  temp += kTempRandom;
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    WF_LOG_ERROR(kTag, "cannot write \"%s\": cannot create a temporary file (%s)", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  TempGuard guard(temp);

  if (!writeAll(fd.get(), data) || ::fsync(fd.get()) != 0 || !fd.reset()) {
    WF_LOG_ERROR(kTag, "cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    WF_LOG_ERROR(kTag, "cannot replace \"%s\": %s", path.c_str(), std::strerror(errno));
    return false;
  }
  guard.release();
  if (!syncDirectory(dir)) {
    WF_LOG_ERROR(kTag, "wrote \"%s\" but cannot sync its directory: %s", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  return true;
}

int removeAtomicWriteLeftovers(const std::string& path) {
  const fs::path target(path);
  const std::string prefix = tempPrefix(target) + std::string(kTempMarker);
  const size_t nameLength = prefix.size() + kTempRandom.size();
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  int removed = 0;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == nameLength && name.rfind(prefix, 0) == 0 && ::unlink(it->path().c_str()) == 0)
      ++removed;
  }
  if (removed > 0)
    WF_LOG_INFO(kTag, "removed %d unfinished temporary file(s) of \"%s\"", removed, path.c_str());
  return removed;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: a hard link also refuses to
  // overwrite, then the old name goes.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) != 0) {
    const int saved = errno;
    ::unlink(to.c_str());
    errno = saved;
    return false;
  }
  return true;
}

}  // namespace engine
