/*
 * Implements connection points. Advise stores a sink's IDispatch under a fresh cookie, and Fire
 * calls each stored sink in cookie order. TConnectionPoints keeps one point per outgoing interface
 * and finds it by interface id.
 */
#include "platform/com/ConnectionPoints.h"

namespace pelmora::com {

HRESULT TConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT TConnectionPoint::Advise(ComPtr<IUnknown> sink, std::uint32_t* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  // Outgoing interfaces are dispatch interfaces: events arrive through Invoke.
  auto dispatch = sink.query<IDispatch>();
  if (!dispatch) return CONNECT_E_CANNOTCONNECT;
  *cookie = nextCookie_++;
  sinks_.emplace(*cookie, std::move(dispatch));
  return S_OK;
}

HRESULT TConnectionPoint::Unadvise(std::uint32_t cookie) {
  return sinks_.erase(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
}

bool TConnectionPoint::Fire(DISPID id, std::span<Variant> args) {
  // Iterating a copy lets a sink unadvise during Invoke without breaking the loop; the references
  // held by the copy also keep each sink alive until its call is done.
  std::vector<std::pair<std::uint32_t, ComPtr<IDispatch>>> snapshot(sinks_.begin(), sinks_.end());
  bool goOn = true;
  for (auto& [cookie, sink] : snapshot) {
    if (!sinks_.contains(cookie)) continue;  // unadvised by an earlier sink
    Variant answer;
    sink->Invoke(id, args, &answer);
    // Invoke's own result code is ignored; only a Bool answer of false counts, and the sinks after
    // it are still called.
    if (answer.type() == VarType::Bool && !answer.asBool()) goOn = false;
  }
  return goOn;
}

TConnectionPoint& TConnectionPoints::Add(const IID& iid) {
  points_.push_back(MakeObject<TConnectionPoint>(iid));
  return *points_.back();
}

void TConnectionPoints::Clear() {
  for (const auto& point : points_) point->Clear();
}

TConnectionPoint* TConnectionPoints::Get(const IID& iid) const {
  for (const auto& point : points_) {
    IID have;
    point->GetConnectionInterface(&have);
    if (have == iid) return point.get();
  }
  return nullptr;
}

HRESULT TConnectionPoints::Find(const IID& iid, ComPtr<IConnectionPoint>* point) const {
  if (!point) return E_POINTER;
  TConnectionPoint* found = Get(iid);
  *point = found ? ComPtr<IConnectionPoint>(found) : ComPtr<IConnectionPoint>();
  return found ? S_OK : CONNECT_E_NOCONNECTION;
}

}  // namespace pelmora::com
