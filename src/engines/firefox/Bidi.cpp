/*
 * Turns commands into WebDriver BiDi JSON and incoming messages into events, replies or failures,
 * then builds a shared connection around that protocol. ConnectBidi gives the connection the
 * protocol and a factory that takes its message and close handlers and makes a WebSocket
 * transport.
 */
#include "engines/firefox/Bidi.h"

#include <cstdlib>

#include "engines/firefox/WebSocketTransport.h"

namespace pelmora::firefox {

namespace {

class TBidiProtocol final : public remote::IProtocol {
 public:
  // The session argument is ignored, since BiDi has no sessions of the DevTools kind.
  std::string Encode(std::int64_t id, const std::string& method, const Json& params,
                     const std::string&) const override {
    // The replace error handler puts replacement characters in place of invalid UTF-8 instead of
    // throwing.
    return Json{{"id", id}, {"method", method}, {"params", params}}.dump(
        -1, ' ', false, Json::error_handler_t::replace);
  }

  remote::TIncoming Decode(Json message) const override {
    using Kind = remote::TIncoming::Kind;
    remote::TIncoming incoming;
    std::string type = message.value("type", std::string());
    // Events carry no id, so they are recognised before any id is looked for.
    if (type == "event") {
      incoming.kind = Kind::Event;
      incoming.method = message.value("method", std::string());
      incoming.params = message.value("params", Json::object());
      return incoming;
    }
    auto id = message.find("id");
    // A non-event without an integer id is returned with no id and its kind left unset.
    if (id == message.end() || !id->is_number_integer()) return incoming;
    incoming.id = id->get<std::int64_t>();
    if (type == "success") {
      incoming.kind = Kind::Reply;
      incoming.result = message.value("result", Json::object());
    } else if (type == "error") {
      incoming.kind = Kind::Failure;
      incoming.errorName = message.value("error", std::string("unknown error"));
      // For example, error "no such frame" with message "gone" gives "no such frame: gone".
      incoming.message = incoming.errorName + ": " + message.value("message", std::string());
    }
    return incoming;
  }

  const std::string& BrowserName() const override { return name_; }
  bool Traced() const override { return traced_; }

 private:
  std::string name_ = "Firefox";
  // Read once per protocol object; any value of the variable, even an empty one, turns tracing on.
  bool traced_ = std::getenv("PELMORA_BIDI_TRACE") != nullptr;
};

}  // namespace

std::unique_ptr<TConnection> ConnectBidi(const std::string& address) {
  return std::make_unique<TConnection>(
      std::make_unique<TBidiProtocol>(),
      [&address](remote::ITransport::MessageHandler onMessage,
                 remote::ITransport::CloseHandler onClose) {
        return std::make_unique<TWebSocketTransport>(address, "/session", std::move(onMessage),
                                                     std::move(onClose));
      });
}

}  // namespace pelmora::firefox
