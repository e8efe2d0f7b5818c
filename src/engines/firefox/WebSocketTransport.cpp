/*
 * Opens a blocking Boost.Beast WebSocket over TCP to a loopback port taken from the address. A
 * reader thread then hands each whole text message to onMessage_ and calls onClose_ once, when
 * reading stops. Send writes under the sending_ mutex and sets broken_ after any write error, so
 * every later send fails at once. The destructor sets broken_, shuts the socket down so the
 * blocking read returns, and joins the reader, so onClose_ has run before the object goes.
 */
#include "engines/firefox/WebSocketTransport.h"

#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <regex>
#include <stdexcept>

namespace pelmora::firefox {

namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;

// A page's whole description or a screenshot may be large; beyond this a
// message is refused rather than held.
constexpr std::uint64_t kLargestMessage = 512ull << 20;

}  // namespace

// The io_context is declared before the stream because the stream is built on it; members are
// destroyed in reverse order, so the stream goes first.
struct TWebSocketTransport::TSocket {
  asio::io_context io;
  websocket::stream<asio::ip::tcp::socket> stream{io};
};

TWebSocketTransport::TWebSocketTransport(const std::string& address, const std::string& path,
                                         MessageHandler onMessage, CloseHandler onClose)
    : socket_(std::make_unique<TSocket>()),
      onMessage_(std::move(onMessage)),
      onClose_(std::move(onClose)) {
  // Only the loopback: a browser we started, never a host elsewhere.
  static const std::regex kLoopback(R"(ws://127\.0\.0\.1:(\d{1,5})/?)");
  std::smatch match;
  if (!std::regex_match(address, match, kLoopback))
    throw std::runtime_error("not a local WebSocket address: " + address);
  try {
    asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(),
                                     static_cast<unsigned short>(std::stoi(match[1].str())));
    socket_->stream.next_layer().connect(endpoint);
    // Set before any read, so a message above the limit ends the read with an error instead of
    // being buffered.
    socket_->stream.read_message_max(kLargestMessage);
    socket_->stream.handshake("127.0.0.1:" + match[1].str(), path);
    socket_->stream.text(true);
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot connect to " + address + ": " + error.what());
  }
  // The reader starts only after the handshake has succeeded, so a throwing constructor leaves no
  // thread behind.
  reader_ = std::thread([this] { Read(); });
}

TWebSocketTransport::~TWebSocketTransport() {
  {
    std::lock_guard lock(sending_);
    broken_ = true;
  }
  // Wakes the reader out of its read; it then tells the close.
  ::shutdown(socket_->stream.next_layer().native_handle(), SHUT_RDWR);
  if (reader_.joinable()) reader_.join();
}

bool TWebSocketTransport::Send(const std::string& message) {
  std::lock_guard lock(sending_);
  if (broken_) return false;
  boost::system::error_code error;
  socket_->stream.write(asio::buffer(message), error);
  if (error) broken_ = true;
  return !error;
}

void TWebSocketTransport::Read() {
  std::string reason = "the browser closed the connection";
  for (;;) {
    // A fresh buffer for each message, so each string handed on holds exactly one message.
    boost::beast::flat_buffer buffer;
    boost::system::error_code error;
    socket_->stream.read(buffer, error);
    if (error) {
      // A clean close or end of stream keeps the default reason; any other error puts its own
      // message in the reason.
      if (error != websocket::error::closed && error != asio::error::eof)
        reason = "the connection to the browser ended: " + error.message();
      break;
    }
    onMessage_(boost::beast::buffers_to_string(buffer.data()));
  }
  onClose_(reason);
}

}  // namespace pelmora::firefox
