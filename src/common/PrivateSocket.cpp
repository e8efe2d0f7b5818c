/*
 * Makes a Unix stream socket that only this user can reach, and accepts connections from this user
 * only. ListenPrivateSocket prepares the directory, probes for a live listener, removes a stale
 * socket, binds under a restrictive umask, then sets the mode and listens. AcceptFromThisUser can
 * be stopped through a second descriptor.
 */
#include "common/PrivateSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "common/ManagerSocket.h"

namespace pelmora {

namespace {

[[noreturn]] void SystemError(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

void PreparePrivateDirectory(const std::string& socketPath) {
  auto slash = socketPath.rfind('/');
  // A path with no slash, or one whose only slash is the first character, leaves nothing to
  // prepare.
  if (slash == std::string::npos || slash == 0) return;
  std::string dir = socketPath.substr(0, slash);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) SystemError("cannot create " + dir);
  struct stat info {};
  // lstat does not follow links, so a symlink in place of the directory fails the S_ISDIR test.
  if (::lstat(dir.c_str(), &info) != 0) SystemError("cannot inspect " + dir);
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
    throw std::runtime_error(dir + " is not a directory of this user");
  if ((info.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
    SystemError("cannot make " + dir + " private");
}

int ListenPrivateSocket(const std::string& path, const std::string& busy) {
  PreparePrivateDirectory(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path))
    throw std::runtime_error("socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // A successful connect means a live listener still owns the path. Only when the probe fails is
  // it safe to unlink the file below.
  if (int probe = ConnectUnixSocket(path); probe >= 0) {
    ::close(probe);
    throw std::runtime_error(busy + " is already running at " + path);
  }
  ::unlink(path.c_str());  // a socket left by a process that died
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) SystemError("cannot create a socket");
  // The umask keeps the socket file from ever existing with group or other access between bind and
  // chmod.
  mode_t old = ::umask(077);
  int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  ::umask(old);
  if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 128) != 0) {
    // errno is saved because close can overwrite it, and SystemError reports whatever errno holds.
    int saved = errno;
    ::close(fd);
    errno = saved;
    SystemError("cannot listen on " + path);
  }
  return fd;
}

bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

int AcceptFromThisUser(int listenFd, int wakeFd) {
  for (;;) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // The wake descriptor is checked before accepting, so a stop request wins even when a
    // connection is also pending.
    if (fds[1].revents != 0) return -1;
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (PeerIsThisUser(fd)) return fd;
    ::close(fd);
  }
}

}  // namespace pelmora
