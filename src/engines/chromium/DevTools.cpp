/*
 * Adapts Chromium's DevTools message format to the shared remote protocol client and connects that
 * client over Chromium's pipe. TDevToolsProtocol encodes calls as JSON objects with an id, a
 * method, params and an optional sessionId. It decodes each incoming message as a reply, a failure
 * or an event. ConnectOverPipe pairs it with a factory that builds the pipe transport from the
 * connection's message and close handlers.
 */
#include "engines/chromium/DevTools.h"

#include <cstdlib>

#include "engines/chromium/PipeTransport.h"

namespace pelmora::chromium {

namespace {

class TDevToolsProtocol final : public remote::IProtocol {
 public:
  std::string Encode(std::int64_t id, const std::string& method, const Json& params,
                     const std::string& sessionId) const override {
    Json message{{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.empty()) message["sessionId"] = sessionId;
    // With the replace handler, invalid UTF-8 in a string becomes a replacement character instead
    // of making dump throw.
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
  }

  remote::TIncoming Decode(Json message) const override {
    using Kind = remote::TIncoming::Kind;
    remote::TIncoming incoming;
    if (auto id = message.find("id"); id != message.end()) {
      // A non-integer id yields the default-constructed TIncoming, with no kind or id set here.
      if (!id->is_number_integer()) return incoming;
      incoming.id = id->get<std::int64_t>();
      if (auto error = message.find("error"); error != message.end()) {
        incoming.kind = Kind::Failure;
        incoming.code = error->value("code", std::int64_t{0});
        incoming.message = error->value("message", std::string("unknown error"));
        return incoming;
      }
      incoming.kind = Kind::Reply;
      incoming.result = message.value("result", Json::object());
      return incoming;
    }
    // A message without any id is taken as an event; a missing method or sessionId becomes an
    // empty string and missing params an empty object.
    incoming.kind = Kind::Event;
    incoming.method = message.value("method", std::string());
    incoming.sessionId = message.value("sessionId", std::string());
    incoming.params = message.value("params", Json::object());
    return incoming;
  }

  const std::string& BrowserName() const override { return name_; }
  bool Traced() const override { return traced_; }

 private:
  std::string name_ = "Chromium";
  // Read once when the protocol object is built; setting the variable to any value, even "0",
  // turns tracing on.
  bool traced_ = std::getenv("PELMORA_CDP_TRACE") != nullptr;
};

}  // namespace

std::unique_ptr<TConnection> ConnectOverPipe(int readDescriptor, int writeDescriptor) {
  return std::make_unique<TConnection>(
      std::make_unique<TDevToolsProtocol>(),
      [=](remote::ITransport::MessageHandler onMessage, remote::ITransport::CloseHandler onClose) {
        return std::make_unique<TPipeTransport>(readDescriptor, writeDescriptor,
                                                std::move(onMessage), std::move(onClose));
      });
}

}  // namespace pelmora::chromium
