// Whole-file reads and atomic writes with plain POSIX calls, so every failure
// has an errno to report.
#include "CodecFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace datacodec {
namespace {

std::string describe(const std::string& name) { return name == kStdStream ? "standard input" : name; }

std::string reason(const std::string& what, const std::string& name, int err) {
  return what + " " + name + ": " + std::strerror(err);
}

// 0, or the errno of the failed write.
int writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// Fills a fresh temporary file: 0, or the errno of the step that failed.
int fillFile(int fd, const std::string& data) {
  // mkstemp makes the file private; the output is an ordinary readable file.
  if (::fchmod(fd, 0644) != 0) return errno;
  if (const int err = writeAll(fd, data)) return err;
  if (::fsync(fd) != 0) return errno;
  return 0;
}

// A temporary output file that is removed unless it was renamed into place.
class TempFile {
 public:
  explicit TempFile(const std::string& target) {
    std::string pattern = target + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0)
      error_ = errno;
    else
      path_ = pattern;
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool opened() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // errno of a failed creation.
  int error() const { return error_; }

  // Closes the file, reporting what close() says: a full disk can show here.
  bool close(int* err) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      *err = errno;
      return false;
    }
    return true;
  }

  bool renameTo(const std::string& target, int* err) {
    if (::rename(path_.c_str(), target.c_str()) != 0) {
      *err = errno;
      return false;
    }
    path_.clear();
    return true;
  }

 private:
  std::string path_;  // empty once renamed, or when creation failed
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace

bool readInput(const std::string& name, std::string* data, std::string* error) {
  const bool isStdin = name == kStdStream;
  const int fd = isStdin ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = reason("cannot open", describe(name), errno);
    return false;
  }
  data->clear();
  char buffer[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = reason("cannot read", describe(name), errno);
      ok = false;
      break;
    }
    data->append(buffer, static_cast<size_t>(n));
  }
  if (!isStdin) ::close(fd);
  return ok;
}

bool writeOutput(const std::string& name, const std::string& data, std::string* error) {
  if (name == kStdStream) {
    if (const int err = writeAll(STDOUT_FILENO, data)) {
      *error = reason("cannot write", "standard output", err);
      return false;
    }
    return true;
  }
  TempFile temp(name);
  if (!temp.opened()) {
    *error = reason("cannot create a temporary file for", name, temp.error());
    return false;
  }
  int err = fillFile(temp.fd(), data);
  if (err == 0) temp.close(&err);
  if (err != 0) {
    *error = reason("cannot write", name, err);
    return false;
  }
  if (!temp.renameTo(name, &err)) {
    *error = reason("cannot replace", name, err);
    return false;
  }
  return true;
}

}  // namespace datacodec
