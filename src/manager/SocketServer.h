#pragma once
// The manager's listening socket. One thread accepts; each client gets its
// own thread that reads its calls and writes the answers (a browser process
// has one connection per window, so clients are few and mostly idle, and a
// blocking thread per client keeps a slow client from holding up others).
// Only peers running as this user are served. A client that sends a frame
// that is too large or does not decode is dropped; the others go on.
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/ManagerFrames.h"

namespace pelmora::manager {

class TSocketServer {
 public:
  // Answers a call frame with a result or error frame.
  using Handler = std::function<Frame(const Frame& call)>;

  TSocketServer(std::string path, Handler handler);
  ~TSocketServer();

  // Creates the socket's directory (0700) and the socket (0600) and starts
  // accepting. Raises when another manager already listens there. Started
  // by systemd's socket activation, it accepts on the socket passed on
  // instead (LISTEN_FDS), and leaves it in place at the end.
  void Start();
  // Sends an event frame to every connected client.
  void Broadcast(const Frame& event);
  // Whether it accepts on a socket systemd passed on.
  bool Activated() const { return activated_; }
  // Stops accepting, disconnects every client and removes the socket.
  void Stop();

 private:
  struct Client;
  void AcceptLoop();
  void Serve(Client& client);
  void Reap();

  std::string path_;
  Handler handler_;
  int listenFd_ = -1;
  bool activated_ = false;
  int wakeFds_[2] = {-1, -1};
  std::thread acceptor_;
  std::mutex mutex_;
  std::list<std::shared_ptr<Client>> clients_;
  bool stopped_ = false;
};

}  // namespace pelmora::manager
