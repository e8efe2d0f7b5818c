/*
 * Implements the protocol client. Send files each call under a fresh id in pending_ before writing
 * it; Dispatch on the reader thread takes the matching entry out and runs its handler; Close
 * empties pending_ with one reason. Call turns a handler into a promise and records blocked calls
 * in waiting_, so AbandonWaitingCalls can fail them by session. One mutex guards all the maps, but
 * every handler runs after the lock is released, so handlers may call back into the connection.
 */
#include "engines/remote/Connection.h"

#include <cstdio>
#include <future>
#include <vector>

namespace pelmora::remote {

TConnection::TConnection(std::unique_ptr<IProtocol> protocol, const TransportFactory& makeTransport)
    : protocol_(std::move(protocol)) {
  // The transport calls back on its reader thread: each message goes to Dispatch, and the end of
  // the stream goes to Close.
  transport_ = makeTransport([this](std::string message) { Dispatch(std::move(message)); },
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
    // A closed connection fails the call at once on the caller's thread, outside the lock, and
    // answers id 0, which no real call gets because ids start at 1.
    if (closed_) {
      std::string reason = *closed_;
      lock.unlock();
      onReply(Json(), std::make_exception_ptr(TConnectionClosed(reason)));
      return 0;
    }
    id = nextId_++;
    // The entry is stored before the message is written, so a reply that arrives at once on the
    // reader thread finds it.
    pending_.emplace(id, std::make_pair(method, std::move(onReply)));
  }
  std::string message =
      protocol_->Encode(id, method, params.is_null() ? Json::object() : params, sessionId);
  if (protocol_->Traced()) std::fprintf(stderr, "-> %.200s\n", message.c_str());
  // A failed write means the browser is gone; the reader sees the way end
  // and fails this call with the others.
  transport_->Send(message);
  return id;
}

void TConnection::CallAsync(const std::string& method, const Json& params,
                            const std::string& sessionId, ReplyHandler onReply) {
  Send(method, params, sessionId, std::move(onReply));
}

Json TConnection::Call(const std::string& method, const Json& params, const std::string& sessionId,
                       std::chrono::milliseconds timeout) {
  // Waiting here would block the only thread that can deliver the reply.
  if (transport_->OnReaderThread())
    throw std::logic_error("a protocol call was made from the reader thread");
  // Shared so that a handler the reader thread has already taken out can still set the promise
  // after Call has returned on timeout.
  auto reply = std::make_shared<std::promise<Json>>();
  auto answer = reply->get_future();
  std::int64_t id =
      Send(method, params, sessionId, [reply](const Json& result, std::exception_ptr error) {
        if (error)
          reply->set_exception(error);
        else
          reply->set_value(result);
      });
  {
    std::lock_guard lock(mutex_);
    // Only a call still pending is marked as waited for; with id 0, or with the reply already in,
    // there is nothing to abandon.
    if (pending_.count(id)) waiting_.emplace(id, sessionId);
  }
  bool answered = answer.wait_for(timeout) == std::future_status::ready;
  {
    std::lock_guard lock(mutex_);
    waiting_.erase(id);
    // On timeout the entry is dropped, so a late reply is ignored by Dispatch.
    if (!answered) pending_.erase(id);
  }
  if (!answered)
    throw TCallTimeout(method + ": " + protocol_->BrowserName() + " did not answer in time");
  // Rethrows whatever the handler set: TProtocolError, TConnectionClosed or TCallAbandoned.
  return answer.get();
}

void TConnection::AbandonWaitingCalls(const std::string& sessionId, const std::string& reason) {
  std::vector<ReplyHandler> abandoned;
  {
    std::lock_guard lock(mutex_);
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      if (it->second != sessionId) {
        ++it;
        continue;
      }
      if (auto call = pending_.find(it->first); call != pending_.end()) {
        abandoned.push_back(std::move(call->second.second));
        pending_.erase(call);
      }
      // The waiting mark is removed even when the reply already took the pending entry.
      it = waiting_.erase(it);
    }
  }
  // Handlers run after unlocking, so each blocked Call wakes with TCallAbandoned.
  for (auto& handler : abandoned) handler(Json(), std::make_exception_ptr(TCallAbandoned(reason)));
}

TConnection::SubscriptionId TConnection::Subscribe(const std::string& sessionId,
                                                   EventHandler handler) {
  std::lock_guard lock(mutex_);
  SubscriptionId id = nextSubscription_++;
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
  // A handler registered after the close runs at once, on the caller's thread.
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
  if (protocol_->Traced()) std::fprintf(stderr, "<- %.300s\n", message.c_str());
  // Parsing with exceptions off makes malformed or non-object messages be dropped silently.
  Json parsed = Json::parse(message, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return;
  TIncoming incoming = protocol_->Decode(std::move(parsed));
  if (incoming.kind == TIncoming::Kind::Reply || incoming.kind == TIncoming::Kind::Failure) {
    std::pair<std::string, ReplyHandler> call;
    {
      std::lock_guard lock(mutex_);
      auto found = pending_.find(incoming.id);
      if (found == pending_.end()) return;  // timed out meanwhile
      call = std::move(found->second);
      pending_.erase(found);
    }
    if (incoming.kind == TIncoming::Kind::Failure) {
      call.second(Json(), std::make_exception_ptr(TProtocolError(
                              call.first, incoming.code, incoming.errorName, incoming.message)));
      return;
    }
    call.second(incoming.result, nullptr);
    return;
  }
  // Ignored messages and events without a method go to nobody.
  if (incoming.kind != TIncoming::Kind::Event || incoming.method.empty()) return;
  std::vector<std::shared_ptr<Subscription>> receivers;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, subscription] : subscriptions_)
      if (subscription->sessionId == incoming.sessionId) receivers.push_back(subscription);
  }
  for (auto& receiver : receivers) receiver->handler(incoming.method, incoming.params);
}

void TConnection::Close(const std::string& reason) {
  std::map<std::int64_t, std::pair<std::string, ReplyHandler>> failed;
  std::vector<std::function<void(const std::string&)>> handlers;
  {
    std::lock_guard lock(mutex_);
    // Only the first close counts; later reasons are ignored.
    if (closed_) return;
    closed_ = reason;
    failed = std::move(pending_);
    // Cleared explicitly because a moved-from map is left in an unspecified state.
    pending_.clear();
    handlers = std::move(closeHandlers_);
  }
  // Owners hear first, so that a caller woken by its failed call finds
  // everything marked gone already.
  for (auto& handler : handlers) handler(reason);
  for (auto& [id, call] : failed)
    call.second(Json(), std::make_exception_ptr(TConnectionClosed(reason)));
}

}  // namespace pelmora::remote
