#pragma once
// A list of names (profiles, cards, records) whose look-ups ignore letter
// case under the user's locale; an entry may be marked (the active profile,
// a default card or record).
#include <cstddef>
#include <string>
#include <vector>

#include "common/WideStringList.h"

namespace pelmora {

class TNameList {
 public:
  // Appends the name; answers its index.
  std::size_t Add(const std::u16string& name, bool marked = false);
  // Index of the first entry equal to name ignoring case, or -1.
  std::ptrdiff_t IndexOf(const std::u16string& name) const { return names_.IndexOf(name); }
  bool Contains(const std::u16string& name) const { return names_.Contains(name); }
  void Mark(std::size_t index) { marks_.at(index) = true; }
  bool IsMarked(std::size_t index) const { return marks_.at(index); }
  // The first marked entry, or empty.
  std::u16string FirstMarked() const;
  void Clear();

  std::size_t Count() const { return names_.Count(); }
  bool Empty() const { return names_.Empty(); }
  const std::u16string& operator[](std::size_t index) const { return names_[index]; }
  const std::vector<std::u16string>& Names() const { return names_.Strings(); }

 private:
  TWideStringList names_;
  std::vector<bool> marks_;
};

}  // namespace pelmora
