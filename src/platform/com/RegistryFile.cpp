/*
 * Finds, reads and rewrites the registry file with POSIX calls. LoadRegistry reads the whole file
 * and hands the text to the registry parser. RegistryTransaction holds an exclusive flock on a
 * sibling lock file for its lifetime and loads the tree under that lock. On Commit it writes the
 * serialised tree to a flushed temporary file renamed over the registry, so a load, a change and a
 * commit belong inside one transaction.
 */
#include "platform/com/RegistryFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/com/Exception.h"
#include "platform/com/RegistryText.h"

namespace pelmora::com {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void FailSystem(const std::string& what, const fs::path& file) {
  // Reads errno when called, so a caller that closes a descriptor first must restore errno before
  // calling.
  throw Exception(what + " " + file.string() + ": " + std::strerror(errno));
}

const char* NonEmptyEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

fs::path HomeDirectory() {
  if (const char* home = NonEmptyEnvironment("HOME")) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
    return entry->pw_dir;
  }
  throw Exception(
      "cannot find the registry: neither XDG_CONFIG_HOME nor a home directory is known");
}

void WriteAll(int fd, const std::string& text, const fs::path& file) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FailSystem("cannot write", file);
    done += static_cast<std::size_t>(n);
  }
}

// Makes a rename durable: the directory entry is flushed too.
void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failing to open or flush the directory is ignored because the rename has already taken effect.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void ReplaceFile(const fs::path& file, const std::string& text) {
  std::string temp = file.string() + ".XXXXXX";
  // mkstemp replaces the six X's in place, so temp then names the created file; it lies beside the
  // registry, so the rename stays within one file system.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) FailSystem("cannot create a temporary file beside", file);
  try {
    WriteAll(fd, text, temp);
    if (::fsync(fd) != 0) FailSystem("cannot flush", temp);
    // exchange sets fd to -1 before close can fail, so the catch below never closes it a second
    // time.
    if (::close(std::exchange(fd, -1)) != 0) FailSystem("cannot close", temp);
    if (::rename(temp.c_str(), file.c_str()) != 0) FailSystem("cannot replace", file);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  SyncDirectory(file.parent_path().empty() ? fs::path(".") : file.parent_path());
}

}  // namespace

fs::path RegistryPath(const std::optional<fs::path>& given) {
  if (given && !given->empty()) return *given;
  if (const char* path = NonEmptyEnvironment(kRegistryEnvironment)) return path;
  if (const char* config = NonEmptyEnvironment("XDG_CONFIG_HOME")) {
    return fs::path(config) / "pelmora" / "registry";
  }
  return HomeDirectory() / ".config" / "pelmora" / "registry";
}

RegistryTree LoadRegistry(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a missing file counts as an empty registry; every other open error throws.
    if (errno == ENOENT) return RegistryTree{};
    FailSystem("cannot read", file);
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may change errno, so the read error is saved for the message.
      int saved = errno;
      ::close(fd);
      errno = saved;
      FailSystem("cannot read", file);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ParseRegistryText(text, file.string());
}

RegistryTransaction::RegistryTransaction(fs::path file) : file_(std::move(file)) {
  if (file_.has_parent_path()) {
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    if (error) {
      throw Exception("cannot create " + file_.parent_path().string() + ": " + error.message());
    }
  }
  fs::path lock = file_.string() + ".lock";
  // Each transaction opens its own descriptor, so flock excludes other processes and other
  // transactions in this process alike.
  lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd_ < 0) FailSystem("cannot open the lock", lock);
  while (::flock(lockFd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(lockFd_);
      FailSystem("cannot lock", lock);
    }
  }
  try {
    // Loaded only once the lock is held, so the tree includes every change committed before it.
    tree_ = LoadRegistry(file_);
  } catch (...) {
    ::close(lockFd_);
    throw;
  }
}

RegistryTransaction::~RegistryTransaction() { ::close(lockFd_); }

void RegistryTransaction::Commit() { ReplaceFile(file_, WriteRegistryText(tree_)); }

}  // namespace pelmora::com
