#pragma once
// Lists of items the user chooses from: list box and combo box. Each item is
// a text with an attached number the dialog gives it meaning.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/Component.h"
#include "platform/forms/Visitor.h"

namespace pelmora::forms {

struct TListItem {
  std::u16string Text;
  std::intptr_t Data = 0;
};

// The items of a list; a sorted list keeps them in the user's alphabetical
// order, letter case ignored.
class TItemList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const TListItem& operator[](int index) const { return items_.at(index); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // Answers the position the item went to.
  int Add(TListItem item);
  void Clear() { items_.clear(); }
  bool Sorted() const { return sorted_; }
  // Switching sorting on sorts the items there are.
  void SetSorted(bool sorted);
  // First item with that text, letter case ignored; -1 when none.
  int IndexOf(const std::u16string& text) const;

 private:
  std::vector<TListItem> items_;
  bool sorted_ = false;
};

// Compares two texts as the user's alphabet orders them, letter case ignored.
int CompareText(const std::u16string& a, const std::u16string& b);

// What list box and combo box share: the items, the chosen one, and
// batched reports of item changes.
class TItemsControl : public TControl {
 public:
  bool CanFocus() const override { return true; }

  const TItemList& Items() const { return items_; }
  // Answers the position the item went to.
  int AddItem(std::u16string text, std::intptr_t data = 0);
  void Clear();
  bool Sorted() const { return items_.Sorted(); }
  // Switching sorting on sorts the items there are; the choice is lost.
  void SetSorted(bool sorted);
  // Between the two, item changes are reported to the presenter once.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  // -1: nothing chosen. Setting it by code raises no event.
  int ItemIndex() const { return itemIndex_; }
  virtual void SetItemIndex(int index);

 protected:
  // The user picks an item: the control takes the focus and the item.
  bool Pick(int index);

 private:
  void ItemsChanged();

  TItemList items_;
  int itemIndex_ = -1;
  int updating_ = 0;
  bool pendingItems_ = false;
};

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed };

class TListBox : public TItemsControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }

  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle style) { Assign(style_, style, "Style"); }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height) { Assign(itemHeight_, height, "ItemHeight"); }
  bool BorderVisible() const { return border_; }
  void SetBorderVisible(bool border) { Assign(border_, border, "BorderVisible"); }

  TDrawItemEvent OnDrawItem;

  // Draws one row: an owner-drawn list asks its OnDrawItem; otherwise the
  // row is filled and its text written 2 pixels from the left. Presenters
  // call this for every row they show.
  void DrawItem(int index, TCanvas& canvas, TRect rect, TOwnerDrawState state);
  // Rectangle of the row in the list's own coordinates.
  TRect ItemRect(int index) const;

  // The user clicks a row: the list takes the focus, the row is selected,
  // OnClick follows.
  bool Select(int index);
  // A double click on a row selects it (as the first click did), then
  // raises OnDblClick.
  bool DoubleClickItem(int index);

 private:
  TListBoxStyle style_ = TListBoxStyle::lbStandard;
  int itemHeight_ = 13;
  bool border_ = true;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TItemsControl {
 public:
  void Accept(IControlVisitor& visitor) override { visitor.Visit(*this); }

  void SetItemIndex(int index) override;
  // The chosen item's text (a drop-down list), or the typed text.
  std::u16string Text() const;
  // Chooses the item of that text (letter case ignored), if any.
  void SetText(std::u16string text);

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style) { Assign(style_, style, "Style"); }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int count) { Assign(dropDownCount_, count, "DropDownCount"); }

  TNotifyEvent OnChange;

  // The user picks an item; OnChange follows.
  bool Choose(int index);

 private:
  std::u16string text_;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  int dropDownCount_ = 8;
};

}  // namespace pelmora::forms
