#pragma once
// How a container hands an object the site it lives in: a browser gives each
// of its helper objects its IWebBrowser2 with SetSite, and takes it back with
// SetSite(null) when the window closes.
#include "platform/com/ComPtr.h"

namespace pelmora::com {

class IObjectWithSite : public IUnknown {
 public:
  static constexpr IID kIID = Guid::literal("{6D0E3E4B-2C55-4F0B-9E43-57D2A2C8F1A6}");
  using Base = IUnknown;

  // A null site detaches the object.
  virtual HRESULT SetSite(const ComPtr<IUnknown>& site) = 0;
  // The site as interface `iid`; *out is null when there is none.
  virtual HRESULT GetSite(const IID& iid, void** out) = 0;

 protected:
  ~IObjectWithSite() = default;
};

}  // namespace pelmora::com
