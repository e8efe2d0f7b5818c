#pragma once
// The word knowledge used to match profile values against the free-text
// options of drop-down lists: word delimiters, stop words and substitutions
// (phrases that stand for one another). Built with a small built-in content;
// the manager's lexicon replaces it as a byte stream.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/LexiconItems.h"
#include "common/MemoryStream.h"
#include "common/WideStringList.h"

namespace pelmora {

// Marks a substitution key inside a value: prefix U+FFFF key U+FFFF suffix.
inline constexpr char16_t kSubstitutionMark = u'\uFFFF';

// ExpandSubstitutions stops after this many passes (each pass replaces the
// first marked key of every value), so a substitution whose forms hold a
// marked key cannot repeat for ever; values still holding a mark then are
// dropped, since no option text can equal them.
inline constexpr int kMaxExpansionPasses = 8;
// ...and makes no more than this many variants in one pass, so a value with
// many marked keys cannot grow without bound; further variants are left out.
inline constexpr std::size_t kMaxExpansionVariants = 10000;

// The layout TLexicon::SaveToStream writes and the manager serves.
inline constexpr int kLexiconStreamVersion = 12;

class TLexicon {
 public:
  using ChangeHandler = std::function<void(TLexicon& lexicon)>;

  // The built-in content: 33 delimiters, stop words "or" and "and", and the
  // substitutions "plugins" and "addons".
  TLexicon();
  TLexicon(const TLexicon& other);
  TLexicon& operator=(const TLexicon& other);

  std::int32_t UpdateCount = 0;  // while non-zero, OnChange is not told
  std::u16string Delimiters;
  TWideStringList StopWords{true, TDuplicates::Error};
  std::vector<std::unique_ptr<TSubstitution>> Substitutions;
  std::vector<std::unique_ptr<TGoalList>> GoalLists;  // loaded and kept
  ChangeHandler OnChange;
  char16_t JoinChar = u'-';

  // Delimiters plus a space and a no-break space when missing.
  std::u16string WordDelimiters() const;
  // The spaced form: lower-cased words without stop words, one space apart.
  std::u16string NormalizePhrase(const std::u16string& text) const;
  // Both forms of text; the Normalizer of every item of this lexicon.
  void NormalizeEntry(const std::u16string& text, std::u16string& joined, std::u16string& spaced) const;
  // Replaces the marked keys of values by the key's normal form and each of
  // its normal items, giving every combination (see kMaxExpansionPasses).
  void ExpandSubstitutions(const std::vector<std::u16string>& values, std::vector<std::u16string>& expanded) const;

  // The first substitution whose NormalKey equals normalKey (case-sensitive
  // under the user's locale), or none.
  TSubstitution* FindSubstitution(const std::u16string& normalKey) const;
  // Finds or creates the substitution for phrase and adds words to it.
  void AddSubstitution(const std::u16string& phrase, const std::vector<std::u16string>& words);
  // Replaces the stop words with the single-word normal forms of words.
  void SetStopWords(const std::vector<std::u16string>& words);
  void RenormalizeAll();
  // Empties Delimiters, StopWords, Substitutions and GoalLists; JoinChar stays.
  void Clear();
  // The target is cleared, then takes the source's content; items are made
  // through the target so that they call it back.
  void Assign(const TLexicon& source);

  // Items made through the lexicon: their Normalizer and OnChange call it back.
  TSubstitution& NewSubstitution();
  TGoalList& NewGoalList();

  // Replaces the content from a lexicon stream of the given layout version
  // (below 10; 10 and 11; 12 and above). False at the first value that did
  // not arrive whole; what was read so far stays. A stop word given twice
  // raises "String list does not allow duplicates".
  bool LoadFromStream(TMemoryStream& stream, int version);
  // The version-12 layout.
  void SaveToStream(TMemoryStream& stream) const;

  void Changed();

 private:
  void Attach(TBaseList& item);
};

}  // namespace pelmora
