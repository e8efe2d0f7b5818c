/*
 * Carries NUL-ended DevTools messages over a pair of pipe descriptors. The constructor ignores
 * SIGPIPE, makes a wake pipe and starts the reader thread. Send writes under the sending_ mutex.
 * The reader waits on the data pipe and the wake pipe, splits the input at NUL bytes for
 * onMessage_, then marks the transport broken and calls onClose_ once. The destructor writes one
 * byte to the wake pipe to stop the reader and then joins it.
 */
#include "engines/chromium/PipeTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace pelmora::chromium {

TPipeTransport::TPipeTransport(int readDescriptor, int writeDescriptor, MessageHandler onMessage,
                               CloseHandler onClose)
    : read_(readDescriptor),
      write_(writeDescriptor),
      onMessage_(std::move(onMessage)),
      onClose_(std::move(onClose)) {
  // A write to a browser that died must fail with EPIPE, not end our process.
  signal(SIGPIPE, SIG_IGN);
  int wake[2];
  // If pipe2 fails, the wake descriptors stay -1: the reader then polls only the DevTools pipe,
  // and the destructor's join waits until that pipe ends.
  if (pipe2(wake, O_CLOEXEC) == 0) {
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
  }
  reader_ = std::thread([this] { Read(); });
}

TPipeTransport::~TPipeTransport() {
  if (wakeWrite_ >= 0) {
    char stop = 0;
    [[maybe_unused]] auto written = write(wakeWrite_, &stop, 1);
  }
  if (reader_.joinable()) reader_.join();
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

bool TPipeTransport::Send(const std::string& message) {
  std::lock_guard lock(sending_);
  if (broken_) return false;
  // The NUL is the frame end. The loop resumes after partial writes and retries on EINTR. An error
  // or a zero-byte write marks the pipe broken, so every later Send returns false at once.
  std::string framed = message;
  framed.push_back('\0');
  std::size_t done = 0;
  while (done < framed.size()) {
    ssize_t written = write(write_, framed.data() + done, framed.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      broken_ = true;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

void TPipeTransport::Read() {
  std::string pending;
  char buffer[64 * 1024];
  std::string reason = "Chromium closed its DevTools pipe";
  for (;;) {
    pollfd watched[2] = {{read_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    int ready = poll(watched, wakeRead_ >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      reason = "reading Chromium's DevTools pipe failed";
      break;
    }
    // The wake pipe is checked before reading, so a stop request wins even when data is waiting.
    if (watched[1].revents) {
      reason = "the DevTools connection was closed";
      break;
    }
    ssize_t got = read(read_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    // For example, with pending "a\0b", "a" is delivered and "b" is kept until the rest of its
    // message arrives.
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\0', start)) != std::string::npos; start = end + 1)
      onMessage_(pending.substr(start, end - start));
    pending.erase(0, start);
  }
  {
    std::lock_guard lock(sending_);
    broken_ = true;
  }
  onClose_(reason);
}

}  // namespace pelmora::chromium
