#include "host/SessionHandoff.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "common/ManagerSocket.h"
#include "common/PrivateSocket.h"

namespace pelmora::host {

namespace {

constexpr std::size_t kLongestRequest = 64 * 1024;
constexpr int kTimeoutSeconds = 5;
constexpr const char kOpen[] = "open ";

void SetTimeouts(int fd) {
  timeval limit{kTimeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// One line, without its end; nothing when the peer stops early or sends too much.
bool ReadLine(int fd, std::string& line) {
  line.clear();
  char c = 0;
  while (line.size() <= kLongestRequest) {
    if (::recv(fd, &c, 1, 0) != 1) return false;
    if (c == '\n') return true;
    line += c;
  }
  return false;
}

bool Printable(const std::string& text) {
  return std::none_of(text.begin(), text.end(),
                      [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

}  // namespace

std::string SessionSocketPath() {
  // Beside a socket the user named for the manager, or in the user's
  // runtime directory; never in a shared directory such as /tmp, where
  // another account could make the directory first and listen there.
  if (const char* manager = std::getenv("PELMORA_MANAGER_SOCKET"); manager && *manager)
    return SocketDirectory(manager) + "/session.sock";
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::string(runtime) + "/pelmora/session.sock";
  return {};
}

bool HandToRunningSession(const std::string& page) {
  if (!Printable(page)) throw std::runtime_error("a page address cannot hold control characters");
  const std::string path = SessionSocketPath();
  if (path.empty()) return false;
  // The page goes only to a session of this user, in a directory only this
  // user can enter: checked here before anything is sent.
  int fd = ConnectPrivateSocket(path, "session");
  if (fd < 0) return false;
  SetTimeouts(fd);
  std::string reply;
  bool taken = WriteAll(fd, kOpen + page + "\n") && ReadLine(fd, reply) && reply == "ok";
  ::close(fd);
  if (!taken) throw std::runtime_error("the running session did not take the page");
  return true;
}

TSessionListener::TSessionListener(Open open)
    : open_(std::move(open)), path_(SessionSocketPath()) {
  if (path_.empty())
    throw std::runtime_error("there is no private directory for a session's socket (XDG_RUNTIME_DIR is not set)");
  listenFd_ = ListenPrivateSocket(path_, "a session");
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) {
    ::close(listenFd_);
    ::unlink(path_.c_str());
    throw std::runtime_error("cannot create a pipe");
  }
  acceptor_ = std::thread(&TSessionListener::Accept, this);
}

TSessionListener::~TSessionListener() {
  char wake = 1;
  [[maybe_unused]] auto written = ::write(wakeFds_[1], &wake, 1);
  acceptor_.join();
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
  ::unlink(path_.c_str());
}

void TSessionListener::Accept() {
  // Requests are rare and one line each: served here, one at a time.
  for (int fd; (fd = AcceptFromThisUser(listenFd_, wakeFds_[0])) >= 0; ::close(fd)) Serve(fd);
}

void TSessionListener::Serve(int fd) {
  SetTimeouts(fd);
  std::string line;
  if (!ReadLine(fd, line) || !line.starts_with(kOpen)) return;
  std::string page = line.substr(sizeof(kOpen) - 1);
  if (!Printable(page)) return;
  open_(page);
  WriteAll(fd, "ok\n");
}

}  // namespace pelmora::host
