#include "common/PlmServerProxy.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "common/ManagerEventPump.h"
#include "common/ManagerSocket.h"
#include "common/PlmServerSlots.h"
#include "platform/com/Exception.h"

namespace pelmora {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds ManagerCallTimeout() {
  const char* text = std::getenv(kCallTimeoutEnvironment);
  if (text && *text) {
    char* end = nullptr;
    double seconds = std::strtod(text, &end);
    if (end && *end == 0 && seconds > 0 && seconds <= 24 * 3600)
      return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
  }
  return kDefaultCallTimeout;
}

// Fired on the owner's thread; the proxy drops it at destruction, which
// turns events still queued into no-ops.
struct TPlmServerProxy::Events {
  com::TConnectionPoints points;
  com::TConnectionPoint& point = points.Add(IID_IPlmServerEvents);
};

// Frames are read by whoever holds `reading`: a caller waiting for its
// answer reads the socket itself (no thread hop on the way back), and the
// reader thread reads whenever frames arrive between calls (events).
struct TPlmServerProxy::Connection {
  Connection(int fd, std::shared_ptr<TManagerEventPump> pump)
      : channel(fd), pump(std::move(pump)) {}

  TFrameChannel channel;
  std::shared_ptr<TManagerEventPump> pump;
  std::timed_mutex reading;
  std::mutex mutex;  // guards what follows
  std::map<std::int32_t, Frame> answers;
  std::int32_t nextCallId = 1;
  std::int32_t firstLiveCall = 1;
  bool closed = false;
  std::thread reader;

  // Reads one frame and files it; called with `reading` held.
  void ReadOne() {
    Frame frame;
    bool ok = channel.Receive(frame) == TFrameChannel::ReceiveStatus::Frame;
    if (ok && frame.kind == FrameKind::Event) {
      pump->Push(frame.number, std::move(frame.values));
      return;
    }
    std::lock_guard lock(mutex);
    if (ok) {
      // The answer to a call that gave up waiting is dropped.
      if (frame.callId >= firstLiveCall) answers[frame.callId] = std::move(frame);
    } else {
      closed = true;
    }
  }

  bool Closed() {
    std::lock_guard lock(mutex);
    return closed;
  }

  void ReaderLoop() {
    while (!Closed()) {
      pollfd ready{channel.fd(), POLLIN, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) break;
      std::lock_guard hold(reading);
      // A caller may have read what woke us; read only what is still there.
      pollfd still{channel.fd(), POLLIN, 0};
      if (::poll(&still, 1, 0) > 0) ReadOne();
    }
  }

  // Waits for the answer to `callId`, reading the socket when no one else
  // does, until `deadline`. A call that times out leaves the connection
  // closed: a manager that does not answer one call will not answer the next.
  std::optional<Frame> Await(std::int32_t callId, Clock::time_point deadline, bool& timedOut) {
    std::unique_lock lock(mutex);
    for (;;) {
      if (auto it = answers.find(callId); it != answers.end()) {
        Frame answer = std::move(it->second);
        answers.erase(it);
        return answer;
      }
      if (closed) return std::nullopt;
      if (Clock::now() >= deadline) {
        timedOut = true;
        closed = true;
        firstLiveCall = nextCallId;
        lock.unlock();
        channel.Shutdown();
        return std::nullopt;
      }
      lock.unlock();
      WaitForFrame(callId, deadline);
      lock.lock();
    }
  }

  // Reads the next frame when it arrives in time, or waits while the reader
  // thread files one (which may be the answer).
  void WaitForFrame(std::int32_t callId, Clock::time_point deadline) {
    std::unique_lock hold(reading, std::defer_lock);
    if (!hold.try_lock_until(deadline)) return;
    {
      std::lock_guard lock(mutex);
      if (closed || answers.count(callId)) return;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{channel.fd(), POLLIN, 0};
    int timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()));
    if (::poll(&ready, 1, timeout) > 0) ReadOne();
  }
};

namespace {

// Sockets whose manager let a call time out. A stopped manager's socket still
// accepts connections, so the next connection there is first asked a quick
// question; only a manager that answers it counts as running again.
struct Unresponsive {
  std::mutex mutex;
  std::set<std::string> paths;

  void Mark(const std::string& path, bool unresponsive) {
    std::lock_guard lock(mutex);
    if (unresponsive) {
      paths.insert(path);
    } else {
      paths.erase(path);
    }
  }
  bool Marked(const std::string& path) {
    std::lock_guard lock(mutex);
    return paths.count(path) > 0;
  }
};

Unresponsive& UnresponsiveManagers() {
  static Unresponsive managers;
  return managers;
}

constexpr std::chrono::milliseconds kProbeTimeout{300};

}  // namespace

bool ManagerUnresponsive(const std::string& socketPath) {
  return UnresponsiveManagers().Marked(socketPath.empty() ? ManagerSocketPath() : socketPath);
}

com::ComPtr<TPlmServerProxy> TPlmServerProxy::Connect(const std::string& socketPath) {
  int fd = -1;
  try {
    fd = ConnectManagerSocket(socketPath);
  } catch (const EUntrustedManagerSocket& error) {
    throw com::OleException(error.what(), com::E_ACCESSDENIED);
  }
  if (fd < 0) {
    throw com::OleException("no manager is running at " + socketPath + ": " + std::strerror(errno),
                            com::MK_E_UNAVAILABLE);
  }
  auto proxy = com::ComPtr<TPlmServerProxy>(new TPlmServerProxy(fd, socketPath));
  if (UnresponsiveManagers().Marked(socketPath)) {
    try {
      std::vector<Variant> params(1);
      proxy->Call(FindSlot("IsLoggedIn")->slot, params, kProbeTimeout);
    } catch (const com::OleException&) {
      throw com::OleException("the manager at " + socketPath + " does not answer",
                              com::MK_E_UNAVAILABLE);
    }
  }
  return proxy;
}

TPlmServerProxy::TPlmServerProxy(int fd, std::string socketPath)
    : socketPath_(std::move(socketPath)), events_(std::make_shared<Events>()) {
  auto pump = std::make_shared<TManagerEventPump>(
      win::TMessageLoop::Current(),
      [events = std::weak_ptr<Events>(events_)](com::DISPID id, std::vector<Variant>& args) {
        if (auto live = events.lock()) live->point.Fire(id, args);
      });
  connection_ = std::make_shared<Connection>(fd, std::move(pump));
  connection_->reader = std::thread(&Connection::ReaderLoop, connection_.get());
}

TPlmServerProxy::~TPlmServerProxy() {
  connection_->pump->Close();
  connection_->channel.Shutdown();
  connection_->reader.join();
}

void TPlmServerProxy::CallSlot(std::int32_t slot, std::vector<Variant>& params) {
  Call(slot, params, ManagerCallTimeout());
}

void TPlmServerProxy::Call(std::int32_t slot, std::vector<Variant>& params,
                           std::chrono::milliseconds timeout) {
  const SlotInfo* info = FindSlot(slot);
  if (!info)
    throw com::OleException("the manager has no operation " + std::to_string(slot),
                            com::DISP_E_MEMBERNOTFOUND);
  Connection& c = *connection_;
  Frame call;
  call.kind = FrameKind::Call;
  call.number = slot;
  call.values = SentValues(*info, params);
  {
    std::lock_guard lock(c.mutex);
    call.callId = c.nextCallId++;
  }
  if (!c.channel.Send(call))
    throw com::OleException("the manager closed the connection", com::RPC_E_DISCONNECTED);
  bool timedOut = false;
  std::optional<Frame> received = c.Await(call.callId, Clock::now() + timeout, timedOut);
  UnresponsiveManagers().Mark(socketPath_, timedOut);
  if (timedOut) {
    throw com::OleException("the manager did not answer " + std::string(info->name) + " in time",
                            com::RPC_E_TIMEOUT);
  }
  if (!received)
    throw com::OleException("the manager closed the connection", com::RPC_E_DISCONNECTED);
  Frame& answer = *received;
  if (answer.kind == FrameKind::Error)
    throw com::OleException(answer.message, answer.error, "Pelmora manager");
  if (answer.kind != FrameKind::Result) {
    throw com::OleException("the manager answered with a frame of the wrong kind",
                            com::RPC_E_SERVERFAULT);
  }
  MergeAnswered(*info, answer.values, params);
}

com::HRESULT TPlmServerProxy::GetIDOfName(const std::u16string& name, com::DISPID* id) {
  return SlotOfName(name, id);
}

com::HRESULT TPlmServerProxy::Invoke(com::DISPID id, std::span<Variant> args, Variant*) {
  return InvokeSlot(*this, id, args);
}

com::HRESULT TPlmServerProxy::FindConnectionPoint(const com::IID& iid,
                                                  com::ComPtr<com::IConnectionPoint>* point) {
  return events_->points.Find(iid, point);
}

}  // namespace pelmora
