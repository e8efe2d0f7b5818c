#pragma once
// The entries of a lexicon: a key phrase with the phrases that stand for it,
// each kept in two normal forms. The joined form keeps a JoinChar where a
// punctuation mark stood between two words ("plug-in-s"); the spaced form
// joins every word with one space ("plug in s").
#include <functional>
#include <string>
#include <vector>

#include "common/WideStringList.h"

namespace pelmora {

class TBaseList {
 public:
  using ChangeHandler = std::function<void(TBaseList& item)>;
  // text -> (joined form, spaced form); the owning lexicon's NormalizeEntry.
  using NormalizerFunc = std::function<void(const std::u16string& text, std::u16string& joined, std::u16string& spaced)>;

  TBaseList() = default;
  TBaseList(const TBaseList&) = delete;
  TBaseList& operator=(const TBaseList&) = delete;
  virtual ~TBaseList() = default;

  ChangeHandler OnChange;  // told after items were added or the item was copied into
  TWideStringList NormalItems{true, TDuplicates::Ignore};
  TWideStringList Items{true, TDuplicates::Ignore};
  std::u16string NormalKey;
  std::u16string Key;  // the phrase as supplied, until normalised
  NormalizerFunc Normalizer;

  // Adds one phrase unless Items holds it as supplied or NormalItems holds
  // its spaced form.
  void Add(const std::u16string& word);
  // Adds each phrase, then tells OnChange.
  void AddWords(const std::vector<std::u16string>& words);
  // Recomputes Key, NormalKey and both item lists through the Normalizer,
  // dropping items whose spaced form repeats an earlier one.
  void Renormalize();
  // Copies Key, NormalKey, Items and NormalItems; then tells OnChange.
  void Assign(const TBaseList& source);
  void Changed();
};

class TSubstitution : public TBaseList {};
class TGoalList : public TBaseList {};

}  // namespace pelmora
