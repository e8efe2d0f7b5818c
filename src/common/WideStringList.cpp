/*
 * Keeps a vector of strings in Unicode form C, either in the order they were added or, once
 * sorted, in LocaleCompareIgnoreCase order. Add, IndexOf and Put normalise their argument first,
 * so comparisons see the same form as the stored entries. A sorted list answers look-ups and
 * places inserts through Find, a lower-bound binary search, so the order must stay intact: Put
 * refuses a sorted list and SetSorted sorts on the way in.
 */
#include "common/WideStringList.h"

#include <algorithm>

#include "common/LocaleText.h"
#include "platform/com/Exception.h"

namespace pelmora {

// Lower bound: index is the first entry not below text, and found tells whether that entry is
// equal. For ["apple", "Cherry"] and "banana", mid 1 moves high to 1, then mid 0 moves low to 1,
// giving index 1 and false.
bool TWideStringList::Find(const std::u16string& text, std::size_t& index) const {
  std::size_t low = 0;
  std::size_t high = items_.size();
  bool found = false;
  while (low < high) {
    std::size_t mid = low + (high - low) / 2;
    int c = LocaleCompareIgnoreCase(items_[mid], text);
    if (c < 0) {
      low = mid + 1;
    } else {
      if (c == 0) found = true;
      // An equal entry also moves high down, so with duplicates the first equal one is reached.
      high = mid;
    }
  }
  index = low;
  return found;
}

std::size_t TWideStringList::Add(const std::u16string& text) {
  std::u16string entry = NormalizeNfc(text);
  if (!sorted_) {
    items_.push_back(std::move(entry));
    return items_.size() - 1;
  }
  std::size_t index = 0;
  // Under Accept a duplicate falls through and is inserted before the equal entries, at the lower
  // bound.
  if (Find(entry, index)) {
    if (duplicates_ == TDuplicates::Ignore) return index;
    if (duplicates_ == TDuplicates::Error) throw com::Exception("String list does not allow duplicates");
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
  return index;
}

std::ptrdiff_t TWideStringList::IndexOf(const std::u16string& text) const {
  std::u16string key = NormalizeNfc(text);
  if (sorted_) {
    std::size_t index = 0;
    return Find(key, index) ? static_cast<std::ptrdiff_t>(index) : -1;
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (LocaleCompareIgnoreCase(items_[i], key) == 0) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

void TWideStringList::Put(std::size_t index, const std::u16string& text) {
  if (sorted_) throw com::Exception("Operation not allowed on sorted list");
  items_.at(index) = NormalizeNfc(text);
}

void TWideStringList::Delete(std::size_t index) {
  if (index >= items_.size()) throw com::Exception("List index out of bounds");
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TWideStringList::SetSorted(bool sorted) {
  // Turning sorting off keeps the present order. stable_sort leaves entries that compare equal in
  // their earlier order.
  if (sorted && !sorted_) {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const std::u16string& a, const std::u16string& b) { return LocaleCompareIgnoreCase(a, b) < 0; });
  }
  sorted_ = sorted;
}

}  // namespace pelmora
