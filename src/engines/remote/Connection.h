#pragma once
// A client of a browser's remote protocol (Chromium's DevTools protocol,
// WebDriver BiDi) over one transport: calls carry ids and their replies are
// matched to them; events are handed to the subscribers of their session
// (the browser's own session is "", the only one on BiDi). The protocol's
// message shapes come from an IProtocol. Calls block the calling thread
// until the reply comes; events and asynchronous replies arrive on the
// reader thread, which never waits for anyone (a subscriber that needs a
// window's thread posts there). When the browser quits or dies, every call
// in flight and every later call throws TConnectionClosed with one clear
// reason.
//
//   auto chromium = chromium::TChromium::Launch({});   // process + connection
//   auto& cdp = chromium->Connection();
//   auto target = cdp.Call("Target.createTarget", {{"url", "about:blank"}});
//   auto session = cdp.Call("Target.attachToTarget",
//       {{"targetId", target["targetId"]}, {"flatten", true}})["sessionId"];
//   cdp.Call("Page.navigate", {{"url", url}}, session);
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "engines/remote/Json.h"
#include "engines/remote/Transport.h"

namespace pelmora::remote {

// A call that the browser answered with an error.
class TProtocolError : public std::runtime_error {
 public:
  TProtocolError(const std::string& method, std::int64_t code, std::string name,
                 const std::string& message)
      : std::runtime_error(method + ": " + message), code_(code), name_(std::move(name)) {}
  // The DevTools protocol's error number (0 on BiDi).
  std::int64_t Code() const { return code_; }
  // BiDi's error name ("no such frame"; empty on the DevTools protocol).
  const std::string& Name() const { return name_; }

 private:
  std::int64_t code_;
  std::string name_;
};

// A message from the browser as the connection needs it.
struct TIncoming {
  enum class Kind { Ignored, Reply, Failure, Event };
  Kind kind = Kind::Ignored;
  std::int64_t id = 0;     // Reply, Failure
  Json result;             // Reply
  std::int64_t code = 0;   // Failure
  std::string errorName;   // Failure
  std::string message;     // Failure
  std::string method;      // Event
  std::string sessionId;   // Event
  Json params;             // Event
};

// The message shapes of one protocol.
class IProtocol {
 public:
  virtual ~IProtocol() = default;
  virtual std::string Encode(std::int64_t id, const std::string& method, const Json& params,
                             const std::string& sessionId) const = 0;
  virtual TIncoming Decode(Json message) const = 0;
  // The browser's name in errors ("Chromium").
  virtual const std::string& BrowserName() const = 0;
  // Whether the traffic is printed on stderr (an environment variable).
  virtual bool Traced() const = 0;
};

// The browser is gone (quit, crashed, killed) or the connection was closed.
class TConnectionClosed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A call that got no reply in time.
class TCallTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A call given up because what it waited for cannot answer (its page is
// being left).
class TCallAbandoned : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TConnection {
 public:
  using EventHandler = std::function<void(const std::string& method, const Json& params)>;
  // A reply: the result, or the error that ended the call.
  using ReplyHandler = std::function<void(const Json& result, std::exception_ptr error)>;
  using SubscriptionId = std::uint64_t;

  static constexpr std::chrono::seconds kDefaultTimeout{30};

  // Speaks the protocol over the transport it makes until destroyed.
  TConnection(std::unique_ptr<IProtocol> protocol, const TransportFactory& makeTransport);
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  // Sends a call and waits for its reply; throws TProtocolError,
  // TConnectionClosed or TCallTimeout. Never call it from a subscriber
  // (the reader thread): it would wait for itself.
  Json Call(const std::string& method, const Json& params = Json::object(),
            const std::string& sessionId = {}, std::chrono::milliseconds timeout = kDefaultTimeout);
  // Ends the calls of a session that a thread waits for with
  // TCallAbandoned; callable from a subscriber. For a browser that holds the
  // calls into a page while its navigation waits for the waiting thread.
  void AbandonWaitingCalls(const std::string& sessionId, const std::string& reason);
  // Sends a call; the handler gets its reply on the reader thread (or at
  // once, on the calling thread, when the connection is closed).
  void CallAsync(const std::string& method, const Json& params, const std::string& sessionId,
                 ReplyHandler onReply);

  // Events of one session ("" for the browser's own), on the reader thread,
  // in the order the browser sent them.
  SubscriptionId Subscribe(const std::string& sessionId, EventHandler handler);
  void Unsubscribe(SubscriptionId id);
  // Called once, on the reader thread, when the connection ends; at once
  // when it has ended already.
  void OnClosed(std::function<void(const std::string& reason)> handler);

  bool Closed() const;
  // Why the connection ended; empty while it is open.
  std::string CloseReason() const;

 private:
  struct Subscription {
    std::string sessionId;
    EventHandler handler;
  };
  void Dispatch(std::string message);
  void Close(const std::string& reason);
  std::int64_t Send(const std::string& method, const Json& params, const std::string& sessionId,
                    ReplyHandler onReply);

  mutable std::mutex mutex_;
  std::int64_t nextId_ = 1;
  std::map<std::int64_t, std::pair<std::string, ReplyHandler>> pending_;
  std::map<std::int64_t, std::string> waiting_;  // calls a thread waits for: their session
  std::map<SubscriptionId, std::shared_ptr<Subscription>> subscriptions_;
  SubscriptionId nextSubscription_ = 1;
  std::vector<std::function<void(const std::string&)>> closeHandlers_;
  std::optional<std::string> closed_;
  std::unique_ptr<IProtocol> protocol_;
  std::unique_ptr<ITransport> transport_;
};

}  // namespace pelmora::remote
