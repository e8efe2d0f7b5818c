#pragma once
// Where the manager listens and how frames travel over a connected socket.
#include <mutex>
#include <optional>
#include <string>

#include "common/ManagerFrames.h"

namespace pelmora {

// The manager's socket: $PELMORA_MANAGER_SOCKET, else
// $XDG_RUNTIME_DIR/pelmora/manager.sock, else /tmp/pelmora-<uid>/manager.sock.
std::string ManagerSocketPath();

// Connects to a listening Unix stream socket; -1 with errno set on failure.
int ConnectUnixSocket(const std::string& path);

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
