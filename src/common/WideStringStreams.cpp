/*
 * Writes and reads three wire layouts on a TMemoryStream: a string list and a pair list, each as
 * an int32 count followed by the items, and a mail card as exactly three strings with no count.
 * The list readers clear their target and let ReadCountedItems drive one callback per item,
 * appending each item before reading into it. So an item whose read fails stays in the vector, and
 * a caller must check the bool before trusting the contents.
 */
#include "common/WideStringStreams.h"

#include "common/CountedItems.h"

namespace pelmora {

void WriteWideStrings(TMemoryStream& stream, const std::vector<std::u16string>& strings) {
  WriteInt32(stream, static_cast<std::int32_t>(strings.size()));
  for (const auto& text : strings) WriteWideString(stream, text);
}

bool ReadWideStrings(TMemoryStream& stream, std::vector<std::u16string>& strings) {
  strings.clear();
  // emplace_back adds the empty string first and ReadWideString then fills it in place.
  return ReadCountedItems(stream, [&] { return ReadWideString(stream, strings.emplace_back()); });
}

void WriteNamePairs(TMemoryStream& stream, const std::vector<TNamePair>& pairs) {
  WriteInt32(stream, static_cast<std::int32_t>(pairs.size()));
  for (const auto& [first, second] : pairs) {
    WriteWideString(stream, first);
    WriteWideString(stream, second);
  }
}

bool ReadNamePairs(TMemoryStream& stream, std::vector<TNamePair>& pairs) {
  pairs.clear();
  return ReadCountedItems(stream, [&] {
    TNamePair& pair = pairs.emplace_back();
    // The second string is read only when the first succeeded.
    return ReadWideString(stream, pair.first) && ReadWideString(stream, pair.second);
  });
}

void WriteMailCard(TMemoryStream& stream, const TMailCard& mail) {
  // The field order Address, Subject, Body is the layout, and ReadMailCard must use the same
  // order.
  for (const auto* text : {&mail.Address, &mail.Subject, &mail.Body}) WriteWideString(stream, *text);
}

bool ReadMailCard(TMemoryStream& stream, TMailCard& mail) {
  for (auto* text : {&mail.Address, &mail.Subject, &mail.Body}) {
    // Stops at the first failed field; fields read before it keep their new values.
    if (!ReadWideString(stream, *text)) return false;
  }
  return true;
}

}  // namespace pelmora
