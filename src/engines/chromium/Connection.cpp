/*
 * A protocol client over a pipe transport. Send gives each call an id and records its reply
 * handler in pending_ under mutex_. The transport's reader thread passes each message to Dispatch,
 * which completes the pending call with that id or hands events to the subscribers of the
 * message's session. Call blocks on a promise with a timeout, while CallAsync only sends. Close
 * takes effect once: it fails every pending call with TConnectionClosed and runs the close
 * handlers, and after it Send fails each new call at once.
 */
#include "engines/chromium/Connection.h"

#include <future>
#include <vector>

namespace pelmora::chromium {

TConnection::TConnection(int readDescriptor, int writeDescriptor) {
  // Both callbacks capture this, which is why the destructor resets the transport before the other
  // members go.
  transport_ = std::make_unique<TPipeTransport>(
      readDescriptor, writeDescriptor,
      [this](std::string message) { Dispatch(std::move(message)); },
      [this](const std::string& reason) { Close(reason); });
}

TConnection::~TConnection() {
  transport_.reset();  // joins the reader, which closes the connection
}

std::int64_t TConnection::Send(const std::string& method, const Json& params,
                               const std::string& sessionId, ReplyHandler onReply) {
  std::int64_t id;
  {
    std::unique_lock lock(mutex_);
    // On a closed connection the handler hears TConnectionClosed outside the lock, and the
    // returned id 0 has no entry in pending_.
    if (closed_) {
      std::string reason = *closed_;
      lock.unlock();
      onReply(Json(), std::make_exception_ptr(TConnectionClosed(reason)));
      return 0;
    }
    id = nextId_++;
    // The entry is recorded before the write, so a reply that comes back at once still finds its
    // handler.
    pending_.emplace(id, std::make_pair(method, std::move(onReply)));
  }
  Json message{
      {"id", id}, {"method", method}, {"params", params.is_null() ? Json::object() : params}};
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  // A failed write means the browser is gone; the reader sees the pipe end
  // and fails this call with the others.
  transport_->Send(message.dump(-1, ' ', false, Json::error_handler_t::replace));
  return id;
}

void TConnection::CallAsync(const std::string& method, const Json& params,
                            const std::string& sessionId, ReplyHandler onReply) {
  Send(method, params, sessionId, std::move(onReply));
}

Json TConnection::Call(const std::string& method, const Json& params, const std::string& sessionId,
                       std::chrono::milliseconds timeout) {
  // Replies are delivered by the reader thread, so a call blocking on that thread would wait for
  // itself until the timeout.
  if (transport_->OnReaderThread())
    throw std::logic_error("a DevTools call was made from the reader thread");
  // The promise is shared because the handler can outlive this call: Dispatch may have taken the
  // handler out of pending_ just before a timeout erases it.
  auto reply = std::make_shared<std::promise<Json>>();
  auto answer = reply->get_future();
  std::int64_t id =
      Send(method, params, sessionId, [reply](const Json& result, std::exception_ptr error) {
        if (error)
          reply->set_exception(error);
        else
          reply->set_value(result);
      });
  // After a timeout the entry is erased, so a late reply finds nothing in Dispatch and is dropped.
  if (answer.wait_for(timeout) != std::future_status::ready) {
    std::lock_guard lock(mutex_);
    pending_.erase(id);
    throw TCallTimeout(method + ": Chromium did not answer in time");
  }
  // get rethrows a stored error, such as TProtocolError or TConnectionClosed.
  return answer.get();
}

TConnection::SubscriptionId TConnection::Subscribe(const std::string& sessionId,
                                                   EventHandler handler) {
  std::lock_guard lock(mutex_);
  SubscriptionId id = nextSubscription_++;
  // Subscriptions are shared so that Dispatch can run handlers outside the lock even if
  // Unsubscribe removes them meanwhile.
  subscriptions_.emplace(
      id, std::make_shared<Subscription>(Subscription{sessionId, std::move(handler)}));
  return id;
}

void TConnection::Unsubscribe(SubscriptionId id) {
  std::lock_guard lock(mutex_);
  subscriptions_.erase(id);
}

void TConnection::OnClosed(std::function<void(const std::string& reason)> handler) {
  std::unique_lock lock(mutex_);
  // A handler registered after the close runs at once with the reason, outside the lock.
  if (closed_) {
    std::string reason = *closed_;
    lock.unlock();
    handler(reason);
    return;
  }
  closeHandlers_.push_back(std::move(handler));
}

bool TConnection::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_.has_value();
}

std::string TConnection::CloseReason() const {
  std::lock_guard lock(mutex_);
  return closed_.value_or(std::string());
}

void TConnection::Dispatch(std::string message) {
  // Parsing does not throw; malformed text and non-object messages are dropped silently.
  Json parsed = Json::parse(message, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return;
  // An integer id marks a reply; a message without one is treated as an event and needs a method.
  if (auto id = parsed.find("id"); id != parsed.end() && id->is_number_integer()) {
    std::pair<std::string, ReplyHandler> call;
    {
      std::lock_guard lock(mutex_);
      auto found = pending_.find(id->get<std::int64_t>());
      if (found == pending_.end()) return;  // timed out meanwhile
      call = std::move(found->second);
      pending_.erase(found);
    }
    if (auto error = parsed.find("error"); error != parsed.end()) {
      // A missing error code becomes 0 and a missing message becomes "unknown error".
      call.second(Json(), std::make_exception_ptr(TProtocolError(
                              call.first, error->value("code", 0),
                              error->value("message", std::string("unknown error")))));
      return;
    }
    call.second(parsed.value("result", Json::object()), nullptr);
    return;
  }
  std::string method = parsed.value("method", std::string());
  if (method.empty()) return;
  // An event without a sessionId reaches only subscriptions made with an empty session id.
  std::string sessionId = parsed.value("sessionId", std::string());
  std::vector<std::shared_ptr<Subscription>> receivers;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, subscription] : subscriptions_)
      if (subscription->sessionId == sessionId) receivers.push_back(subscription);
  }
  // Static, so the reference handed to handlers stays valid when the message has no params.
  static const Json kNoParams = Json::object();
  auto params = parsed.find("params");
  for (auto& receiver : receivers)
    receiver->handler(method, params != parsed.end() ? *params : kNoParams);
}

void TConnection::Close(const std::string& reason) {
  std::map<std::int64_t, std::pair<std::string, ReplyHandler>> failed;
  std::vector<std::function<void(const std::string&)>> handlers;
  {
    std::lock_guard lock(mutex_);
    // Only the first Close counts; later reasons are ignored.
    if (closed_) return;
    closed_ = reason;
    failed = std::move(pending_);
    pending_.clear();
    handlers = std::move(closeHandlers_);
  }
  // Owners hear first, so that a caller woken by its failed call finds
  // everything marked gone already.
  for (auto& handler : handlers) handler(reason);
  // Each failed call is reported outside the lock, after all the close handlers have run.
  for (auto& [id, call] : failed)
    call.second(Json(), std::make_exception_ptr(TConnectionClosed(reason)));
}

}  // namespace pelmora::chromium
