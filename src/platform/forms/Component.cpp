/*
 * Carries out change reporting, child ownership, sizing and user acts for controls. Setters go
 * through Assign, which reports a value only when it differs, and Changed passes the property name
 * to the form's presenter. Adopt registers the child's name before it stores the child, so a
 * duplicate name throws before the child joins the tree. User acts test CanAct first and call
 * handlers through Fire, so a handler's error goes to HandleException and not back to the caller.
 */
#include "platform/forms/Component.h"

#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Presenter.h"

namespace pelmora::forms {

void TComponent::Changed(const char* property) {
  // Nothing is reported while the control is on no form or the form has no presenter yet.
  if (form_ && form_->Presenter()) form_->Presenter()->Changed(*this, property);
}

TControl::TControl() = default;

void TControl::Adopt(std::unique_ptr<TControl> child, std::string name) {
  child->parent_ = this;
  // Under a parent that is on no form the name is dropped: the child keeps an empty name and a
  // null form.
  if (Form()) Form()->Register(*child, std::move(name));
  children_.push_back(std::move(child));
  Changed("Controls");
}

void TControl::SetChildIndex(TControl& child, std::size_t index) {
  auto at = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& c) { return c.get() == &child; });
  if (at == children_.end()) return;
  auto owned = std::move(*at);
  children_.erase(at);
  // The vector is one shorter after the erase, so an index past the end lands last; with three
  // children, index 5 becomes 2.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
  Changed("Controls");
}

void TControl::SetCaption(std::u16string caption) {
  Assign(caption_, std::move(caption), "Caption");
}
void TControl::SetHint(std::u16string hint) { Assign(hint_, std::move(hint), "Hint"); }
void TControl::SetVisible(bool visible) { Assign(visible_, visible, "Visible"); }
void TControl::SetEnabled(bool enabled) { Assign(enabled_, enabled, "Enabled"); }
void TControl::SetAlign(TAlign align) { Assign(align_, align, "Align"); }
void TControl::SetAnchors(TAnchors anchors) { Assign(anchors_, anchors, "Anchors"); }
void TControl::SetColor(TColor color) { Assign(color_, color, "Color"); }
void TControl::SetFont(TFont font) { Assign(font_, std::move(font), "Font"); }
void TControl::SetHandPointer(bool hand) { Assign(handPointer_, hand, "HandPointer"); }

void TControl::SetBounds(TRect bounds) {
  // The minimum is applied before the comparison, so with a minimum width of 40, asking for 10
  // stores 40 and raises OnResize only if the width was not 40 already.
  bounds.Width = std::max(bounds.Width, minWidth_);
  bounds.Height = std::max(bounds.Height, minHeight_);
  bool resized = bounds.Width != bounds_.Width || bounds.Height != bounds_.Height;
  Assign(bounds_, bounds, "Bounds");
  if (resized) Fire(OnResize, *this);
}

void TControl::SetMinSize(int width, int height) {
  minWidth_ = width;
  minHeight_ = height;
  Changed("MinSize");
  if (bounds_.Width < width || bounds_.Height < height) SetBounds(bounds_);
}

bool TControl::Showing() const {
  for (const TControl* control = this; control; control = control->parent_)
    if (!control->visible_) return false;
  return true;
}

bool TControl::Click() {
  if (!CanAct()) return false;
  Fire(OnClick, *this);
  return true;
}

bool TControl::DoubleClick() {
  if (!CanAct()) return false;
  Fire(OnDblClick, *this);
  return true;
}

bool TControl::ContextPopup(TPoint mousePos) {
  if (!CanAct()) return false;
  bool handled = false;
  Fire(OnContextPopup, *this, mousePos, handled);
  if (!handled && popupMenu_) {
    try {
      popupMenu_->Popup(mousePos);
    } catch (const std::exception& error) {
      HandleException(error);
    }
  }
  return true;
}

bool TControl::MouseMove(TShiftState shift, int x, int y) {
  if (!CanAct()) return false;
  Fire(OnMouseMove, *this, shift, x, y);
  return true;
}

}  // namespace pelmora::forms
