#pragma once
// Waiting for a manager a test started: it serves once its socket takes
// connections. The socket's file is there from its bind, a moment before it
// listens, and a manager stopped in between would look like none at all.
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/ManagerSocket.h"

namespace pelmora::test {

// True once a connection to the socket succeeded; false when `timeout` passed first.
inline bool WaitUntilServing(const std::string& socketPath, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int fd = ConnectUnixSocket(socketPath);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace pelmora::test
