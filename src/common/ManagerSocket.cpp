/*
 * Finds and vets the manager's Unix socket and moves length-prefixed frames over it.
 * ConnectPrivateSocket checks the directory before connecting and the peer's user after, closing
 * the descriptor before throwing. TFrameChannel owns the descriptor: one mutex serialises sends,
 * while receives read a 4-byte prefix and then exactly that many body bytes.
 */
#include "common/ManagerSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

namespace pelmora {

namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Answers false on end of stream or error before `size` bytes arrived.
bool ReadAll(int fd, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    // A zero from recv means the peer closed, which is treated like an error.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string ManagerSocketPath() {
  if (const char* path = std::getenv("PELMORA_MANAGER_SOCKET"); path && *path) return path;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    return std::string(runtime) + "/pelmora/manager.sock";
  }
  return "/tmp/pelmora-" + std::to_string(::getuid()) + "/manager.sock";
}

int ConnectUnixSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL, so a path exactly as long as the buffer is
  // refused.
  if (path.size() >= sizeof(address.sun_path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    // close may change errno, so the connect error is saved and restored for the caller.
    int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

// "/run/x/m.sock" gives "/run/x", "/m.sock" gives "/", and "m.sock" gives ".".
std::string SocketDirectory(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void RequirePrivateDirectory(const std::string& dir, const std::string& whose) {
  struct stat info {};
  // lstat does not follow a symbolic link, so a link in the directory's place fails the S_ISDIR
  // test.
  if (::lstat(dir.c_str(), &info) != 0) {
    if (errno == ENOENT) return;  // nothing listens there, nothing can be sent
    throw EUntrustedManagerSocket("cannot inspect the " + whose + "'s directory " + dir + ": " +
                                  std::strerror(errno));
  }
  if (!S_ISDIR(info.st_mode))
    throw EUntrustedManagerSocket("the " + whose + "'s socket directory " + dir + " is no directory");
  if (info.st_uid != ::getuid())
    throw EUntrustedManagerSocket("the " + whose + "'s socket directory " + dir +
                                  " belongs to another user (uid " + std::to_string(info.st_uid) +
                                  ")");
  // Any group or other bit fails; a 0750 directory, for example, is reported as mode 750.
  if ((info.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(info.st_mode & 0777));
    throw EUntrustedManagerSocket("the " + whose + "'s socket directory " + dir + " has mode " +
                                  mode + "; it must be 700");
  }
}

int ConnectPrivateSocket(const std::string& path, const std::string& whose) {
  RequirePrivateDirectory(SocketDirectory(path), whose);
  int fd = ConnectUnixSocket(path);
  if (fd < 0) return -1;
  ucred peer{};
  socklen_t size = sizeof(peer);
  bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
  if (known && peer.uid == ::getuid()) return fd;
  // The reason is built before close so that strerror still sees the errno left by getsockopt.
  std::string reason = known ? "the process at " + path + " runs as another user (uid " +
                                   std::to_string(peer.uid) + "), not as this user's " + whose
                             : "cannot learn who listens at " + path + ": " + std::strerror(errno);
  ::close(fd);
  throw EUntrustedManagerSocket(reason);
}

int ConnectManagerSocket(const std::string& path) { return ConnectPrivateSocket(path, "manager"); }

TFrameChannel::~TFrameChannel() {
  if (fd_ >= 0) ::close(fd_);
}

bool TFrameChannel::Send(const Frame& frame) {
  std::vector<std::uint8_t> bytes = EncodeFrame(frame);
  // Encoding happens outside the lock, and only the write is serialised, so frames from several
  // threads never interleave on the socket.
  std::lock_guard lock(sendMutex_);
  return WriteAll(fd_, bytes.data(), bytes.size());
}

TFrameChannel::ReceiveStatus TFrameChannel::Receive(Frame& frame) {
  std::uint8_t prefix[4];
  if (!ReadAll(fd_, prefix, sizeof(prefix))) return ReceiveStatus::Closed;
  // The prefix is read as little-endian.
  std::uint32_t size = std::uint32_t{prefix[0]} | std::uint32_t{prefix[1]} << 8 | std::uint32_t{prefix[2]} << 16 |
                       std::uint32_t{prefix[3]} << 24;
  // Checked before allocating, so a peer cannot make this end reserve more than 16 MiB.
  if (size > kMaxFrameBody) return ReceiveStatus::Malformed;
  std::vector<std::uint8_t> body(size);
  if (!ReadAll(fd_, body.data(), body.size())) return ReceiveStatus::Closed;
  auto decoded = DecodeFrameBody(body.data(), body.size());
  if (!decoded) return ReceiveStatus::Malformed;
  frame = std::move(*decoded);
  return ReceiveStatus::Frame;
}

// Only shuts the socket down; the destructor still closes the descriptor.
void TFrameChannel::Shutdown() { ::shutdown(fd_, SHUT_RDWR); }

}  // namespace pelmora
