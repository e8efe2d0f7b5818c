#pragma once
// TWords: an 8-bit string list that splits a text at any of a set of
// delimiter characters. The helper object reads a page's refresh
// instruction ("0; url=...") with it.
#include <cstddef>
#include <string>
#include <vector>

namespace pelmora::bho {

class TWords {
 public:
  void SetDelimiters(std::string delimiters) { delimiters_ = std::move(delimiters); }
  const std::string& Delimiters() const { return delimiters_; }

  // Replaces the items by the pieces of text. Two delimiters in a row give an
  // empty piece between them; a delimiter at the very end gives no empty last piece.
  void SetText(const std::string& text);

  std::size_t Count() const { return items_.size(); }
  const std::string& operator[](std::size_t index) const { return items_.at(index); }
  const std::vector<std::string>& Items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::string delimiters_;
  std::vector<std::string> items_;
};

}  // namespace pelmora::bho
