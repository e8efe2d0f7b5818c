/*
 * Selects the options of a list that match a value. FillSelectElement first clears a multi-select
 * list, then tries to match the normalised value directly against each option's text and value.
 * When that fails, a keyword or synonym kind falls back to matching its alternatives. A plain kind
 * never falls back, and its value may name several options. All three matchers go through
 * SetOptionSelected with the same options list, so indexes line up across texts and keys.
 */
#include <algorithm>

#include "bho/KeywordChoice.h"
#include "bho/SelectFilling.h"
#include "bho/TextNormalization.h"
#include "bho/ValueKinds.h"
#include "common/CommaText.h"
#include "common/ErrorReport.h"
#include "common/FillingSiteCodes.h"
#include "common/LocaleText.h"
#include "platform/com/WideText.h"

namespace pelmora::bho {

namespace {

using Option = com::ComPtr<dom::IHTMLOptionElement>;
using Options = std::vector<Option>;
using Texts = std::vector<std::u16string>;

// The first option whose normalised text or value equals the normalised
// wanted value, or null.
Option FindDirectOption(const Options& options, const std::u16string& wanted) {
  // Each option is checked by its text before its value, so the first option in list order that
  // matches either one wins.
  for (const Option& option : options) {
    if (LocaleEquals(NormalizeText(option->Text()), wanted) ||
        LocaleEquals(NormalizeText(option->Value()), wanted)) {
      return option;
    }
  }
  return {};
}

// Selects an option for each wanted value; true when every non-empty wanted
// value found its option.
bool SelectDirectly(const com::ComPtr<dom::IHTMLSelectElement>& select, const Options& options,
                    const Texts& wanted, bool multiple) {
  bool allFound = true;
  for (const std::u16string& value : wanted) {
    std::u16string normal = NormalizeText(value);
    // A wanted value that normalises to empty is skipped and does not count as missing, so a list
    // of empty values answers true with nothing selected.
    if (normal.empty()) continue;
    if (Option option = FindDirectOption(options, normal)) {
      SetOptionSelected(select, option, true, !multiple);
    } else {
      allFound = false;
    }
  }
  return allFound;
}

std::vector<std::string> ToUtf8All(const Texts& texts) {
  std::vector<std::string> result;
  result.reserve(texts.size());
  for (const auto& text : texts) result.push_back(com::ToUtf8(text));
  return result;
}

bool SelectByKeywords(const com::ComPtr<dom::IHTMLSelectElement>& select, const Options& options,
                      const Texts& alternatives, bool multiple, const TLexicon& lexicon) {
  // The delimiters, keywords and option texts go to UTF-8 for the keyword matchers. Option texts
  // are normalised first, but the alternatives are passed as they are.
  std::string delimiters = com::ToUtf8(lexicon.WordDelimiters());
  std::vector<std::string> keywords = ToUtf8All(alternatives);
  std::vector<std::string> texts;
  texts.reserve(options.size());
  for (const Option& option : options) texts.push_back(com::ToUtf8(NormalizeText(option->Text())));
  if (multiple) {
    bool any = false;
    for (std::size_t i = 0; i < options.size(); ++i) {
      // Each option is first set unselected, then selected again only if its text holds any
      // keyword. The answer is whether at least one was selected.
      SetOptionSelected(select, options[i], false, false);
      if (!HoldsAnyKeyword(texts[i], keywords, delimiters)) continue;
      SetOptionSelected(select, options[i], true, false);
      any = true;
    }
    return any;
  }
  // A negative index means no option scored. Otherwise the index refers to options, since texts
  // was built in the same order.
  int best = BestKeywordOption(texts, keywords, delimiters);
  if (best < 0) return false;
  SetOptionSelected(select, options[static_cast<std::size_t>(best)], true, true);
  return true;
}

bool SelectBySynonyms(const com::ComPtr<dom::IHTMLSelectElement>& select, const Options& options,
                      const Texts& alternatives, bool multiple, const TLexicon& lexicon) {
  Texts keys;
  keys.reserve(options.size());
  for (const Option& option : options) {
    // Every option is set unselected, whether or not the list is multiple, and its lexicon key is
    // built alongside, so keys[i] belongs to options[i].
    SetOptionSelected(select, option, false, false);
    keys.push_back(lexicon.NormalizePhrase(option->Text()));
  }
  Texts variants;
  lexicon.ExpandSubstitutions(alternatives, variants);
  bool any = false;
  for (const std::u16string& variant : variants) {
    // Variants are tried in the order ExpandSubstitutions gives them. Each one matches the first
    // option whose key equals it.
    auto key = std::find_if(keys.begin(), keys.end(),
                            [&](const std::u16string& k) { return LocaleEquals(k, variant); });
    if (key == keys.end()) continue;
    SetOptionSelected(select, options[static_cast<std::size_t>(key - keys.begin())], true,
                      !multiple);
    // A single list stops at its first matched variant; a multiple list goes on and selects every
    // match.
    if (!multiple) return true;
    any = true;
  }
  return any;
}

}  // namespace

bool FillSelectElement(const com::ComPtr<dom::IHTMLSelectElement>& select, std::int32_t kind,
                       const std::u16string& value, const std::vector<std::u16string>& alternatives,
                       const TLexicon& lexicon) {
  return Guarded(site::kFillSelectElement, [&] {
    bool multiple = select->Multiple();
    // A multiple list is cleared first, so selections already made on the page do not stay beside
    // the new ones.
    if (multiple) ClearSelectElement(select);
    Options options = ListOptions(select);
    bool plain = IsValueKind(kind, vkPlain);
    // The direct match runs for a plain kind always, and for other kinds only when they bring a
    // value.
    if (plain || !value.empty()) {
      // A plain value may name several options as comma text; any other
      // kind's value is one option.
      Texts wanted = plain ? ParseCommaText(value) : Texts{value};
      if (SelectDirectly(select, options, wanted, multiple)) return true;
    }
    // A plain kind ends here even after a partial match; the options it already selected are not
    // undone. Other kinds without alternatives end here too.
    if (plain || alternatives.empty()) return false;
    if (IsValueKind(kind, vkKeywords)) {
      return SelectByKeywords(select, options, alternatives, multiple, lexicon);
    }
    if (IsValueKind(kind, vkSynonyms)) {
      return SelectBySynonyms(select, options, alternatives, multiple, lexicon);
    }
    // Kinds that are neither plain, keyword nor synonym have no fallback.
    return false;
  });
}

}  // namespace pelmora::bho
