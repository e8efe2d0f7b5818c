#pragma once
// One desktop session per user and manager, as with browsers: the running
// session listens on a private socket beside the manager's (session.sock,
// in the same 0700 directory), and a second `pelmora browse URL` hands its
// page over (the running session opens it in a new window) and ends. Only
// peers of this user are heard; a request is one line, "open ADDRESS".
#include <functional>
#include <string>
#include <thread>

namespace pelmora::host {

// Where the running session listens: beside $PELMORA_MANAGER_SOCKET, else
// $XDG_RUNTIME_DIR/pelmora/session.sock; empty without either (no hand-over).
std::string SessionSocketPath();

// True when a running session took the page (an empty page opens an empty
// window there); false when no session listens. Raises when the socket's
// directory is not this user's alone (0700) or another user listens there,
// before anything is sent.
bool HandToRunningSession(const std::string& page);

class TSessionListener {
 public:
  using Open = std::function<void(const std::string& page)>;
  // Listens until destroyed; raises std::runtime_error when it cannot.
  explicit TSessionListener(Open open);
  ~TSessionListener();
  TSessionListener(const TSessionListener&) = delete;
  TSessionListener& operator=(const TSessionListener&) = delete;

 private:
  void Accept();
  void Serve(int fd);

  Open open_;
  std::string path_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::thread acceptor_;
};

}  // namespace pelmora::host
