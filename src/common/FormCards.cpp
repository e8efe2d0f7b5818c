/*
 * Sets are held through unique_ptr, so references answered by Add and Get stay valid as more sets
 * are added.
 */
#include "common/FormCards.h"

namespace pelmora {

TFormSet& TFormCards::Add(const std::u16string& name) {
  return *sets_.emplace_back(std::make_unique<TFormSet>(name));
}

TFormSet* TFormCards::Find(const std::u16string& name) {
  for (auto& set : sets_) {
    if (set->Name == name) return set.get();
  }
  return nullptr;
}

}  // namespace pelmora
