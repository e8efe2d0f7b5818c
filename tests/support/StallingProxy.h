/*
 * Relays each client connection to the server socket from one background thread, which polls a
 * wake pipe, the listening socket and both ends of every open pair. Stall only flips a flag, and
 * the loop reads that flag when it next builds its poll set. Resume and the destructor also write
 * a byte to the wake pipe, so a loop blocked in poll rebuilds its set. While stalled, the loop
 * polls the wake pipe alone: it neither accepts nor forwards, yet every descriptor stays open.
 */
#pragma once
// A go-between on a Unix socket in front of a private PostgreSQL server that
// can stop forwarding without closing anything: what a dropped network or a
// stalled router looks like to a client, whose connections stay open and
// whose bytes go nowhere. Its own directory is 0700, as the server's is.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pelmora::test {

class TStallingProxy {
 public:
  // serverDir: the directory of the server's socket (libpq's host).
  explicit TStallingProxy(const std::string& serverDir) : target_(serverDir + "/.s.PGSQL.5432") {
    // mkdtemp replaces the XXXXXX in place and creates the directory with mode 0700. The listener
    // gets the socket name libpq looks for in a host directory, so Address can point libpq at
    // dir_.
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-proxy-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    listener_ = Listen(dir_ + "/.s.PGSQL.5432");
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Started last, once the listener and the wake pipe exist, because Loop polls both from its
    // first pass.
    thread_ = std::thread([this] { Loop(); });
  }

  ~TStallingProxy() {
    // Set before the wake byte so the loop, woken from poll, sees it at its next check and leaves.
    // Joining before any close keeps the thread from polling or reading a closed descriptor.
    stopping_ = true;
    [[maybe_unused]] auto written = ::write(wake_[1], "x", 1);
    thread_.join();
    // Only the loop thread changes pairs_, and it has ended, so the pairs it left open are closed
    // here.
    for (const auto& pair : pairs_) {
      ::close(pair.client);
      ::close(pair.server);
    }
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
    // Removal errors are ignored so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Not copyable: the loop thread holds this, and the destructor closes the descriptors it owns.
  TStallingProxy(const TStallingProxy&) = delete;
  TStallingProxy& operator=(const TStallingProxy&) = delete;

  std::string Address() const { return "postgresql:///pelmora?host=" + dir_ + "&user=postgres"; }
  // Stops forwarding and accepting; what is open stays open.
  void Stall() { stalled_ = true; }
  // The wake byte matters: a stalled loop sits in poll on the wake pipe alone and would not notice
  // the cleared flag without it.
  void Resume() {
    stalled_ = false;
    [[maybe_unused]] auto written = ::write(wake_[1], "x", 1);
  }

 private:
  // One relayed connection: the accepted client end and the proxy's own connection to the server,
  // always closed together.
  struct Pair {
    int client;
    int server;
  };

  static sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= check leaves room for the terminating zero that memcpy copies (size + 1 bytes), so a
    // path of exactly sizeof(sun_path) bytes is refused.
    if (path.size() >= sizeof(address.sun_path)) throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
  }

  static int Listen(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = AddressOf(path);
    // Binding and listening happen together, with a backlog of 16 pending clients.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0) {
      throw std::runtime_error("the proxy cannot listen on " + path);
    }
    return fd;
  }

  // Returns -1 when the server socket is missing or refuses; the caller then drops the client it
  // just accepted.
  int ConnectToServer() const {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = AddressOf(target_);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
  }

  // Copies what is waiting from one side to the other; false when a side closed.
  static bool Forward(int from, int to) {
    // One read of at most 16384 bytes per ready event; 0 means the peer closed and a negative
    // value an error, and both end the pair.
    char buffer[16384];
    ssize_t got = ::read(from, buffer, sizeof(buffer));
    if (got <= 0) return false;
    for (ssize_t sent = 0; sent < got;) {
      // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE
      // in the test process. After a partial send the loop sends the rest.
      ssize_t n = ::send(to, buffer + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += n;
    }
    return true;
  }

  void Loop() {
    while (!stopping_) {
      // Layout of fds: 0 is the wake pipe and 1 the listener, then the client and server of pair i
      // sit at 2 + 2i and 3 + 2i. For example, with two pairs the second pair's server is at 5.
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
      bool forwarding = !stalled_;
      if (forwarding) {
        fds.push_back({listener_, POLLIN, 0});
        for (const auto& pair : pairs_) {
          fds.push_back({pair.client, POLLIN, 0});
          fds.push_back({pair.server, POLLIN, 0});
        }
      }
      // poll waits without a timeout; on an error such as an interrupted call, the set is simply
      // rebuilt.
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      // A wake byte, or any return while stalled (only the wake pipe was polled), drains the pipe
      // and rebuilds the set, so stalled_ and stopping_ are read again first.
      if (fds[0].revents || !forwarding) {
        char drained[16];
        [[maybe_unused]] auto n = ::read(wake_[0], drained, sizeof(drained));
        continue;
      }
      std::vector<Pair> open;
      for (std::size_t i = 0; i < pairs_.size(); ++i) {
        const auto& pair = pairs_[i];
        // Any event, hang-up or error included, leads to a Forward. The && skips the server side
        // once the client side failed, and a failed pair is closed at both ends.
        bool alive = (!fds[2 + 2 * i].revents || Forward(pair.client, pair.server)) &&
                     (!fds[3 + 2 * i].revents || Forward(pair.server, pair.client));
        if (alive) {
          open.push_back(pair);
        } else {
          ::close(pair.client);
          ::close(pair.server);
        }
      }
      // New connections are accepted after the existing pairs are handled, so the pair indexes in
      // fds stay valid. A client whose server cannot be reached is closed at once.
      if (fds[1].revents) {
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        int server = client >= 0 ? ConnectToServer() : -1;
        if (server >= 0) {
          open.push_back({client, server});
        } else if (client >= 0) {
          ::close(client);
        }
      }
      // Only the pairs still open reach the next poll set.
      pairs_ = std::move(open);
    }
  }

  std::string target_;
  std::string dir_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::vector<Pair> pairs_;
  // Written by the test thread and read by the loop thread, hence atomic; stopping_ likewise.
  std::atomic<bool> stalled_{false};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace pelmora::test
