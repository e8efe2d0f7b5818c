#pragma once
// A WebSocket client to a browser on 127.0.0.1 (Boost.Beast): whole text
// messages out, a reader thread handing every whole message in and telling
// once when the connection ends (the browser quit or died).
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engines/remote/Transport.h"

namespace pelmora::firefox {

class TWebSocketTransport final : public remote::ITransport {
 public:
  // Connects to "ws://127.0.0.1:PORT" and opens `path` there; throws
  // std::runtime_error with one line when it cannot. The reader starts
  // once connected.
  TWebSocketTransport(const std::string& address, const std::string& path,
                      MessageHandler onMessage, CloseHandler onClose);
  ~TWebSocketTransport() override;

  bool Send(const std::string& message) override;
  bool OnReaderThread() const override { return std::this_thread::get_id() == reader_.get_id(); }

 private:
  struct TSocket;
  void Read();

  std::unique_ptr<TSocket> socket_;
  MessageHandler onMessage_;
  CloseHandler onClose_;
  std::mutex sending_;
  bool broken_ = false;
  std::thread reader_;
};

}  // namespace pelmora::firefox
