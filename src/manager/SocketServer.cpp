/*
 * Serves this user's local clients, one thread per connection. Start takes the socket systemd
 * passed on or makes its own, opens a wake pipe, and starts AcceptLoop. AcceptLoop gives each
 * accepted peer a Client with its own Serve thread, which answers call frames through handler_
 * until the peer goes or misbehaves, then marks the Client done. Broadcast and AcceptLoop share
 * clients_ under mutex_, and Reap joins finished threads as new peers arrive. Stop wakes the
 * acceptor through the pipe, then shuts down and joins every client.
 */
#include "manager/SocketServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "common/ManagerSocket.h"
#include "common/PrivateSocket.h"

namespace pelmora::manager {

// Owned through a shared_ptr in clients_, so the reference Serve holds stays valid until its
// thread is joined; done is set by Serve as its last step and read by Reap and Broadcast.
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

// The listening socket systemd passed on (socket activation: LISTEN_PID
// names this process and LISTEN_FDS counts the sockets from descriptor 3
// on), or -1 when the manager was started by other means.
int ActivatedSocket() {
  const char* pid = std::getenv("LISTEN_PID");
  const char* fds = std::getenv("LISTEN_FDS");
  // Both variables must be set and LISTEN_PID must equal this process; with LISTEN_FDS=2 only
  // descriptor 3 is still taken.
  if (!pid || !fds || std::atol(pid) != ::getpid() || std::atoi(fds) < 1) return -1;
  ::unsetenv("LISTEN_PID");
  ::unsetenv("LISTEN_FDS");
  ::unsetenv("LISTEN_FDNAMES");
  constexpr int kFirstPassed = 3;
  int type = 0;
  socklen_t size = sizeof(type);
  if (::getsockopt(kFirstPassed, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
    throw std::runtime_error("the socket passed by systemd is not a stream socket");
  ::fcntl(kFirstPassed, F_SETFD, FD_CLOEXEC);
  return kFirstPassed;
}

}  // namespace

TSocketServer::TSocketServer(std::string path, Handler handler) : path_(std::move(path)), handler_(std::move(handler)) {}

TSocketServer::~TSocketServer() { Stop(); }

void TSocketServer::Start() {
  listenFd_ = ActivatedSocket();
  // Also decides whether Stop unlinks the socket path.
  activated_ = listenFd_ >= 0;
  if (!activated_) listenFd_ = ListenPrivateSocket(path_, "a manager");
  // The read end goes to AcceptFromThisUser; Stop writes a byte to the write end before joining
  // the acceptor.
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) SystemError("cannot create a pipe");
  acceptor_ = std::thread(&TSocketServer::AcceptLoop, this);
}

void TSocketServer::AcceptLoop() {
  for (;;) {
    // A negative answer ends the loop.
    int fd = AcceptFromThisUser(listenFd_, wakeFds_[0]);
    if (fd < 0) return;
    // A client that stops reading must not stall the events to the others.
    timeval limit{kSendTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    std::lock_guard lock(mutex_);
    // Checked under mutex_, so no client is added once Stop has begun; a late connection is
    // closed.
    if (stopped_) {
      ::close(fd);
      return;
    }
    Reap();
    auto client = std::make_shared<Client>(fd);
    // The Client is pushed into clients_ before the lock is released, so Reap and Stop see it.
    client->thread = std::thread(&TSocketServer::Serve, this, std::ref(*client));
    clients_.push_back(std::move(client));
  }
}

void TSocketServer::Serve(Client& client) {
  Frame call;
  for (;;) {
    auto status = client.channel.Receive(call);
    // A frame that does not decode, or any kind other than a call, drops this client alone.
    if (status == TFrameChannel::ReceiveStatus::Malformed || (status == TFrameChannel::ReceiveStatus::Frame && call.kind != FrameKind::Call)) {
      std::fprintf(stderr, "pelmora-manager: dropped a client that sent a malformed frame\n");
      break;
    }
    // Any other status ends the loop without a message.
    if (status != TFrameChannel::ReceiveStatus::Frame) break;
    // A failed send, such as one that hits the send timeout, also ends the client.
    if (!client.channel.Send(handler_(call))) break;
  }
  client.channel.Shutdown();
  client.done = true;
}

// Joins the threads of clients that have gone; called with mutex_ held.
void TSocketServer::Reap() {
  for (auto it = clients_.begin(); it != clients_.end();) {
    // Only finished threads are joined here, so the join does not wait on a live client.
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
    // Clients already done are skipped; one whose send fails is shut down but stays listed until
    // Reap finds it done.
    if (!client->done && !client->channel.Send(event)) client->channel.Shutdown();
  }
}

void TSocketServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Makes a second call, or a call before Start (as from the destructor), do nothing.
    if (stopped_ || listenFd_ < 0) return;
    stopped_ = true;
  }
  char wake = 1;
  [[maybe_unused]] auto written = ::write(wakeFds_[1], &wake, 1);
  acceptor_.join();
  // Taken out under mutex_ so the joins below run without holding it.
  std::list<std::shared_ptr<Client>> clients;
  {
    std::lock_guard lock(mutex_);
    clients.swap(clients_);
  }
  // Every channel is shut down before any join, so the threads can wind down together.
  for (auto& client : clients) client->channel.Shutdown();
  for (auto& client : clients) client->thread.join();
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
  // systemd owns the socket it passed on and keeps listening for the next start.
  if (!activated_) ::unlink(path_.c_str());
}

}  // namespace pelmora::manager
