/*
 * Clicking and checked state for buttons: SetChecked records the change, then a subclass hook
 * decides whether OnClick fires, and radio buttons use that hook to uncheck their siblings.
 */
#include "platform/forms/Buttons.h"

#include "platform/forms/Form.h"

namespace pelmora::forms {

bool TButton::Click() {
  if (!CanAct()) return false;
  TForm* form = Form();
  if (form) form->SetActiveControl(this);
  if (modalResult_ != mrNone && form) form->SetModalResult(modalResult_);
  Fire(OnClick, *this);
  return true;
}

void TCheckControl::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed("Checked");
  if (StateChanged()) Fire(OnClick, *this);
}

bool TCheckControl::Click() {
  if (!CanAct()) return false;
  if (Form()) Form()->SetActiveControl(this);
  SetChecked(ClickedState());
  return true;
}

bool TRadioButton::StateChanged() {
  if (!Checked()) return false;
  if (Parent()) {
    for (auto& sibling : Parent()->Controls()) {
      auto* radio = dynamic_cast<TRadioButton*>(sibling.get());
      // A sibling being unchecked returns false from its StateChanged, so this cascade raises no
      // OnClick and does not recurse.
      if (radio && radio != this) radio->SetChecked(false);
    }
  }
  return true;
}

}  // namespace pelmora::forms
