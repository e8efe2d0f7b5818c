/*
 * Turns a connection's traffic into one closed call. Every event goes through the TabEnds test,
 * and the connection closing also counts. A shared TCloseWatch holds the callback under a mutex,
 * so racing Tell and Forget calls fire it at most once. The returned function forgets the callback
 * and unsubscribes the event handler.
 */
#include "host/TabCloseWatch.h"

#include <memory>
#include <mutex>

namespace pelmora::host {

namespace {

// Outlives the window as long as the connection may still call it.
class TCloseWatch {
 public:
  explicit TCloseWatch(std::function<void()> closed) : closed_(std::move(closed)) {}
  void Tell() {
    std::function<void()> closed;
    {
      std::lock_guard lock(mutex_);
      // Swapping empties the callback under the lock, then runs it outside the lock, so a second
      // Tell finds nothing.
      closed.swap(closed_);
    }
    if (closed) closed();
  }
  void Forget() {
    std::lock_guard lock(mutex_);
    closed_ = nullptr;
  }

 private:
  std::mutex mutex_;
  std::function<void()> closed_;
};

}  // namespace

std::function<void()> WatchTabClosed(remote::TConnection& connection, TabEnds ends,
                                     std::function<void()> closed) {
  auto watch = std::make_shared<TCloseWatch>(std::move(closed));
  auto subscription = connection.Subscribe(
      "", [watch, ends = std::move(ends)](const std::string& method, const remote::Json& params) {
        if (ends(method, params)) watch->Tell();
      });
  // The answer never removes this handler. It keeps the watch alive, and after Forget its Tell
  // does nothing.
  connection.OnClosed([watch](const std::string&) { watch->Tell(); });
  return [watch, subscription, &connection]() {
    watch->Forget();
    connection.Unsubscribe(subscription);
  };
}

}  // namespace pelmora::host
