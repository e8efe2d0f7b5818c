/*
 * Implements the band's browser-facing interfaces on top of a form supplied by the concrete band.
 * SetSite gathers the site's window, input site, command target and browser, then calls
 * EnsureForm. EnsureForm builds the form as a child of that window and wraps its window procedure
 * so that focus gains and losses reach the input site. GetWindow hands out the form's handle,
 * ShowDW and CloseDW show, hide or free it, and GetBandInfo fills the size fields from the
 * concrete band's getters. Every method body runs through BandMethod, so any exception becomes
 * E_FAIL.
 */
#include "toolbar/IEBandUnit.h"

#include "common/ErrorReport.h"
#include "toolbar/ToolbarSiteCodes.h"

namespace pelmora {

namespace {

// A band method's body: its errors carry the site code and end as E_FAIL,
// never reaching the browser.
template <class Body>
HRESULT BandMethod(int siteCode, Body&& body) noexcept {
  try {
    return Guarded(siteCode, std::forward<Body>(body));
  } catch (...) {
    return com::E_FAIL;
  }
}

}  // namespace

TIEBand::~TIEBand() {
  try {
    Guarded(site::kBandDestruction, [&] { form_.reset(); });
  } catch (...) {
  }
}

HRESULT TIEBand::UIActivateIO(bool activate, const win::MSG*) {
  return BandMethod(site::kBandUIActivateIO, [&] {
    // A direct WM_SETFOCUS goes through the wrapped procedure, which records hasFocus_ and tells
    // the site.
    if (activate && form_) win::SendMessage(form_->Handle(), win::WM_SETFOCUS, 0, 0);
    return com::S_OK;
  });
}

HRESULT TIEBand::HasFocusIO() { return hasFocus_ ? com::S_OK : com::S_FALSE; }

HRESULT TIEBand::TranslateAcceleratorIO(const win::MSG*) { return com::S_FALSE; }

HRESULT TIEBand::GetClassID(com::CLSID* id) {
  return BandMethod(site::kBandGetClassID, [&] {
    if (!id) return com::E_POINTER;
    *id = GetBandClassID();
    return com::S_OK;
  });
}

HRESULT TIEBand::IsDirty() { return com::S_FALSE; }
HRESULT TIEBand::Load(com::IUnknown*) { return com::S_OK; }
HRESULT TIEBand::Save(com::IUnknown*, bool) { return com::S_OK; }
HRESULT TIEBand::GetSizeMax(std::uint64_t*) { return com::E_NOTIMPL; }

HRESULT TIEBand::SetSite(com::IUnknown* site) {
  return BandMethod(site::kBandSetSite, [&] {
    // Interfaces of an earlier site are dropped first. A null site therefore leaves the band
    // detached with S_OK, and a failure further down leaves those pointers empty.
    browser_.reset();
    commandTarget_.reset();
    site_.reset();
    if (!site) return com::S_OK;
    com::ComPtr<com::IUnknown> unknown(site);
    // Cleared before the query, so a site without a usable window leaves no stale parent for
    // EnsureForm.
    parentWindow_ = 0;
    auto oleWindow = unknown.query<com::IOleWindow>();
    std::uintptr_t window = 0;
    if (!oleWindow || com::Failed(oleWindow->GetWindow(&window)) || window == 0) return com::E_FAIL;
    parentWindow_ = window;
    site_ = unknown.query<win::IInputObjectSite>();
    commandTarget_ = unknown.query<com::IOleCommandTarget>();
    if (!site_ || !commandTarget_) return com::E_FAIL;
    auto services = commandTarget_.query<com::IServiceProvider>();
    void* browser = nullptr;
    if (!services ||
        com::Failed(
            services->QueryService(com::SID_SWebBrowserApp, dom::IWebBrowser2::kIID, &browser)) ||
        !browser) {
      return com::E_FAIL;
    }
    browser_ = com::ComPtr<dom::IWebBrowser2>::attach(static_cast<dom::IWebBrowser2*>(browser));
    browser_->PutProperty(kIsMainProperty, com::Variant(std::int32_t{1}));
    // The form is made only once the browser is known, since the toolbar form hands
    // Band().Browser() to its agent while being built.
    EnsureForm();
    return form_ ? com::S_OK : com::E_FAIL;
  });
}

HRESULT TIEBand::GetSite(const IID& iid, void** out) {
  return BandMethod(site::kBandGetSite, [&] {
    if (!out) return com::E_POINTER;
    *out = nullptr;
    if (!site_) return com::E_FAIL;
    return site_->QueryInterface(iid, out);
  });
}

void TIEBand::EnsureForm() {
  if (form_ || !parentWindow_) return;
  try {
    Guarded(site::kBandFormCreation, [&] {
      auto form = CreateBandForm(parentWindow_);
      // The band hears focus changes before the form's own procedure.
      auto saved = std::make_shared<win::WindowProc>();
      *saved = win::SetWindowProc(
          form->Handle(), [this, saved](win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
            try {
              return Guarded(site::kBandFormWindowProc, [&]() -> win::LRESULT {
                if (message == win::WM_SETFOCUS) FocusChange(true);
                if (message == win::WM_KILLFOCUS) FocusChange(false);
                return *saved ? (*saved)(message, wParam, lParam) : win::LRESULT{0};
              });
            } catch (const std::exception&) {
              // Nothing escapes into the platform's message dispatch.
              return win::LRESULT{0};
            }
          });
      // Assigned only after the procedure is wrapped, so a failure anywhere leaves form_ empty and
      // a later GetWindow can try again.
      form_ = std::move(form);
    });
  } catch (const std::exception&) {
    // The band stays without a form; SetSite answers E_FAIL.
  }
}

void TIEBand::FocusChange(bool gained) {
  Guarded(site::kBandFocusReport, [&] {
    hasFocus_ = gained;
    if (site_) site_->OnFocusChangeIS(static_cast<win::IInputObject*>(this), gained);
  });
}

HRESULT TIEBand::GetWindow(std::uintptr_t* window) {
  return BandMethod(site::kBandGetWindow, [&] {
    if (!window) return com::E_POINTER;
    *window = 0;
    // Makes the form lazily when SetSite could not, as long as the parent window is known.
    EnsureForm();
    if (!form_) return com::E_FAIL;
    *window = form_->Handle();
    return com::S_OK;
  });
}

HRESULT TIEBand::ContextSensitiveHelp(bool) { return com::E_NOTIMPL; }

HRESULT TIEBand::ShowDW(bool show) {
  return BandMethod(site::kBandShowDW, [&] {
    if (form_) form_->SetVisible(show);
    return com::S_OK;
  });
}

HRESULT TIEBand::CloseDW(std::uint32_t) {
  return BandMethod(site::kBandCloseDW, [&] {
    ShowDW(false);
    // Freeing the form unregisters its window. parentWindow_ remains, so a later GetWindow builds
    // a new form.
    form_.reset();
    return com::S_OK;
  });
}

HRESULT TIEBand::ResizeBorderDW(const void*, com::IUnknown*, bool) { return com::E_NOTIMPL; }

HRESULT TIEBand::GetBandInfo(std::uint32_t bandID, std::uint32_t viewMode,
                             win::DESKBANDINFO* info) {
  return BandMethod(site::kBandGetBandInfo, [&] {
    // Recorded before the null check, so even a call without info updates them.
    bandID_ = bandID;
    viewMode_ = viewMode;
    if (!info) return com::E_POINTER;
    if (info->dwMask & win::DBIM_MINSIZE) info->ptMinSize = {GetMinWidth(), GetMinHeight()};
    if (info->dwMask & win::DBIM_MAXSIZE) info->ptMaxSize = {GetMaxWidth(), GetMaxHeight()};
    if (info->dwMask & win::DBIM_INTEGRAL) info->ptIntegral = {1, 1};
    if (info->dwMask & win::DBIM_ACTUAL) info->ptActual = {GetActualWidth(), GetActualHeight()};
    // Titles are cut to their first 255 UTF-16 units.
    if (info->dwMask & win::DBIM_TITLE) info->wszTitle = GetBandTitle().substr(0, 255);
    if (info->dwMask & win::DBIM_MODEFLAGS) info->dwModeFlags = GetModeFlags();
    // The default background suits the band.
    info->dwMask &= ~win::DBIM_BKCOLOR;
    return com::S_OK;
  });
}

}  // namespace pelmora
