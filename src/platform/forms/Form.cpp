/*
 * Implements the form as the root that names its parts, moves the focus and runs showing, hiding,
 * modal runs and closing. Register fills the name map and the form_ link that Changed and Adopt
 * depend on. The first show finds a presenter, and the form keeps it. While modal_ is set, Close
 * only sets a modal result, and ShowModal hides the form after the presenter's run returns. A key
 * goes to the form's preview, then to the focused control, then to the default or cancel button.
 */
#include "platform/forms/Form.h"

#include "platform/forms/Buttons.h"
#include "platform/forms/FormsError.h"
#include "platform/forms/Presenter.h"

namespace pelmora::forms {

TForm::TForm(std::string name) {
  Register(*this, std::move(name));
  // The base setter makes a new form start hidden without the presenter, DoHide and OnHide steps.
  TControl::SetVisible(false);
}

TForm::~TForm() {
  if (presenter_) presenter_->FormDestroyed(*this);
}

void TForm::Accept(IControlVisitor& visitor) { visitor.Visit(*this); }

void TForm::Register(TComponent& component, std::string name) {
  if (!name.empty()) {
    auto [at, added] = names_.emplace(name, &component);
    // The map entry comes first, so a duplicate throws before the component's name or form is
    // touched.
    if (!added) throw EFormsError("the form already has a part named " + name);
  }
  component.name_ = std::move(name);
  component.form_ = this;
}

void TForm::AdoptComponent(std::unique_ptr<TComponent> component, std::string name) {
  Register(*component, std::move(name));
  components_.push_back(std::move(component));
}

TComponent* TForm::FindComponent(const std::string& name) const {
  auto at = names_.find(name);
  return at == names_.end() ? nullptr : at->second;
}

void TForm::SetBorderStyle(TFormBorderStyle style) { Assign(borderStyle_, style, "BorderStyle"); }
void TForm::SetBorderIcons(TBorderIcons icons) { Assign(borderIcons_, icons, "BorderIcons"); }
void TForm::SetPosition(TPosition position) { Assign(position_, position, "Position"); }
void TForm::SetKeyPreview(bool preview) { Assign(keyPreview_, preview, "KeyPreview"); }
void TForm::SetToolWindow(bool tool) { Assign(toolWindow_, tool, "ToolWindow"); }
void TForm::SetOwnerWindow(win::HWND owner) { Assign(ownerWindow_, owner, "OwnerWindow"); }
void TForm::SetParentWindow(win::HWND parent) { Assign(parentWindow_, parent, "ParentWindow"); }
void TForm::SetModalResult(TModalResult result) { Assign(modalResult_, result, "ModalResult"); }

void TForm::SetClientSize(int width, int height) {
  clientSized_ = true;
  SetBounds({Left(), Top(), width, height});
}

void TForm::SetActiveControl(TControl* control) {
  if (control == activeControl_) return;
  if (control && !control->CanFocus()) return;
  TControl* previous = activeControl_;
  activeControl_ = control;
  // The new control is stored and reported before OnExit runs, so OnExit already sees the new
  // ActiveControl.
  Changed("ActiveControl");
  if (previous) Fire(previous->OnExit, *previous);
  if (control) Fire(control->OnEnter, *control);
}

IPresenter& TForm::AttachPresenter() {
  if (!presenter_) presenter_ = &CurrentPresenter();
  return *presenter_;
}

void TForm::Show() { SetVisible(true); }

void TForm::Hide() { SetVisible(false); }

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (visible) {
    IPresenter* presenter = presenter_ ? presenter_ : FindPresenter();
    presenter_ = presenter;
    TControl::SetVisible(true);
    Fire(OnShow, *this);
    // OnShow may hide the form again; the presenter is then not asked to show it.
    if (presenter_ && Visible()) presenter_->Show(*this);
    return;
  }
  TControl::SetVisible(false);
  if (presenter_) presenter_->Hide(*this);
  DoHide();
  Fire(OnHide, *this);
}

TModalResult TForm::ShowModal() {
  IPresenter& presenter = AttachPresenter();
  if (Visible()) throw EFormsError("a visible form cannot be shown modally");
  // Cleared so Close can tell whether this run already has a result.
  modalResult_ = mrNone;
  modal_ = true;
  TControl::SetVisible(true);
  Fire(OnShow, *this);
  TModalResult result = mrNone;
  try {
    result = presenter.ShowModal(*this);
  } catch (...) {
    modal_ = false;
    Hide();
    throw;
  }
  modal_ = false;
  Hide();
  return result;
}

void TForm::Close() {
  TCloseAction action = TCloseAction::caHide;
  Fire(OnClose, *this, action);
  // caFree and caMinimize are treated like caHide.
  if (action == TCloseAction::caNone) return;
  if (modal_) {
    // A result that is already set, such as mrOk, is kept.
    if (modalResult_ == mrNone) SetModalResult(mrCancel);
    return;
  }
  Hide();
}

TButton* TForm::RoleButton(bool cancel) const {
  TButton* found = nullptr;
  // The search goes depth first in child order; below a button that does not qualify, its children
  // are still searched.
  auto search = [&](auto& self, const TControl& parent) -> void {
    for (const auto& child : parent.Controls()) {
      if (found) return;
      auto* button = dynamic_cast<TButton*>(child.get());
      if (button && (cancel ? button->Cancel() : button->Default()) && button->CanAct()) {
        found = button;
        return;
      }
      self(self, *child);
    }
  };
  search(search, *this);
  return found;
}

void TForm::KeyDown(TKey key, TShiftState shift) {
  if (keyPreview_) {
    Fire(OnKeyDown, *this, key, shift);
    // A handler consumes the key by setting it to 0.
    if (key == 0) return;
  }
  if (activeControl_ && activeControl_->CanAct()) {
    Fire(activeControl_->OnKeyDown, *activeControl_, key, shift);
    if (key == 0) return;
  }
  if (key == VK_RETURN) {
    // A focused button takes Enter itself.
    auto* focused = dynamic_cast<TButton*>(activeControl_);
    TButton* button = focused && focused->CanAct() ? focused : RoleButton(false);
    if (button) button->Click();
  } else if (key == VK_ESCAPE) {
    if (TButton* button = RoleButton(true)) button->Click();
  }
}

}  // namespace pelmora::forms
