/*
 * Normalisation lower-cases a phrase, splits it at the word delimiters and drops stop words,
 * giving a spaced and a joined form. Substitutions and goal lists made through NewSubstitution or
 * NewGoalList normalise through this lexicon and report their changes back to it. Changing the
 * stop words recomputes every item's forms, since those forms depend on them. ExpandSubstitutions
 * turns values holding marked keys into every variant the substitutions allow.
 */
#include "common/Lexicon.h"

#include "common/ErrorReport.h"
#include "common/LocaleText.h"
#include "common/TransitSiteCodes.h"
#include "common/WideWords.h"

namespace pelmora {

namespace {

// Space first; the hyphen-minus, apostrophe and double quote are among them.
constexpr char16_t kBuiltInDelimiters[] = u" ~`!@#$%^&*()_-+=|\\}]{[:;\"'?/.,><";
constexpr char16_t kSpace = u' ';
constexpr char16_t kNoBreakSpace = u'\u00A0';

// Every code unit up to and including the space counts as blank, so tabs, CR and LF are trimmed
// too; the no-break space (U+00A0) is not.
std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && text.front() <= kSpace) text.remove_prefix(1);
  while (!text.empty() && text.back() <= kSpace) text.remove_suffix(1);
  return text;
}

// The separator goes only between words, so the first word never has one in front of it.
void AppendWord(std::u16string& phrase, const std::u16string& word, char16_t separator) {
  if (!phrase.empty()) phrase += separator;
  phrase += word;
}

// Whether the pass may make another variant.
bool HasRoom(const std::vector<std::u16string>& expanded) { return expanded.size() < kMaxExpansionVariants; }

}  // namespace

// Stop words are set first, so the keys "plugins" and "addons" are normalised with "or" and "and"
// already in force. OnChange is still empty here, so building tells no one.
TLexicon::TLexicon() : Delimiters(kBuiltInDelimiters) {
  SetStopWords({u"or", u"and"});
  AddSubstitution(u"plugins", {u"plug-ins", u"plug-in's"});
  AddSubstitution(u"addons", {u"add-ons", u"add-on's"});
}

// Default member values apply first, then Assign. The copy starts with no OnChange and an
// UpdateCount of zero, since Assign copies neither.
TLexicon::TLexicon(const TLexicon& other) { Assign(other); }

// Assignment keeps the target's own OnChange and UpdateCount.
TLexicon& TLexicon::operator=(const TLexicon& other) {
  if (this != &other) Assign(other);
  return *this;
}

// A loaded Delimiters string may lack both blanks, yet they still split words: an empty Delimiters
// gives exactly the space and U+00A0.
std::u16string TLexicon::WordDelimiters() const {
  std::u16string result = Delimiters;
  if (result.find(kSpace) == std::u16string::npos) result += kSpace;
  if (result.find(kNoBreakSpace) == std::u16string::npos) result += kNoBreakSpace;
  return result;
}

std::u16string TLexicon::NormalizePhrase(const std::u16string& text) const {
  // Only the spaced form is answered; the joined form is worked out and dropped.
  return Guarded(site::kNormalizePhrase, [&] {
    std::u16string joined;
    std::u16string spaced;
    NormalizeEntry(text, joined, spaced);
    return spaced;
  });
}

// The separator becomes JoinChar after any word followed by a mark, even a dropped stop word, and
// is reset after each kept word. "Plug-in's" gives words plug, in and s, so joined is "plug-in-s"
// and spaced is "plug in s". A mark before the first kept word leaves no JoinChar, because
// AppendWord adds nothing to an empty phrase.
void TLexicon::NormalizeEntry(const std::u16string& text, std::u16string& joined, std::u16string& spaced) const {
  TWideWords words;
  words.SetDelimiters(WordDelimiters());
  words.Split(LocaleLowerCase(TrimBlanks(text)));
  joined.clear();
  spaced.clear();
  char16_t separator = kSpace;
  for (const auto& word : words) {
    if (!StopWords.Contains(word.Text)) {
      AppendWord(spaced, word.Text, kSpace);
      AppendWord(joined, word.Text, separator);
      separator = kSpace;
    }
    if (word.FollowedByMark) separator = JoinChar;
  }
}

// This is a linear search in insertion order. The collation is case-sensitive but treats
// canonically equivalent keys as equal.
TSubstitution* TLexicon::FindSubstitution(const std::u16string& normalKey) const {
  for (const auto& substitution : Substitutions) {
    if (LocaleEquals(substitution->NormalKey, normalKey)) return substitution.get();
  }
  return nullptr;
}

// In each pass, unmarked values are copied over, and a value whose first key has no closing mark,
// or names no substitution, is dropped. A marked value becomes the key's normal form plus each
// normal item. For "get " + mark + "plugins" + mark + " now", pass one gives "get plugins now",
// "get plug ins now" and "get plug in s now". Pass two finds no mark and returns.
void TLexicon::ExpandSubstitutions(const std::vector<std::u16string>& values,
                                   std::vector<std::u16string>& expanded) const {
  Guarded(site::kExpandSubstitutions, [&] {
    expanded.clear();
    std::vector<std::u16string> work = values;
    for (int pass = 1;; ++pass) {
      bool replaced = false;
      for (const auto& value : work) {
        std::size_t first = value.find(kSubstitutionMark);
        if (first == std::u16string::npos) {
          if (HasRoom(expanded)) expanded.push_back(value);
          continue;
        }
        std::size_t second = value.find(kSubstitutionMark, first + 1);
        if (second == std::u16string::npos) continue;
        const TSubstitution* substitution = FindSubstitution(value.substr(first + 1, second - first - 1));
        if (substitution == nullptr) continue;
        std::u16string prefix = value.substr(0, first);
        std::u16string suffix = value.substr(second + 1);
        if (HasRoom(expanded)) expanded.push_back(prefix + substitution->NormalKey + suffix);
        for (const auto& item : substitution->NormalItems) {
          if (!HasRoom(expanded)) break;
          expanded.push_back(prefix + item + suffix);
        }
        replaced = true;
      }
      // This test runs before the pass limit, so expanded is left holding only unmarked values,
      // which were copied during this pass.
      if (!replaced) return;
      if (pass == kMaxExpansionPasses) {
        std::erase_if(expanded, [](const std::u16string& v) { return v.find(kSubstitutionMark) != std::u16string::npos; });
        return;
      }
      // The variants become the next pass's input, so a second marked key in a value is replaced
      // once for each choice made for the first.
      work.swap(expanded);
      expanded.clear();
    }
  });
}

// The substitution is keyed by the normalised phrase, so "Plugins" and "plugins" share one
// substitution and Key keeps the first spelling supplied. AddWords then tells this lexicon through
// the handler Attach installed.
void TLexicon::AddSubstitution(const std::u16string& phrase, const std::vector<std::u16string>& words) {
  Guarded(site::kAddSubstitution, [&] {
    std::u16string normal = NormalizePhrase(phrase);
    TSubstitution* substitution = FindSubstitution(normal);
    if (substitution == nullptr) {
      substitution = &NewSubstitution();
      substitution->Key = phrase;
      substitution->NormalKey = normal;
    }
    substitution->AddWords(words);
  });
}

void TLexicon::SetStopWords(const std::vector<std::u16string>& words) {
  Guarded(site::kSetStopWords, [&] {
    StopWords.Clear();
    for (const auto& entry : words) {
      // Each entry is normalised against the stop words gathered so far.
      std::u16string normal = NormalizePhrase(entry);
      // Empty results, multi-word phrases and repeats are skipped, so the Error duplicates rule
      // cannot raise here. {"And", "and", "or else"} keeps only "and": the second entry normalises
      // to empty because "and" is already a stop word.
      if (!normal.empty() && normal.find(kSpace) == std::u16string::npos && !StopWords.Contains(normal)) {
        StopWords.Add(normal);
      }
    }
    // Renormalize does not call Changed, so items tell no one; the single Changed call below
    // reports the whole change.
    RenormalizeAll();
    Changed();
  });
}

void TLexicon::RenormalizeAll() {
  for (auto& substitution : Substitutions) substitution->Renormalize();
  for (auto& goalList : GoalLists) goalList->Renormalize();
}

// Clear tells OnChange nothing.
void TLexicon::Clear() {
  Delimiters.clear();
  StopWords.Clear();
  Substitutions.clear();
  GoalLists.clear();
}

// Each copied item's Assign calls Changed, so copying n items tells this lexicon's OnChange up to
// n times while UpdateCount is zero.
void TLexicon::Assign(const TLexicon& source) {
  Clear();
  Delimiters = source.Delimiters;
  JoinChar = source.JoinChar;
  StopWords = source.StopWords;
  for (const auto& item : source.Substitutions) NewSubstitution().Assign(*item);
  for (const auto& item : source.GoalLists) NewGoalList().Assign(*item);
}

// Both callbacks capture this, which is why Assign rebuilds items through the target instead of
// copying the source's callbacks.
void TLexicon::Attach(TBaseList& item) {
  item.Normalizer = [this](const std::u16string& text, std::u16string& joined, std::u16string& spaced) {
    NormalizeEntry(text, joined, spaced);
  };
  item.OnChange = [this](TBaseList&) { Changed(); };
}

TSubstitution& TLexicon::NewSubstitution() {
  Substitutions.push_back(std::make_unique<TSubstitution>());
  Attach(*Substitutions.back());
  return *Substitutions.back();
}

TGoalList& TLexicon::NewGoalList() {
  GoalLists.push_back(std::make_unique<TGoalList>());
  Attach(*GoalLists.back());
  return *GoalLists.back();
}

void TLexicon::Changed() {
  if (UpdateCount == 0 && OnChange) OnChange(*this);
}

}  // namespace pelmora
