#pragma once
// The toolbar form of the "Pelmora Bar": one row of flat buttons, one per
// action of the automation object it creates for its browser, with the
// coloured icon under the mouse and the gray one otherwise. Captions, hints
// and states come from the object at every refresh: once the form is up,
// after every click, and whenever the browser window is activated.
#include <functional>

#include "toolbar/IEBandForm.h"
#include "toolbar/PMAgentUnit.h"

namespace pelmora {

inline constexpr int kToolButtonWidth = 27;

class TDxIEToolBandForm : public TIEBandForm {
 public:
  TDxIEToolBandForm(TIEBand& band, win::HWND parentWindow);
  ~TDxIEToolBandForm() override;

  std::u16string GetControlHint(forms::TControl& control) override;
  // Reads every action's caption, hint and state into its button.
  void Refresh();

  forms::TToolBar& DxMngToolBar;
  forms::TImageList& HotImageList;
  forms::TImageList& ImageList;

 private:
  void Create();
  void AddButton(std::int32_t index);
  void RunThenRefresh(const std::function<void()>& action);
  void ButtonClick(forms::TComponent& sender);
  void DropDownClick(forms::TComponent& sender);
  void MenuItemClick(std::int32_t index, int position);
  void Activation(bool active);

  com::ComPtr<IPMAgent> agent_;
};

// The themed icon of that name, as an image list holds it: presenters draw
// it from the desktop's icon theme.
forms::TBitmap LoadActionIcon(const std::u16string& name);

}  // namespace pelmora
