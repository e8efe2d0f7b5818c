#pragma once
// The page's stored form-card names grouped by set: each set holds its card
// names, the set's default card marked. The agent keeps them for the page;
// the fill chooser shows them.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "common/NameList.h"

namespace pelmora {

class TFormSet {
 public:
  explicit TFormSet(std::u16string name) : Name(std::move(name)) {}
  std::u16string Name;
  TNameList Cards;
};

class TFormCards {
 public:
  // Adds an empty set under name; answers it.
  TFormSet& Add(const std::u16string& name);
  TFormSet& Get(std::size_t index) { return *sets_.at(index); }
  const TFormSet& Get(std::size_t index) const { return *sets_.at(index); }
  // The set whose name equals name exactly, or null.
  TFormSet* Find(const std::u16string& name);
  void Clear() { sets_.clear(); }

  std::size_t Count() const { return sets_.size(); }
  bool Empty() const { return sets_.empty(); }

 private:
  std::vector<std::unique_ptr<TFormSet>> sets_;
};

}  // namespace pelmora
