/*
 * Items keep their phrases in two sorted lists, both filled through the owning lexicon's
 * Normalizer. Normalize raises when no Normalizer was attached, so an item made outside
 * NewSubstitution or NewGoalList raises on Add and Renormalize.
 */
#include "common/LexiconItems.h"

#include "common/ErrorReport.h"
#include "common/TransitSiteCodes.h"
#include "platform/com/Exception.h"

namespace pelmora {

namespace {
void Normalize(const TBaseList::NormalizerFunc& normalizer, const std::u16string& text, std::u16string& joined,
               std::u16string& spaced) {
  if (!normalizer) throw com::Exception("lexicon item has no normalizer");
  normalizer(text, joined, spaced);
}
}  // namespace

void TBaseList::Add(const std::u16string& word) {
  // Items holds joined forms, so this test skips only a word already supplied in joined form. Of
  // two spellings with the same spaced form, only the first is kept.
  if (Items.Contains(word)) return;
  std::u16string joined;
  std::u16string spaced;
  Normalize(Normalizer, word, joined, spaced);
  if (NormalItems.Contains(spaced)) return;
  Items.Add(joined);
  NormalItems.Add(spaced);
}

void TBaseList::AddWords(const std::vector<std::u16string>& words) {
  for (const auto& word : words) Add(word);
  Changed();
}

void TBaseList::Renormalize() {
  Guarded(site::kRenormalizeItem, [&] {
    std::u16string joined;
    std::u16string spaced;
    Normalize(Normalizer, Key, joined, spaced);
    NormalKey = spaced;
    Key = joined;
    NormalItems.Clear();
    // Sorting is off while entries are rewritten in place, because a rewritten joined form could
    // break the sorted order.
    Items.SetSorted(false);
    std::size_t i = 0;
    while (i < Items.Count()) {
      Normalize(Normalizer, Items[i], joined, spaced);
      Items.Put(i, joined);
      // i advances only when the entry is kept, because Delete moves the next entry into position
      // i.
      if (NormalItems.Contains(spaced)) {
        Items.Delete(i);
      } else {
        NormalItems.Add(spaced);
        ++i;
      }
    }
    Items.SetSorted(true);
  });
}

// The Normalizer and OnChange are not copied; the target keeps its own.
void TBaseList::Assign(const TBaseList& source) {
  Key = source.Key;
  NormalKey = source.NormalKey;
  Items = source.Items;
  NormalItems = source.NormalItems;
  Changed();
}

void TBaseList::Changed() {
  if (OnChange) OnChange(*this);
}

}  // namespace pelmora
