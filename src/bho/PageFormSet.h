#pragma once
// TPageFormSet: the forms of the page a browser window shows, in the order
// the page scan first met them. It owns its items, shared: work that may
// turn the window's message loop (a prompt, a dialog) walks a Snapshot and
// so keeps its items alive while a navigation or the manager's quitting
// empties the set; an item taken out of the set says so (Removed) and has
// let go of its form's events.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bho/FormItem.h"
#include "common/TransitRecords.h"

namespace pelmora::bho {

class TPageFormSet {
 public:
  TFormItem& Add();
  void Delete(std::size_t index);
  void Clear();
  std::size_t Count() const { return items_.size(); }
  TFormItem& operator[](std::size_t index) { return *items_.at(index); }
  const TFormItem& operator[](std::size_t index) const { return *items_.at(index); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // The items as they are now, held for a walk that may outlast the set's content.
  std::vector<std::shared_ptr<TFormItem>> Snapshot() const { return items_; }

  // Replaces the set's cards by one card per item, built with the flags
  // (TCardFlags). The only card of a one-form page is marked active, so that
  // form counts as the page's form even when it was never submitted.
  void BuildTransitSet(TTransitFormSet& set, std::uint8_t flags) const;

 private:
  std::vector<std::shared_ptr<TFormItem>> items_;
};

}  // namespace pelmora::bho
