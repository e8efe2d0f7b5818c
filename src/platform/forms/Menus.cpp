/*
 * Holds a popup menu's items, opens the menu through the registered presenter, runs a picked
 * item's handler, and finds items by caption. Captions are compared after StripAccelerators, so
 * "&Open" and "Open" match.
 */
#include "platform/forms/Menus.h"

#include "platform/forms/Presenter.h"

namespace pelmora::forms {

TMenuItem& TPopupMenu::Add(std::u16string caption, TNotifyEvent onClick) {
  items_.push_back(std::make_unique<TMenuItem>(std::move(caption), std::move(onClick)));
  // Each item sits behind a unique_ptr, so this reference stays valid while more items are added,
  // until Clear removes them.
  return *items_.back();
}

void TPopupMenu::Popup(TPoint screenPos) {
  Fire(OnPopup, *this);
  CurrentPresenter().Popup(*this, screenPos);
}

bool TPopupMenu::Pick(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  TMenuItem& item = *items_[index];
  if (item.IsSeparator() || !item.Enabled) return false;
  // A handler may rebuild the menu: run a copy of the handler.
  TNotifyEvent handler = item.OnClick;
  Fire(handler, *this);
  return true;
}

int TPopupMenu::IndexOf(const std::u16string& caption) const {
  std::u16string wanted = StripAccelerators(caption);
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (StripAccelerators(items_[i]->Caption) == wanted) return static_cast<int>(i);
  return -1;
}

std::u16string StripAccelerators(const std::u16string& caption) {
  std::u16string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      // A doubled "&&" keeps one "&" and skips the second, so "A&&B" gives "A&B". A lone "&" is
      // dropped, even at the end.
      if (i + 1 < caption.size() && caption[i + 1] == u'&') shown += u'&', ++i;
      continue;
    }
    shown += caption[i];
  }
  return shown;
}

}  // namespace pelmora::forms
