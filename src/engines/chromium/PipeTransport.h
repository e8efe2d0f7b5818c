#pragma once
// The DevTools pipe: messages are JSON texts, each ended by a NUL byte.
// Sending is thread-safe; a reader thread hands every whole message to the
// message handler and calls the close handler once, when the pipe ends (the
// browser quit or died) or a read fails.
#include <mutex>
#include <string>
#include <thread>

#include "engines/remote/Transport.h"

namespace pelmora::chromium {

class TPipeTransport final : public remote::ITransport {
 public:
  // The descriptors stay owned by the caller; the handlers run on the reader
  // thread, which starts here.
  TPipeTransport(int readDescriptor, int writeDescriptor, MessageHandler onMessage,
                 CloseHandler onClose);
  // Stops and joins the reader.
  ~TPipeTransport() override;
  TPipeTransport(const TPipeTransport&) = delete;
  TPipeTransport& operator=(const TPipeTransport&) = delete;

  // False when the pipe is closed.
  bool Send(const std::string& message) override;
  bool OnReaderThread() const override { return std::this_thread::get_id() == reader_.get_id(); }

 private:
  void Read();

  int read_;
  int write_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  MessageHandler onMessage_;
  CloseHandler onClose_;
  std::mutex sending_;
  bool broken_ = false;
  std::thread reader_;
};

}  // namespace pelmora::chromium
