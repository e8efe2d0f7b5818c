#pragma once
// The root interface of every component: reference counting and interface
// queries by IID. Every interface derives from IUnknown and names its own IID
// as a static member `kIID`.
#include <cstdint>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace pelmora::com {

class IUnknown {
 public:
  static constexpr IID kIID = Guid::literal("{00000000-0000-0000-C000-000000000046}");

  // On success *out holds an added reference to the asked interface;
  // on failure *out is null and the answer is E_NOINTERFACE.
  virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

}  // namespace pelmora::com
