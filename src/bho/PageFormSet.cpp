/*
 * Holds the page's form items behind shared pointers; each item hears Remove before it leaves the
 * set.
 */
#include "bho/PageFormSet.h"

namespace pelmora::bho {

TFormItem& TPageFormSet::Add() {
  // Items live behind shared pointers, so the returned reference stays valid as the vector grows.
  items_.push_back(std::make_shared<TFormItem>(this));
  return *items_.back();
}

void TPageFormSet::Delete(std::size_t index) {
  if (index >= items_.size()) return;
  items_[index]->Remove();
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TPageFormSet::Clear() {
  for (const auto& item : items_) item->Remove();
  items_.clear();
}

void TPageFormSet::BuildTransitSet(TTransitFormSet& set, std::uint8_t flags) const {
  set.Cards.clear();
  for (const auto& item : items_) item->BuildCard(set.Cards.emplace_back(), flags);
  if (set.Cards.size() == 1) set.Cards.front().Active = true;
}

}  // namespace pelmora::bho
