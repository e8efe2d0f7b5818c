#pragma once
// The band object a browser shows in its toolbar area: it is sited in the
// toolbar, finds the browser of its window through the site, makes its form
// as a child of the site's window and answers the browser's questions about
// size, focus and persistence. Concrete bands say which form they show and
// how big they are. No error leaves a band method: it answers E_FAIL.
#include <memory>
#include <string>

#include "platform/com/ModuleCounts.h"
#include "platform/dom/Browser.h"
#include "platform/win/DeskBand.h"
#include "toolbar/IEBandForm.h"

namespace pelmora {

using com::HRESULT;
using com::IID;

class TIEBand : public com::ModuleObject<win::IInputObject, com::IPersistStream,
                                         com::IObjectWithSite, win::IDeskBand> {
 public:
  // IInputObject
  HRESULT UIActivateIO(bool activate, const win::MSG* msg) override;
  HRESULT HasFocusIO() override;
  HRESULT TranslateAcceleratorIO(const win::MSG* msg) override;
  // IPersistStream
  HRESULT GetClassID(com::CLSID* id) override;
  HRESULT IsDirty() override;
  HRESULT Load(com::IUnknown* stream) override;
  HRESULT Save(com::IUnknown* stream, bool clearDirty) override;
  HRESULT GetSizeMax(std::uint64_t* size) override;
  // IObjectWithSite
  HRESULT SetSite(com::IUnknown* site) override;
  HRESULT GetSite(const IID& iid, void** out) override;
  // IOleWindow, IDockingWindow, IDeskBand
  HRESULT GetWindow(std::uintptr_t* window) override;
  HRESULT ContextSensitiveHelp(bool enterMode) override;
  HRESULT ShowDW(bool show) override;
  HRESULT CloseDW(std::uint32_t reserved) override;
  HRESULT ResizeBorderDW(const void* border, com::IUnknown* site, bool reserved) override;
  HRESULT GetBandInfo(std::uint32_t bandID, std::uint32_t viewMode,
                      win::DESKBANDINFO* info) override;

  TIEBandForm* Form() const { return form_.get(); }
  const com::ComPtr<dom::IWebBrowser2>& Browser() const { return browser_; }
  win::HWND ParentWindow() const { return parentWindow_; }
  bool HasFocus() const { return hasFocus_; }

 protected:
  ~TIEBand() override;

  virtual com::CLSID GetBandClassID() = 0;
  // The band's form, made as a child of `parentWindow`.
  virtual std::unique_ptr<TIEBandForm> CreateBandForm(win::HWND parentWindow) = 0;
  virtual std::u16string GetBandTitle() = 0;
  virtual int GetMinWidth() = 0;
  virtual int GetMinHeight() = 0;
  virtual int GetMaxWidth() = 0;
  virtual int GetMaxHeight() = 0;
  virtual int GetActualWidth() = 0;
  virtual int GetActualHeight() = 0;
  virtual std::uint32_t GetModeFlags() = 0;

 private:
  // Makes the form when there is none and the parent window is known.
  void EnsureForm();
  void FocusChange(bool gained);

  com::ComPtr<win::IInputObjectSite> site_;
  win::HWND parentWindow_ = 0;
  com::ComPtr<com::IOleCommandTarget> commandTarget_;
  com::ComPtr<dom::IWebBrowser2> browser_;
  bool hasFocus_ = false;
  std::uint32_t bandID_ = 0;
  std::uint32_t viewMode_ = 0;
  std::unique_ptr<TIEBandForm> form_;
};

// The name of the browser property that marks a browser whose band is sited.
inline constexpr const char16_t* kIsMainProperty = u"IsMain";

}  // namespace pelmora
