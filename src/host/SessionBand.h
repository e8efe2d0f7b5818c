#pragma once
// The toolbar band of a session window, set up as a browser sets up each
// band of its Toolbar key: the band is sited in the window's toolbar area
// (a child window of the browser's top-level window, whose site answers the
// browser as the web browser service) and shown; it shows its form through
// the window's presenter. Closed and
// unsited when the window goes. Made and used on the window's thread.
#include "platform/com/ComPtr.h"
#include "platform/dom/Browser.h"
#include "platform/win/DeskBand.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::host {

class TBandSite;

class TSessionBand {
 public:
  // Throws CommandError when the object is no band or refuses the site.
  TSessionBand(const com::ComPtr<com::IUnknown>& band,
               const com::ComPtr<dom::IWebBrowser2>& browser, win::TMessageLoop& loop);
  ~TSessionBand();
  // Shows or hides the band (ShowDW).
  void Show(bool show) { band_->ShowDW(show); }
  TSessionBand(const TSessionBand&) = delete;
  TSessionBand& operator=(const TSessionBand&) = delete;

 private:
  win::HWND toolbarArea_ = 0;
  com::ComPtr<TBandSite> site_;
  com::ComPtr<win::IDeskBand> band_;
  com::ComPtr<com::IObjectWithSite> siting_;
};

}  // namespace pelmora::host
