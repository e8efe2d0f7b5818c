/*
 * Orders and matches item texts with ICU and keeps a list control's choice in step with its items.
 * CompareText uses a per-thread collator at secondary strength, and falls back to code-unit order
 * when no collator could be made or a comparison fails. IndexOf matches by case folding instead.
 * Item changes go through ItemsChanged, which a BeginUpdate and EndUpdate pair turns into one
 * Items report.
 */
#include "platform/forms/ItemLists.h"

#include <unicode/coll.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/forms/Form.h"

namespace pelmora::forms {

namespace {

// One collator per thread: collators are not safe to share. The plain C
// locale names no language, so lists follow the root alphabet there.
icu::Collator* ThreadCollator() {
  thread_local std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::getDefault();
    // The C locale arrives as a locale with the POSIX variant; the root locale is used in its
    // place.
    if (std::strcmp(locale.getVariant(), "POSIX") == 0) locale = icu::Locale::getRoot();
    std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) made.reset();
    // Secondary strength: accents count, letter case does not.
    if (made) made->setStrength(icu::Collator::SECONDARY);
    return made;
  }();
  return collator.get();
}

bool SameText(const std::u16string& a, const std::u16string& b) {
  UErrorCode status = U_ZERO_ERROR;
  return u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                          static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status) == 0;
}

}  // namespace

int CompareText(const std::u16string& a, const std::u16string& b) {
  if (icu::Collator* collator = ThreadCollator()) {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result = collator->compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                static_cast<int32_t>(b.size()), status);
    if (U_SUCCESS(status)) return static_cast<int>(result);
  }
  // The fallback compares code units, so letter case then counts and "a" sorts after "B".
  return a.compare(b);
}

int TItemList::Add(TListItem item) {
  auto at = items_.end();
  if (sorted_) {
    // upper_bound puts the item after those that compare equal: adding "b" to "a", "B", "c" gives
    // index 2.
    at = std::upper_bound(
        items_.begin(), items_.end(), item,
        [](const TListItem& x, const TListItem& y) { return CompareText(x.Text, y.Text) < 0; });
  }
  auto placed = items_.insert(at, std::move(item));
  return static_cast<int>(placed - items_.begin());
}

void TItemList::SetSorted(bool sorted) {
  sorted_ = sorted;
  if (!sorted) return;
  // stable_sort keeps equal texts in their present order; switching sorting off leaves the order
  // as it is.
  std::stable_sort(items_.begin(), items_.end(), [](const TListItem& x, const TListItem& y) {
    return CompareText(x.Text, y.Text) < 0;
  });
}

int TItemList::IndexOf(const std::u16string& text) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[i].Text, text)) return i;
  return -1;
}

int TItemsControl::AddItem(std::u16string text, std::intptr_t data) {
  int index = items_.Add({std::move(text), data});
  // An insertion at or before the choice shifts it, so the same item stays chosen: choice 2 with
  // an item added at 1 becomes 3, with no ItemIndex report.
  if (itemIndex_ >= index) ++itemIndex_;
  ItemsChanged();
  return index;
}

void TItemsControl::Clear() {
  items_.Clear();
  itemIndex_ = -1;
  ItemsChanged();
}

void TItemsControl::SetSorted(bool sorted) {
  if (sorted == items_.Sorted()) return;
  items_.SetSorted(sorted);
  itemIndex_ = -1;
  ItemsChanged();
}

void TItemsControl::EndUpdate() {
  // Only the call that brings the count to zero reports, and only when the items changed; an
  // unmatched EndUpdate does nothing.
  if (updating_ > 0 && --updating_ == 0 && pendingItems_) {
    pendingItems_ = false;
    Changed("Items");
  }
}

void TItemsControl::ItemsChanged() {
  if (updating_ > 0) {
    pendingItems_ = true;
    return;
  }
  Changed("Items");
}

void TItemsControl::SetItemIndex(int index) {
  // An index out of range clears the choice: 5 in a three-item list becomes -1.
  if (index < -1 || index >= items_.Count()) index = -1;
  Assign(itemIndex_, index, "ItemIndex");
}

bool TItemsControl::Pick(int index) {
  if (!CanAct() || index < 0 || index >= items_.Count()) return false;
  if (Form()) Form()->SetActiveControl(this);
  SetItemIndex(index);
  return true;
}

// Rows are stacked from y 0 with no scroll offset: row 3 at height 13 starts at 39.
TRect TListBox::ItemRect(int index) const { return {0, index * itemHeight_, Width(), itemHeight_}; }

void TListBox::DrawItem(int index, TCanvas& canvas, TRect rect, TOwnerDrawState state) {
  if (index < 0 || index >= Items().Count()) return;
  canvas.Brush.Color = (state & odSelected) ? clHighlight : clWindow;
  canvas.Font = Font();
  canvas.Font.Color = (state & odSelected) ? clHighlightText : clWindowText;
  if (style_ == TListBoxStyle::lbOwnerDrawFixed && OnDrawItem) {
    Fire(OnDrawItem, *this, index, canvas, rect, state);
    return;
  }
  canvas.FillRect(rect);
  canvas.TextOut(rect.Left + 2, rect.Top, Items()[index].Text);
}

bool TListBox::Select(int index) {
  if (!Pick(index)) return false;
  Fire(OnClick, *this);
  return true;
}

bool TListBox::DoubleClickItem(int index) {
  if (!Select(index)) return false;
  Fire(OnDblClick, *this);
  return true;
}

void TComboBox::SetItemIndex(int index) {
  TItemsControl::SetItemIndex(index);
  if (ItemIndex() >= 0) text_ = Items()[ItemIndex()].Text;
}

std::u16string TComboBox::Text() const {
  if (style_ == TComboBoxStyle::csDropDownList)
    return ItemIndex() >= 0 ? Items()[ItemIndex()].Text : std::u16string();
  return text_;
}

void TComboBox::SetText(std::u16string text) {
  int index = Items().IndexOf(text);
  // In a drop-down list the text is not stored. In a drop-down that matches an item, the text ends
  // up with the item's spelling: "APPLE" becomes "Apple".
  if (style_ == TComboBoxStyle::csDropDown) Assign(text_, std::move(text), "Text");
  SetItemIndex(index);
}

bool TComboBox::Choose(int index) {
  if (!Pick(index)) return false;
  // OnChange follows even when the same item is picked again.
  Fire(OnChange, *this);
  return true;
}

}  // namespace pelmora::forms
