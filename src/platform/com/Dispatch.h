#pragma once
// Late-bound calls by member number (DISPID), as event sinks and automation
// objects receive them. Arguments are passed in call order (first argument
// first), and an argument passed by reference is a Variant the callee may change.
#include <cstdint>
#include <span>

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace pelmora::com {

using DISPID = std::int32_t;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;

class IDispatch : public IUnknown {
 public:
  static constexpr IID kIID = Guid::literal("{00020400-0000-0000-C000-000000000046}");
  using Base = IUnknown;

  // Maps a member name to its number; DISP_E_UNKNOWNNAME when there is none.
  virtual HRESULT GetIDOfName(const std::u16string& name, DISPID* id) = 0;
  // Calls member `id`; DISP_E_MEMBERNOTFOUND for an unknown member.
  // `result` may be null when the caller wants no value back.
  virtual HRESULT Invoke(DISPID id, std::span<Variant> args, Variant* result) = 0;

 protected:
  ~IDispatch() = default;
};

}  // namespace pelmora::com
