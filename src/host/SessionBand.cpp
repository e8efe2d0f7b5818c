/*
 * Sites a desk band object in a child window of the browser's window and shows it, and undoes that
 * when destroyed. TBandSite stands for that toolbar area: it reports the area's window, accepts
 * focus reports, and answers the web browser service by querying the browser it holds. The
 * constructor hands this site to the band through SetSite and then calls ShowDW. The destructor
 * hides and closes the band, unsites it, makes the site drop its browser and destroys the area's
 * window, in that order.
 */
#include "host/SessionBand.h"

#include "host/CommandRegistry.h"
#include "platform/com/Object.h"
#include "platform/com/OleInterfaces.h"
#include "platform/win/WindowHandle.h"

namespace pelmora::host {

// The toolbar area as a band's site: its window, the band's focus reports
// (nothing to do in a session) and the services of the window's browser.
class TBandSite : public com::Object<com::IOleWindow, win::IInputObjectSite, com::IOleCommandTarget,
                                     com::IServiceProvider> {
 public:
  TBandSite(win::HWND window, com::ComPtr<dom::IWebBrowser2> browser)
      : window_(window), browser_(std::move(browser)) {}

  com::HRESULT GetWindow(std::uintptr_t* window) override {
    if (!window) return com::E_POINTER;
    *window = window_;
    return com::S_OK;
  }
  com::HRESULT ContextSensitiveHelp(bool) override { return com::E_NOTIMPL; }
  com::HRESULT OnFocusChangeIS(com::IUnknown*, bool) override { return com::S_OK; }
  com::HRESULT QueryService(const com::Guid& service, const com::IID& iid, void** out) override {
    if (!out) return com::E_POINTER;
    *out = nullptr;
    // Only SID_SWebBrowserApp is served; any other service, or a site whose browser was forgotten,
    // gets E_NOINTERFACE with *out left null.
    if (service != com::SID_SWebBrowserApp || !browser_) return com::E_NOINTERFACE;
    return browser_->QueryInterface(iid, out);
  }
  // The band goes before its browser; the site forgets the browser then.
  void Forget() { browser_.reset(); }

 private:
  win::HWND window_;
  com::ComPtr<dom::IWebBrowser2> browser_;
};

TSessionBand::TSessionBand(const com::ComPtr<com::IUnknown>& band,
                           const com::ComPtr<dom::IWebBrowser2>& browser, win::TMessageLoop& loop) {
  band_ = band.query<win::IDeskBand>();
  siting_ = band.query<com::IObjectWithSite>();
  if (!band_ || !siting_) throw CommandError("a registered toolbar is no band");
  toolbarArea_ = win::CreateWindowHandle(loop);
  win::SetParentWindow(toolbarArea_, static_cast<win::HWND>(browser->HWND()));
  site_ = com::MakeObject<TBandSite>(toolbarArea_, browser);
  // A refusal throws from the constructor, so no destructor runs: the site's browser reference and
  // the new window are released here instead.
  if (com::Failed(siting_->SetSite(static_cast<com::IOleWindow*>(site_.get())))) {
    site_->Forget();
    win::DestroyWindowHandle(toolbarArea_);
    throw CommandError("a toolbar band refused the window's toolbar area");
  }
  band_->ShowDW(true);
}

TSessionBand::~TSessionBand() {
  band_->ShowDW(false);
  band_->CloseDW(0);
  siting_->SetSite(nullptr);
  site_->Forget();
  win::DestroyWindowHandle(toolbarArea_);
}

}  // namespace pelmora::host
