/*
 * Keeps marks_ parallel to names_: each Add appends one mark, so an index from names_ also indexes
 * marks_.
 */
#include "common/NameList.h"

namespace pelmora {

std::size_t TNameList::Add(const std::u16string& name, bool marked) {
  std::size_t index = names_.Add(name);
  marks_.push_back(marked);
  return index;
}

std::u16string TNameList::FirstMarked() const {
  for (std::size_t i = 0; i < marks_.size(); ++i) {
    if (marks_[i]) return names_[i];
  }
  return {};
}

void TNameList::Clear() {
  names_.Clear();
  marks_.clear();
}

}  // namespace pelmora
