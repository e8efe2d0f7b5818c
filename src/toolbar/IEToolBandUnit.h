#pragma once
// A band sized as one row of tool buttons, and the registered toolbar class
// "Pelmora Bar" built on it, whose form is the toolbar form.
#include "toolbar/IEBandUnit.h"
#include "toolbar/PelmoraTLB.h"

namespace pelmora {

// The band's own interface: it declares no methods.
class IIEToolbar : public com::IUnknown {
 public:
  static constexpr com::IID kIID = IID_IIEToolbar;
  using Base = com::IUnknown;

 protected:
  ~IIEToolbar() = default;
};

inline constexpr int kToolBandHeight = 22;

class TIEToolBand : public TIEBand {
 protected:
  int GetMinWidth() override { return 0; }
  int GetMinHeight() override { return kToolBandHeight; }
  int GetMaxWidth() override { return -1; }  // no limit
  int GetMaxHeight() override { return kToolBandHeight; }
  int GetActualWidth() override { return Form() ? Form()->Width() : 0; }
  int GetActualHeight() override { return Form() ? Form()->Height() : 0; }
  std::uint32_t GetModeFlags() override { return 0; }
};

class TIEToolbar : public TIEToolBand, public IIEToolbar {
 public:
  // The caption of the band, shown by the browser and written at registration.
  static constexpr const char* kBandCaption = "Pelmora Bar";

  HRESULT QueryInterface(const IID& iid, void** out) override {
    return TIEToolBand::QueryInterface(iid, out);
  }
  std::uint32_t AddRef() override { return TIEToolBand::AddRef(); }
  std::uint32_t Release() override { return TIEToolBand::Release(); }

 protected:
  void* QueryExtraInterface(const IID& iid) override;
  com::CLSID GetBandClassID() override { return CLASS_IEToolbar; }
  std::unique_ptr<TIEBandForm> CreateBandForm(win::HWND parentWindow) override;
  std::u16string GetBandTitle() override { return u"Pelmora"; }
  // The toolbar's own width: the band is never narrower than its buttons.
  int GetMinWidth() override;
};

}  // namespace pelmora
