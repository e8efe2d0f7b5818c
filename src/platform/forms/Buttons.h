#pragma once
// Push buttons, check boxes and radio buttons.
#include "platform/forms/Component.h"
#include "platform/forms/Visitor.h"

namespace pelmora::forms {

// The caption may carry an accelerator: "&&" shows one "&".
class TButton : public TControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }
  bool CanFocus() const override { return true; }

  // Enter presses the default button, Escape the cancel button.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault) { Assign(default_, isDefault, "Default"); }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool isCancel) { Assign(cancel_, isCancel, "Cancel"); }
  // A non-zero result becomes the form's modal result when pressed.
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { Assign(modalResult_, result, "ModalResult"); }

  bool Click() override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modalResult_ = mrNone;
};

// A control with a checked state; checking by the user or by code raises
// OnClick.
class TCheckControl : public TControl {
 public:
  bool CanFocus() const override { return true; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The user's click: a check box toggles, a radio button becomes checked.
  bool Click() override;

 protected:
  virtual bool ClickedState() const = 0;
  // Runs after the state changed, before OnClick; answers whether OnClick
  // is raised.
  virtual bool StateChanged() = 0;

 private:
  bool checked_ = false;
};

class TCheckBox : public TCheckControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }

 protected:
  bool ClickedState() const override { return !Checked(); }
  bool StateChanged() override { return true; }
};

// Checking a radio button unchecks the radio buttons of the same parent;
// only checking raises OnClick.
class TRadioButton : public TCheckControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }

 protected:
  bool ClickedState() const override { return true; }
  bool StateChanged() override;
};

}  // namespace pelmora::forms
