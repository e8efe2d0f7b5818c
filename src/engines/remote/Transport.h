#pragma once
// How a protocol connection reaches its browser: whole messages out, and a
// reader thread of the transport's own that hands every whole message in
// and tells once when the way ends (the browser quit or died).
#include <functional>
#include <memory>
#include <string>

namespace pelmora::remote {

class ITransport {
 public:
  using MessageHandler = std::function<void(std::string message)>;
  using CloseHandler = std::function<void(const std::string& reason)>;

  // Stops and joins the reader.
  virtual ~ITransport() = default;
  // Thread-safe; false when the way is closed.
  virtual bool Send(const std::string& message) = 0;
  virtual bool OnReaderThread() const = 0;
};

// Makes the transport once the connection's handlers exist.
using TransportFactory = std::function<std::unique_ptr<ITransport>(
    ITransport::MessageHandler onMessage, ITransport::CloseHandler onClose)>;

}  // namespace pelmora::remote
