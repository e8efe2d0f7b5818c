#pragma once
// The one event-sink machinery of the system: a dispatch sink that routes
// event numbers to handlers and connects to one source at a time (find the
// connection point of its event interface, advise; disconnect by unadvising).
// Events without a route are accepted and ignored.
#include <cstdint>
#include <functional>
#include <map>
#include <span>

#include "platform/com/ConnectionPoints.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Object.h"

namespace pelmora::dom {

class TEventSink : public com::Object<com::IDispatch> {
 public:
  // A handler gets the event's arguments (by-reference ones may be changed)
  // and answers the value returned to the source (Empty for none).
  using Handler = std::function<com::Variant(std::span<com::Variant> args)>;

  explicit TEventSink(const com::IID& eventInterface) : iid_(eventInterface) {}
  ~TEventSink() override;

  void Route(com::DISPID id, Handler handler);

  // Disconnects from any earlier source first. False when the source offers
  // no connection point for the interface (the sink then stays disconnected).
  bool Connect(const com::ComPtr<com::IUnknown>& source);
  void Disconnect();
  bool Connected() const { return static_cast<bool>(point_); }
  // The object the sink is connected to, or null.
  com::ComPtr<com::IUnknown> Source() const { return source_; }

  com::HRESULT GetIDOfName(const std::u16string& name, com::DISPID* id) override;
  com::HRESULT Invoke(com::DISPID id, std::span<com::Variant> args, com::Variant* result) override;

 private:
  com::IID iid_;
  std::map<com::DISPID, Handler> routes_;
  com::ComPtr<com::IConnectionPoint> point_;
  com::ComPtr<com::IUnknown> source_;
  std::uint32_t cookie_ = 0;
};

// Creates a sink for an event interface.
com::ComPtr<TEventSink> MakeEventSink(const com::IID& eventInterface);

}  // namespace pelmora::dom
