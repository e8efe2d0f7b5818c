#include "common/PlmServerProxy.h"

#include <poll.h>

#include <cerrno>
#include <optional>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "common/EventQueue.h"
#include "common/ManagerSocket.h"
#include "common/PlmServerSlots.h"
#include "platform/com/Exception.h"

namespace pelmora {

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
  Connection(int fd, std::weak_ptr<Events> events, std::weak_ptr<TEventQueue> queue)
      : channel(fd), events(std::move(events)), queue(std::move(queue)) {}

  TFrameChannel channel;
  std::weak_ptr<Events> events;
  std::weak_ptr<TEventQueue> queue;
  std::mutex reading;
  std::mutex mutex;  // guards what follows
  std::map<std::int32_t, Frame> answers;
  std::int32_t nextCallId = 1;
  bool closed = false;
  std::thread reader;

  // Reads one frame and files it; called with `reading` held.
  void ReadOne() {
    Frame frame;
    bool ok = channel.Receive(frame) == TFrameChannel::ReceiveStatus::Frame;
    if (ok && frame.kind == FrameKind::Event) {
      Deliver(frame);
      return;
    }
    std::lock_guard lock(mutex);
    if (ok) {
      answers[frame.callId] = std::move(frame);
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

  // Waits for the answer to `callId`, reading the socket when no one else does.
  std::optional<Frame> Await(std::int32_t callId) {
    std::unique_lock lock(mutex);
    for (;;) {
      if (auto it = answers.find(callId); it != answers.end()) {
        Frame answer = std::move(it->second);
        answers.erase(it);
        return answer;
      }
      if (closed) return std::nullopt;
      lock.unlock();
      {
        // Either read the next frame, or wait while the reader thread files one.
        std::unique_lock hold(reading, std::try_to_lock);
        if (hold.owns_lock()) {
          ReadOne();
        } else {
          hold.lock();
        }
      }
      lock.lock();
    }
  }

  void Deliver(const Frame& frame) {
    auto target = queue.lock();
    if (!target) return;
    target->Post([events = events, id = frame.number, args = frame.values]() mutable {
      if (auto live = events.lock()) live->point.Fire(id, args);
    });
  }
};

com::ComPtr<TPlmServerProxy> TPlmServerProxy::Connect(const std::string& socketPath) {
  int fd = ConnectUnixSocket(socketPath);
  if (fd < 0) {
    throw com::OleException("no manager is running at " + socketPath + ": " + std::strerror(errno),
                            com::MK_E_UNAVAILABLE);
  }
  return com::ComPtr<TPlmServerProxy>(new TPlmServerProxy(fd));
}

TPlmServerProxy::TPlmServerProxy(int fd) : events_(std::make_shared<Events>()) {
  connection_ = std::make_shared<Connection>(fd, events_, TEventQueue::ForCurrentThread());
  connection_->reader = std::thread(&Connection::ReaderLoop, connection_.get());
}

TPlmServerProxy::~TPlmServerProxy() {
  connection_->channel.Shutdown();
  connection_->reader.join();
}

void TPlmServerProxy::CallSlot(std::int32_t slot, std::vector<Variant>& params) {
  const SlotInfo* info = FindSlot(slot);
  if (!info) throw com::OleException("the manager has no operation " + std::to_string(slot), com::DISP_E_MEMBERNOTFOUND);
  Connection& c = *connection_;
  Frame call;
  call.kind = FrameKind::Call;
  call.number = slot;
  call.values = SentValues(*info, params);
  {
    std::lock_guard lock(c.mutex);
    call.callId = c.nextCallId++;
  }
  if (!c.channel.Send(call)) throw com::OleException("the manager closed the connection", com::RPC_E_DISCONNECTED);
  std::optional<Frame> received = c.Await(call.callId);
  if (!received) throw com::OleException("the manager closed the connection", com::RPC_E_DISCONNECTED);
  Frame& answer = *received;
  if (answer.kind == FrameKind::Error) throw com::OleException(answer.message, answer.error, "Pelmora manager");
  if (answer.kind != FrameKind::Result) {
    throw com::OleException("the manager answered with a frame of the wrong kind", com::RPC_E_SERVERFAULT);
  }
  MergeAnswered(*info, answer.values, params);
}

com::HRESULT TPlmServerProxy::GetIDOfName(const std::u16string& name, com::DISPID* id) {
  return SlotOfName(name, id);
}

com::HRESULT TPlmServerProxy::Invoke(com::DISPID id, std::span<Variant> args, Variant*) {
  return InvokeSlot(*this, id, args);
}

com::HRESULT TPlmServerProxy::FindConnectionPoint(const com::IID& iid, com::ComPtr<com::IConnectionPoint>* point) {
  return events_->points.Find(iid, point);
}

}  // namespace pelmora
