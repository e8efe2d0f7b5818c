#pragma once
// The toolbar band class. The band machinery (docking, the band form and its
// buttons) grows here; for now the object only exists and counts in the
// module's object count.
#include "platform/com/ModuleCounts.h"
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

class TIEToolbar : public com::ModuleObject<IIEToolbar> {
 public:
  // The caption of the band, shown by the browser and written at registration.
  static constexpr const char* kBandCaption = "Pelmora Bar";
};

}  // namespace pelmora
