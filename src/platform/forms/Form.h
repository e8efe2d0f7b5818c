#pragma once
// A top-level window: the root of its controls, owner of its non-visual
// components, and the unit a presenter shows. The form itself decides what
// keys, closing and modal results mean; the presenter only delivers acts.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Component.h"
#include "platform/win/WindowHandle.h"

namespace pelmora::forms {

class IPresenter;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
enum TBorderIcon : std::uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = std::uint8_t;
enum class TPosition { poDesigned, poScreenCenter, poDesktopCenter, poOwnerFormCenter };

class TForm : public TControl {
 public:
  explicit TForm(std::string name);
  ~TForm() override;

  void Accept(IControlVisitor& visitor) override;

  // Adds a non-visual component (menu, timer, image list) owned by the form.
  template <class T, class... Args>
  T& AddComponent(std::string name, Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *component;
    AdoptComponent(std::move(component), std::move(name));
    return result;
  }
  const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
  // The control or component of that name, or null.
  TComponent* FindComponent(const std::string& name) const;
  template <class T>
  T* Find(const std::string& name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position);
  // The size of the area inside the frame. A form whose client size was set
  // keeps the outer size a presenter's frame gives it.
  bool ClientSized() const { return clientSized_; }
  void SetClientSize(int width, int height);
  // The form sees keys before its focused control.
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool preview);
  // A tool window gets no taskbar entry.
  bool ToolWindow() const { return toolWindow_; }
  void SetToolWindow(bool tool);
  // The browser window the form belongs to (0: none); presenters keep the
  // form above it.
  win::HWND OwnerWindow() const { return ownerWindow_; }
  void SetOwnerWindow(win::HWND owner);
  // The window the form is docked in (0: none, the form is a window of its
  // own): a band sits inside the browser's toolbar area, and presenters
  // place it there.
  win::HWND ParentWindow() const { return parentWindow_; }
  void SetParentWindow(win::HWND parent);

  TControl* ActiveControl() const { return activeControl_; }
  // Moves the focus: the old control's OnExit, then the new one's OnEnter.
  void SetActiveControl(TControl* control);

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result);
  bool Modal() const { return modal_; }

  void Show();
  void Hide();
  void SetVisible(bool visible) override;
  // Shows the form and lets the user act until the modal result is set;
  // answers it. Raises when no presenter is registered.
  TModalResult ShowModal();
  // The close box or a Close button: asks OnClose, then hides the form (a
  // modal form ends with Cancel unless it has a result).
  void Close();

  // A key the user pressed while the form had the focus: the form's
  // OnKeyDown first when it previews keys, then the focused control's; a
  // key nobody consumed presses the default button (Enter) or the cancel
  // button (Escape).
  void KeyDown(TKey key, TShiftState shift = 0);

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;

  // The presenter that shows the form, or null while it was never shown.
  IPresenter* Presenter() const { return presenter_; }

 protected:
  // The form's own step when it has been hidden, before OnHide (which
  // belongs to whoever uses the form).
  virtual void DoHide() {}

 private:
  friend class TComponent;
  friend class TControl;
  void Register(TComponent& component, std::string name);
  void AdoptComponent(std::unique_ptr<TComponent> component, std::string name);
  IPresenter& AttachPresenter();
  class TButton* RoleButton(bool cancel) const;

  std::vector<std::unique_ptr<TComponent>> components_;
  std::map<std::string, TComponent*> names_;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = TPosition::poDesigned;
  bool clientSized_ = false;
  bool keyPreview_ = false;
  bool toolWindow_ = false;
  win::HWND ownerWindow_ = 0;
  win::HWND parentWindow_ = 0;
  TControl* activeControl_ = nullptr;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  IPresenter* presenter_ = nullptr;
};

}  // namespace pelmora::forms
