#include "manager/SocketServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "common/ManagerSocket.h"

namespace pelmora::manager {

struct TSocketServer::Client {
  explicit Client(int fd) : channel(fd) {}
  TFrameChannel channel;
  std::thread thread;
  std::atomic<bool> done{false};
};

namespace {

constexpr int kSendTimeoutSeconds = 5;

[[noreturn]] void SystemError(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The socket's directory must be ours and private, or the socket could be
// replaced by another user.
void PrepareDirectory(const std::string& path) {
  std::string dir = path.substr(0, path.rfind('/'));
  if (dir.empty()) return;
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) SystemError("cannot create " + dir);
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) SystemError("cannot inspect " + dir);
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    throw std::runtime_error(dir + " is not a directory of this user");
  }
  if ((info.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) SystemError("cannot make " + dir + " private");
}

bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

}  // namespace

TSocketServer::TSocketServer(std::string path, Handler handler) : path_(std::move(path)), handler_(std::move(handler)) {}

TSocketServer::~TSocketServer() { Stop(); }

void TSocketServer::Start() {
  PrepareDirectory(path_);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.size() >= sizeof(address.sun_path)) throw std::runtime_error("socket path too long: " + path_);
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  if (int probe = ConnectUnixSocket(path_); probe >= 0) {
    ::close(probe);
    throw std::runtime_error("a manager is already running at " + path_);
  }
  ::unlink(path_.c_str());  // a socket left by a manager that died
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) SystemError("cannot create a socket");
  mode_t old = ::umask(077);
  int bound = ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  ::umask(old);
  if (bound != 0) SystemError("cannot bind " + path_);
  if (::chmod(path_.c_str(), 0600) != 0) SystemError("cannot protect " + path_);
  if (::listen(listenFd_, 128) != 0) SystemError("cannot listen on " + path_);
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) SystemError("cannot create a pipe");
  acceptor_ = std::thread(&TSocketServer::AcceptLoop, this);
}

void TSocketServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (!PeerIsThisUser(fd)) {
      ::close(fd);
      continue;
    }
    // A client that stops reading must not stall the events to the others.
    timeval limit{kSendTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    std::lock_guard lock(mutex_);
    if (stopped_) {
      ::close(fd);
      return;
    }
    Reap();
    auto client = std::make_shared<Client>(fd);
    client->thread = std::thread(&TSocketServer::Serve, this, std::ref(*client));
    clients_.push_back(std::move(client));
  }
}

void TSocketServer::Serve(Client& client) {
  Frame call;
  for (;;) {
    auto status = client.channel.Receive(call);
    if (status == TFrameChannel::ReceiveStatus::Malformed || (status == TFrameChannel::ReceiveStatus::Frame && call.kind != FrameKind::Call)) {
      std::fprintf(stderr, "pelmora-manager: dropped a client that sent a malformed frame\n");
      break;
    }
    if (status != TFrameChannel::ReceiveStatus::Frame) break;
    if (!client.channel.Send(handler_(call))) break;
  }
  client.channel.Shutdown();
  client.done = true;
}

// Joins the threads of clients that have gone; called with mutex_ held.
void TSocketServer::Reap() {
  for (auto it = clients_.begin(); it != clients_.end();) {
    if ((*it)->done) {
      (*it)->thread.join();
      it = clients_.erase(it);
    } else {
      ++it;
    }
  }
}

void TSocketServer::Broadcast(const Frame& event) {
  std::lock_guard lock(mutex_);
  for (const auto& client : clients_) {
    if (!client->done && !client->channel.Send(event)) client->channel.Shutdown();
  }
}

void TSocketServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_ || listenFd_ < 0) return;
    stopped_ = true;
  }
  char wake = 1;
  [[maybe_unused]] auto written = ::write(wakeFds_[1], &wake, 1);
  acceptor_.join();
  std::list<std::shared_ptr<Client>> clients;
  {
    std::lock_guard lock(mutex_);
    clients.swap(clients_);
  }
  for (auto& client : clients) client->channel.Shutdown();
  for (auto& client : clients) client->thread.join();
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
  ::unlink(path_.c_str());
}

}  // namespace pelmora::manager
