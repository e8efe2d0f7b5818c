#pragma once
// Components are the named parts of a form; controls are the visible ones,
// laid out in a tree under the form. Each control holds only the state the
// dialogs read and write and raises the events they handle; presenters map
// the state onto widgets and feed the user's acts back through the
// user-act members (Click, DoubleClick, ContextPopup, ...).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Events.h"
#include "platform/forms/Types.h"

namespace pelmora::forms {

class TForm;
class TPopupMenu;
class IControlVisitor;

class TComponent {
 public:
  TComponent() = default;
  virtual ~TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  // The form the component belongs to; null until it is added to one.
  TForm* Form() const { return form_; }

  std::intptr_t Tag = 0;

 protected:
  // Tells the presenter showing the form that `property` changed.
  void Changed(const char* property);
  // Stores a new value and reports the change; an equal value changes nothing.
  template <class T, class V>
  void Assign(T& field, V&& value, const char* property) {
    if (field == value) return;
    field = std::forward<V>(value);
    Changed(property);
  }

 private:
  friend class TControl;
  friend class TForm;
  std::string name_;
  TForm* form_ = nullptr;
};

class TControl : public TComponent {
 public:
  // Adds a child control named `name`, owned by this control.
  template <class T, class... Args>
  T& Add(std::string name, Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& control = *child;
    Adopt(std::move(child), std::move(name));
    return control;
  }

  virtual void Accept(IControlVisitor& visitor) = 0;

  TControl* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<TControl>>& Controls() const { return children_; }
  // Moves a child to `index` among its siblings (0 is first).
  void SetChildIndex(TControl& child, std::size_t index);

  const std::u16string& Caption() const { return caption_; }
  void SetCaption(std::u16string caption);
  const std::u16string& Hint() const { return hint_; }
  void SetHint(std::u16string hint);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  // Visible here and in every parent.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  const TRect& Bounds() const { return bounds_; }
  void SetBounds(TRect bounds);
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width; }
  int Height() const { return bounds_.Height; }
  void SetLeft(int left) { SetBounds({left, bounds_.Top, bounds_.Width, bounds_.Height}); }
  void SetTop(int top) { SetBounds({bounds_.Left, top, bounds_.Width, bounds_.Height}); }
  void SetWidth(int width) { SetBounds({bounds_.Left, bounds_.Top, width, bounds_.Height}); }
  void SetHeight(int height) { SetBounds({bounds_.Left, bounds_.Top, bounds_.Width, height}); }
  // Smallest size the user may give the control (0: no limit).
  int MinWidth() const { return minWidth_; }
  int MinHeight() const { return minHeight_; }
  void SetMinSize(int width, int height);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  const TFont& Font() const { return font_; }
  void SetFont(TFont font);
  bool HandPointer() const { return handPointer_; }
  void SetHandPointer(bool hand);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TNotifyEvent OnResize;
  TKeyEvent OnKeyDown;
  TContextPopupEvent OnContextPopup;
  TMouseMoveEvent OnMouseMove;

  // User acts. Each checks that the control can take it (showing and
  // enabled) and answers false when it cannot.
  virtual bool Click();
  virtual bool DoubleClick();
  // Right click or the menu key at `mousePos` (screen coordinates): the
  // control's handler may show a menu itself and mark the request handled;
  // otherwise the control's popup menu opens.
  bool ContextPopup(TPoint mousePos);
  bool MouseMove(TShiftState shift, int x, int y);
  // Whether the control takes the keyboard focus when the user enters it.
  virtual bool CanFocus() const { return false; }
  bool CanAct() const { return Showing() && Enabled(); }

 protected:
  TControl();

 private:
  void Adopt(std::unique_ptr<TControl> child, std::string name);

  TControl* parent_ = nullptr;
  std::vector<std::unique_ptr<TControl>> children_;
  std::u16string caption_;
  std::u16string hint_;
  bool visible_ = true;
  bool enabled_ = true;
  TRect bounds_;
  int minWidth_ = 0;
  int minHeight_ = 0;
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_ = kDefaultAnchors;
  TColor color_ = clDefault;
  TFont font_;
  bool handPointer_ = false;
  TPopupMenu* popupMenu_ = nullptr;
};

}  // namespace pelmora::forms
