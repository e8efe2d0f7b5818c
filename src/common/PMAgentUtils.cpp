/*
 * Turns the name data the manager sends into the agent's set and list models. ReadNamePairs writes
 * a variant into a memory stream, rewinds it and hands each decoded pair to a callback.
 * MergeFormCardNames and LoadNameList therefore differ only in what they do with each pair.
 * LoadProfileNames reads a plain array variant instead of a stream.
 */
#include "common/PMAgentUtils.h"

#include <functional>

#include "common/MemoryStream.h"
#include "common/StreamPrimitives.h"

namespace pelmora {

namespace {

using PairHandler = std::function<void(const std::u16string& first, const std::u16string& second)>;

// Reads the count and the pairs; stops at the first value that does not arrive whole.
bool ReadNamePairs(const com::Variant& names, const PairHandler& handle) {
  TMemoryStream stream;
  VariantToStream(names, stream);
  // Rewinds so that reading starts at the count, wherever the write left the position.
  stream.SetPosition(0);
  std::int32_t count = 0;
  if (!ReadInt32(stream, count)) return false;
  // A count of zero or less reads no pairs and still answers true.
  for (std::int32_t i = 0; i < count; ++i) {
    std::u16string first, second;
    if (!ReadWideString(stream, first) || !ReadWideString(stream, second)) return false;
    handle(first, second);
  }
  return true;
}

}  // namespace

bool MergeFormCardNames(TFormCards& sets, const com::Variant& names,
                        const std::u16string& defaultSet, const std::u16string& defaultCard) {
  return ReadNamePairs(names, [&](const std::u16string& setName, const std::u16string& cardName) {
    TFormSet* set = sets.Find(setName);
    if (!set) set = &sets.Add(setName);
    if (!set->Cards.Contains(cardName)) set->Cards.Add(cardName);
    // Checked after every pair of the default set, so the default card gets marked once it has
    // been added, wherever it falls in the stream.
    if (!defaultCard.empty() && set->Name == defaultSet) {
      if (auto index = set->Cards.IndexOf(defaultCard); index >= 0)
        set->Cards.Mark(static_cast<std::size_t>(index));
    }
  });
}

bool LoadNameList(TNameList& list, const com::Variant& names, const std::u16string& defaultName) {
  list.Clear();
  bool whole = ReadNamePairs(
      names, [&](const std::u16string&, const std::u16string& name) { list.Add(name); });
  // Marking runs even when the stream ended early, over the names read so far.
  if (auto index = list.IndexOf(defaultName); !defaultName.empty() && index >= 0)
    list.Mark(static_cast<std::size_t>(index));
  return whole;
}

void LoadProfileNames(TNameList& list, const com::Variant& names, const std::u16string& active) {
  list.Clear();
  if (names.isArray()) {
    for (const auto& name : names.arrayToStrings()) list.Add(name);
  }
  if (auto index = list.IndexOf(active); !active.empty() && index >= 0)
    list.Mark(static_cast<std::size_t>(index));
}

}  // namespace pelmora
