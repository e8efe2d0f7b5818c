#pragma once
// A web browser: the one of a top-level window and the nested one of every
// frame and inline frame. A browser answers IConnectionPointContainer for
// DWebBrowserEvents2; the top-level browser raises those events for its frames
// too (the first argument names the browser concerned).
#include <cstdint>
#include <string>

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace pelmora::dom {

using com::ComPtr;
using com::IID;
using com::Variant;

// Flags of Navigate.
inline constexpr std::int32_t navOpenInNewWindow = 0x1;
inline constexpr std::int32_t navNoHistory = 0x2;

class IWebBrowser2 : public com::IUnknown {
 public:
  static constexpr IID kIID = com::Guid::literal("{E3F4F7D9-394F-47F2-8A19-6E6E227A2EC4}");
  using Base = com::IUnknown;

  // The current document; ask it for IHTMLDocument2 (a plug-in document
  // does not answer it). Null before the first navigation completes.
  virtual ComPtr<com::IUnknown> Document() = 0;
  virtual std::u16string LocationURL() = 0;
  virtual std::u16string LocationName() = 0;
  // The window handle (platform/win) of the browser's top-level window.
  virtual std::uintptr_t HWND() = 0;
  virtual bool Visible() = 0;
  virtual void SetVisible(bool visible) = 0;
  // True while a navigation is under way.
  virtual bool Busy() = 0;
  virtual bool TopLevelContainer() = 0;
  // The browser of the enclosing frameset; null for a top-level browser.
  virtual ComPtr<IWebBrowser2> ParentBrowser() = 0;

  // Named values a component keeps on the browser; Empty when not set.
  virtual Variant GetProperty(const std::u16string& name) = 0;
  virtual void PutProperty(const std::u16string& name, const Variant& value) = 0;

  // Starts a navigation. BeforeNavigate2 is raised before this returns (and
  // may cancel it); the page loads afterwards on the window's thread. Flags
  // as above; target names a frame, "_blank" a new window; post data is a
  // byte array (a POST), headers extra request headers.
  virtual void Navigate(const std::u16string& url, const Variant& flags = {},
                        const Variant& targetFrameName = {}, const Variant& postData = {},
                        const Variant& headers = {}) = 0;
  virtual void Stop() = 0;

 protected:
  ~IWebBrowser2() = default;
};

}  // namespace pelmora::dom
