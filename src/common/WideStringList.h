#pragma once
// A wide string list whose look-ups ignore letter case under the process's
// locale. Entries are kept in Unicode normalisation form C. A sorted list
// keeps that case-insensitive order and answers look-ups by binary search;
// what it does with a duplicate is its own setting.
#include <cstddef>
#include <string>
#include <vector>

namespace pelmora {

enum class TDuplicates { Accept, Ignore, Error };

class TWideStringList {
 public:
  explicit TWideStringList(bool sorted = false, TDuplicates duplicates = TDuplicates::Accept)
      : sorted_(sorted), duplicates_(duplicates) {}

  // Adds text (in form C). In a sorted list a duplicate is ignored (the
  // index of the entry present is answered) or raises "String list does not
  // allow duplicates", as the list's setting says; an unsorted list appends.
  std::size_t Add(const std::u16string& text);
  // Index of the first entry equal to text ignoring case, or -1.
  std::ptrdiff_t IndexOf(const std::u16string& text) const;
  bool Contains(const std::u16string& text) const { return IndexOf(text) >= 0; }

  // Replaces one entry; only in an unsorted list.
  void Put(std::size_t index, const std::u16string& text);
  void Delete(std::size_t index);
  void Clear() { items_.clear(); }
  void Reserve(std::size_t n) { items_.reserve(n); }

  bool Sorted() const { return sorted_; }
  // Switching to sorted sorts the entries once.
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }

  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  const std::u16string& operator[](std::size_t index) const { return items_.at(index); }
  const std::vector<std::u16string>& Strings() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  friend bool operator==(const TWideStringList& a, const TWideStringList& b) { return a.items_ == b.items_; }

 private:
  // Binary search in a sorted list: whether text is present and where it is or would go.
  bool Find(const std::u16string& text, std::size_t& index) const;

  std::vector<std::u16string> items_;
  bool sorted_;
  TDuplicates duplicates_;
};

}  // namespace pelmora
