#include "platform/dom/EventSink.h"

namespace pelmora::dom {

TEventSink::~TEventSink() { Disconnect(); }

void TEventSink::Route(com::DISPID id, Handler handler) { routes_[id] = std::move(handler); }

bool TEventSink::Connect(const com::ComPtr<com::IUnknown>& source) {
  Disconnect();
  auto container = source.query<com::IConnectionPointContainer>();
  if (!container) return false;
  com::ComPtr<com::IConnectionPoint> point;
  if (com::Failed(container->FindConnectionPoint(iid_, &point)) || !point) return false;
  std::uint32_t cookie = 0;
  if (com::Failed(
          point->Advise(com::ComPtr<com::IUnknown>(static_cast<com::IDispatch*>(this)), &cookie)))
    return false;
  point_ = std::move(point);
  source_ = source;
  cookie_ = cookie;
  return true;
}

void TEventSink::Disconnect() {
  // The point holds a reference to this sink: release it before our own
  // references so a sink freed by its last holder disconnects cleanly.
  if (auto point = std::exchange(point_, nullptr)) point->Unadvise(cookie_);
  source_.reset();
  cookie_ = 0;
}

com::HRESULT TEventSink::GetIDOfName(const std::u16string&, com::DISPID* id) {
  if (id) *id = com::DISPID_UNKNOWN;
  return com::DISP_E_UNKNOWNNAME;
}

com::HRESULT TEventSink::Invoke(com::DISPID id, std::span<com::Variant> args,
                                com::Variant* result) {
  auto route = routes_.find(id);
  if (route == routes_.end()) return com::S_OK;
  // Keep the sink alive while a handler disconnects it.
  com::ComPtr<TEventSink> self(this);
  Handler handler = route->second;
  try {
    com::Variant answer = handler(args);
    if (result) *result = std::move(answer);
    return com::S_OK;
  } catch (...) {
    return com::DISP_E_EXCEPTION;
  }
}

com::ComPtr<TEventSink> MakeEventSink(const com::IID& eventInterface) {
  return com::MakeObject<TEventSink>(eventInterface);
}

}  // namespace pelmora::dom
