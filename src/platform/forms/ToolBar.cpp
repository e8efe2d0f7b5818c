/*
 * Implements tool button clicks, where check buttons toggle before OnClick runs, and positional
 * access to a tool bar's child buttons.
 */
#include "platform/forms/ToolBar.h"

#include "platform/forms/Menus.h"

namespace pelmora::forms {

bool TToolButton::Click() {
  if (!CanAct() || style_ == TToolButtonStyle::tbsSeparator) return false;
  if (style_ == TToolButtonStyle::tbsCheck) SetDown(!down_);
  Fire(OnClick, *this);
  return true;
}

TToolButton& TToolBar::Button(int position) const {
  return static_cast<TToolButton&>(*Controls().at(position));
}

}  // namespace pelmora::forms
