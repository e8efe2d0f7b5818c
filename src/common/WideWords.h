#pragma once
// Splits text into words at a set of delimiter characters, remembering which
// words a punctuation mark followed (so "plug-in" can be joined again as it was).
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

struct TWideWord {
  std::u16string Text;
  // A delimiter other than a space or a no-break space came after the word,
  // possibly after spaces.
  bool FollowedByMark = false;
};

class TWideWords {
 public:
  void SetDelimiters(std::u16string delimiters) { delimiters_ = std::move(delimiters); }
  const std::u16string& Delimiters() const { return delimiters_; }

  // Replaces the words with those of text; empty words never enter the list.
  void Split(std::u16string_view text);

  std::size_t Count() const { return words_.size(); }
  const TWideWord& operator[](std::size_t index) const { return words_.at(index); }
  auto begin() const { return words_.begin(); }
  auto end() const { return words_.end(); }

 private:
  bool IsDelimiter(char16_t c) const { return delimiters_.find(c) != std::u16string::npos; }

  std::u16string delimiters_;
  std::vector<TWideWord> words_;
};

}  // namespace pelmora
