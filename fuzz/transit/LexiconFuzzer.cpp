// The first byte picks the layout: below 10, 10 and 11, or 12.
#include <exception>

#include "FuzzSupport.h"
#include "common/Lexicon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmora;
  if (size == 0) return 0;
  static constexpr int kVersions[] = {9, 11, 12};
  int version = kVersions[data[0] % 3];
  TMemoryStream input = fuzz::StreamOf(data + 1, size - 1);
  TLexicon lexicon;
  try {
    lexicon.LoadFromStream(input, version);
  } catch (const std::exception&) {
    return 0;  // a duplicate stop word: refused as it should be
  }
  // The version-12 form of what was read reads back to the same bytes.
  TMemoryStream saved;
  lexicon.SaveToStream(saved);
  saved.SetPosition(0);
  TLexicon reloaded;
  fuzz::Check(reloaded.LoadFromStream(saved, 12));
  TMemoryStream again;
  reloaded.SaveToStream(again);
  fuzz::Check(again.Bytes() == saved.Bytes());

  // Every key marked twice: the expansion ends, and within its bounds.
  std::u16string value;
  for (const auto& item : lexicon.Substitutions) value += kSubstitutionMark + item->NormalKey + kSubstitutionMark + u' ';
  std::vector<std::u16string> expanded;
  lexicon.ExpandSubstitutions({value, value}, expanded);
  fuzz::Check(expanded.size() <= kMaxExpansionVariants);
  lexicon.NormalizePhrase(lexicon.Delimiters);
  return 0;
}
