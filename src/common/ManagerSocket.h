#pragma once
// Where the manager listens and how frames travel over a connected socket.
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/ManagerFrames.h"

namespace pelmora {

// The manager's socket: $PELMORA_MANAGER_SOCKET, else
// $XDG_RUNTIME_DIR/pelmora/manager.sock, else /tmp/pelmora-<uid>/manager.sock.
std::string ManagerSocketPath();

// Connects to a listening Unix stream socket; -1 with errno set on failure.
int ConnectUnixSocket(const std::string& path);

// The manager is someone the user trusts with his master password only
// when nobody else could have put the socket there: refused (with why, in
// one line) unless the socket's directory belongs to this user with no
// access for others, and the process listening there runs as this user.
class EUntrustedManagerSocket : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The directory the socket at `path` lives in.
std::string SocketDirectory(const std::string& path);
// Throws EUntrustedManagerSocket unless `dir` is a directory (not a link)
// of this user without access for group or others; `whose` names the
// listener in the message ("manager", "session").
void RequirePrivateDirectory(const std::string& dir, const std::string& whose = "manager");
// Connects as ConnectUnixSocket after RequirePrivateDirectory, then checks
// the listener's user (SO_PEERCRED); an untrusted one is closed before
// anything is sent. -1 with errno set when nothing listens.
int ConnectPrivateSocket(const std::string& path, const std::string& whose);
// ConnectPrivateSocket for the manager.
int ConnectManagerSocket(const std::string& path);

// One end of a connection carrying frames. Sending is safe from several
// threads at once; one thread receives. The channel owns the descriptor.
class TFrameChannel {
 public:
  enum class ReceiveStatus { Frame, Closed, Malformed };

  explicit TFrameChannel(int fd) : fd_(fd) {}
  ~TFrameChannel();
  TFrameChannel(const TFrameChannel&) = delete;
  TFrameChannel& operator=(const TFrameChannel&) = delete;

  // False when the peer is gone.
  bool Send(const Frame& frame);
  // Blocks for the next frame. Malformed: a length over the cap or a body
  // that does not decode; the caller then drops the connection.
  ReceiveStatus Receive(Frame& frame);
  // Wakes a blocked Receive (which then answers Closed) and refuses further sends.
  void Shutdown();
  int fd() const { return fd_; }

 private:
  int fd_;
  std::mutex sendMutex_;
};

}  // namespace pelmora
