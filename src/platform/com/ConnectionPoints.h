#pragma once
// Connection points: an object that raises events offers one connection point
// per outgoing interface; a listener advises its sink there and gets a cookie
// with which it unadvises later. Events are delivered as dispatch calls.
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/Object.h"

namespace pelmora::com {

class IConnectionPoint : public IUnknown {
 public:
  static constexpr IID kIID = Guid::literal("{B196B286-BAB4-101A-B69C-00AA00341D07}");
  using Base = IUnknown;

  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  // The sink must answer IDispatch; CONNECT_E_CANNOTCONNECT otherwise.
  virtual HRESULT Advise(ComPtr<IUnknown> sink, std::uint32_t* cookie) = 0;
  // CONNECT_E_NOCONNECTION for a cookie that is not advised.
  virtual HRESULT Unadvise(std::uint32_t cookie) = 0;

 protected:
  ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public IUnknown {
 public:
  static constexpr IID kIID = Guid::literal("{B196B284-BAB4-101A-B69C-00AA00341D07}");
  using Base = IUnknown;

  // CONNECT_E_NOCONNECTION when the object raises no events of that interface.
  virtual HRESULT FindConnectionPoint(const IID& iid, ComPtr<IConnectionPoint>* point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// The connection point of one outgoing dispatch interface.
class TConnectionPoint : public Object<IConnectionPoint> {
 public:
  explicit TConnectionPoint(const IID& iid) : iid_(iid) {}

  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT Advise(ComPtr<IUnknown> sink, std::uint32_t* cookie) override;
  HRESULT Unadvise(std::uint32_t cookie) override;

  // Calls member `id` on every advised sink, in the order they were advised.
  // A sink may unadvise (itself or another) while the event is delivered.
  // Every sink gets the caller's own arguments, so a by-reference argument
  // changed by one sink (a cancel flag) is seen by the next and by the caller.
  // Answers false when a sink answered a false WordBool (a cancel).
  bool Fire(DISPID id, std::span<Variant> args = {});
  std::size_t SinkCount() const { return sinks_.size(); }
  // Releases every advised sink: the source goes away.
  // A released sink may unadvise itself while this runs.
  void Clear() {
    auto released = std::exchange(sinks_, {});
  }

 private:
  IID iid_;
  std::uint32_t nextCookie_ = 1;
  std::map<std::uint32_t, ComPtr<IDispatch>> sinks_;
};

// Holds the connection points of an event source and answers
// FindConnectionPoint for them; an object implementing
// IConnectionPointContainer delegates to it.
class TConnectionPoints {
 public:
  // Adds the point of an outgoing interface and answers it.
  TConnectionPoint& Add(const IID& iid);
  HRESULT Find(const IID& iid, ComPtr<IConnectionPoint>* point) const;
  TConnectionPoint* Get(const IID& iid) const;
  // Clears every point.
  void Clear();

 private:
  std::vector<ComPtr<TConnectionPoint>> points_;
};

}  // namespace pelmora::com
