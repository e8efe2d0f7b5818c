#include "common/PlmServerProxy.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "common/EventQueue.h"
#include "common/ManagerSocket.h"
#include "common/PlmServerSlots.h"
#include "platform/com/Exception.h"
#include "platform/com/WideText.h"

namespace pelmora {

// Fired on the owner's thread; the proxy drops it at destruction, which
// turns events still queued into no-ops.
struct TPlmServerProxy::Events {
  com::TConnectionPoints points;
  com::TConnectionPoint& point = points.Add(IID_IPlmServerEvents);
};

struct TPlmServerProxy::Connection {
  explicit Connection(int fd) : channel(fd) {}

  TFrameChannel channel;
  std::mutex mutex;
  std::condition_variable answered;
  std::map<std::int32_t, Frame> answers;
  std::int32_t nextCallId = 1;
  bool closed = false;
  std::thread reader;

  void Read(std::weak_ptr<Events> events, std::weak_ptr<TEventQueue> queue) {
    Frame frame;
    while (channel.Receive(frame) == TFrameChannel::ReceiveStatus::Frame) {
      if (frame.kind == FrameKind::Event) {
        Deliver(frame, events, queue);
        continue;
      }
      std::lock_guard lock(mutex);
      answers[frame.callId] = std::move(frame);
      answered.notify_all();
    }
    std::lock_guard lock(mutex);
    closed = true;
    answered.notify_all();
  }

  static void Deliver(const Frame& frame, const std::weak_ptr<Events>& events,
                      const std::weak_ptr<TEventQueue>& queue) {
    auto target = queue.lock();
    if (!target) return;
    target->Post([events, id = frame.number, args = frame.values]() mutable {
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

TPlmServerProxy::TPlmServerProxy(int fd)
    : connection_(std::make_shared<Connection>(fd)), events_(std::make_shared<Events>()) {
  connection_->reader = std::thread(&Connection::Read, connection_.get(), std::weak_ptr<Events>(events_),
                                    std::weak_ptr<TEventQueue>(TEventQueue::ForCurrentThread()));
}

TPlmServerProxy::~TPlmServerProxy() {
  connection_->channel.Shutdown();
  connection_->reader.join();
}

bool TPlmServerProxy::IsConnected() const {
  std::lock_guard lock(connection_->mutex);
  return !connection_->closed;
}

void TPlmServerProxy::CallSlot(std::int32_t slot, std::vector<Variant>& params) {
  const SlotSpec* spec = FindSlot(slot);
  if (!spec) throw com::OleException("the manager has no operation " + std::to_string(slot), com::DISP_E_MEMBERNOTFOUND);
  Connection& c = *connection_;
  Frame call;
  call.kind = FrameKind::Call;
  call.number = slot;
  call.values = SentValues(*spec, params);
  {
    std::lock_guard lock(c.mutex);
    call.callId = c.nextCallId++;
  }
  if (!c.channel.Send(call)) throw com::OleException("the manager closed the connection", com::RPC_E_DISCONNECTED);
  Frame answer;
  {
    std::unique_lock lock(c.mutex);
    c.answered.wait(lock, [&] { return c.closed || c.answers.contains(call.callId); });
    auto it = c.answers.find(call.callId);
    if (it == c.answers.end()) {
      throw com::OleException("the manager closed the connection", com::RPC_E_DISCONNECTED);
    }
    answer = std::move(it->second);
    c.answers.erase(it);
  }
  if (answer.kind == FrameKind::Error) throw com::OleException(answer.message, answer.error, "Pelmora manager");
  if (answer.kind != FrameKind::Result) {
    throw com::OleException("the manager answered with a frame of the wrong kind", com::RPC_E_SERVERFAULT);
  }
  MergeAnswered(*spec, answer.values, params);
}

com::HRESULT TPlmServerProxy::GetIDOfName(const std::u16string& name, com::DISPID* id) {
  const SlotSpec* spec = FindSlot(com::ToUtf8(name));
  if (!spec) return com::DISP_E_UNKNOWNNAME;
  *id = spec->slot;
  return com::S_OK;
}

com::HRESULT TPlmServerProxy::Invoke(com::DISPID id, std::span<Variant> args, Variant*) {
  const SlotSpec* spec = FindSlot(id);
  if (!spec) return com::DISP_E_MEMBERNOTFOUND;
  if (args.size() != spec->params.size()) return com::DISP_E_BADPARAMCOUNT;
  try {
    std::vector<Variant> params(args.begin(), args.end());
    CallSlot(id, params);
    std::copy(params.begin(), params.end(), args.begin());
    return com::S_OK;
  } catch (const com::OleException& e) {
    return e.errorCode();
  } catch (const std::exception&) {
    return com::DISP_E_EXCEPTION;
  }
}

com::HRESULT TPlmServerProxy::FindConnectionPoint(const com::IID& iid, com::ComPtr<com::IConnectionPoint>* point) {
  return events_->points.Find(iid, point);
}

}  // namespace pelmora
