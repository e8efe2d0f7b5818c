/*
 * Gives the toolbar band its extra interface, its toolbar form and a minimum width that follows
 * the form's button bar.
 */
#include "toolbar/IEToolBandUnit.h"

#include "toolbar/MainIEToolBandFormUnit.h"

namespace pelmora {

void* TIEToolbar::QueryExtraInterface(const IID& iid) {
  return iid == IIEToolbar::kIID ? static_cast<IIEToolbar*>(this) : nullptr;
}

std::unique_ptr<TIEBandForm> TIEToolbar::CreateBandForm(win::HWND parentWindow) {
  return std::make_unique<TDxIEToolBandForm>(*this, parentWindow);
}

int TIEToolbar::GetMinWidth() {
  // Zero until a toolbar form exists.
  auto* form = dynamic_cast<TDxIEToolBandForm*>(Form());
  return form ? form->DxMngToolBar.Width() : 0;
}

}  // namespace pelmora
