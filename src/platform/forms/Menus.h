#pragma once
// A popup menu, emptied and rebuilt by the dialog each time it opens.
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Component.h"

namespace pelmora::forms {

// An item whose caption is "-" is a separator line.
class TMenuItem {
 public:
  TMenuItem(std::u16string caption, TNotifyEvent onClick)
      : Caption(std::move(caption)), OnClick(std::move(onClick)) {}
  std::u16string Caption;
  std::u16string Hint;
  std::intptr_t Tag = 0;
  bool Enabled = true;
  TNotifyEvent OnClick;

  bool IsSeparator() const { return Caption == u"-"; }
};

class TPopupMenu : public TComponent {
 public:
  const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }
  void Clear() { items_.clear(); }
  TMenuItem& Add(std::u16string caption, TNotifyEvent onClick = {});

  // Opens the menu at a screen position through the presenter (OnPopup
  // first). Raises when no presenter is registered.
  void Popup(TPoint screenPos);
  // The user picks item `index`: its OnClick runs with the item's menu as
  // sender. False for a separator, a disabled item or a bad index.
  bool Pick(int index);
  // The first item with this caption ("&" accelerators ignored), or -1.
  int IndexOf(const std::u16string& caption) const;

  TNotifyEvent OnPopup;

 private:
  std::vector<std::unique_ptr<TMenuItem>> items_;
};

// The caption as shown: "&&" becomes "&", a single "&" (accelerator) goes.
std::u16string StripAccelerators(const std::u16string& caption);

}  // namespace pelmora::forms
