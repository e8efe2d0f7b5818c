#pragma once
// The small list layouts exchanged with the manager: translated captions (a
// count and that many wide strings), name lists (a count and that many pairs
// of wide strings) and mail cards (address, subject and body).
#include <string>
#include <utility>
#include <vector>

#include "common/MemoryStream.h"

namespace pelmora {

using TNamePair = std::pair<std::u16string, std::u16string>;

struct TMailCard {
  std::u16string Address;
  std::u16string Subject;
  std::u16string Body;

  friend bool operator==(const TMailCard&, const TMailCard&) = default;
};

// Readers keep what arrived and answer false when anything was missing.
void WriteWideStrings(TMemoryStream& stream, const std::vector<std::u16string>& strings);
bool ReadWideStrings(TMemoryStream& stream, std::vector<std::u16string>& strings);
void WriteNamePairs(TMemoryStream& stream, const std::vector<TNamePair>& pairs);
bool ReadNamePairs(TMemoryStream& stream, std::vector<TNamePair>& pairs);
void WriteMailCard(TMemoryStream& stream, const TMailCard& mail);
bool ReadMailCard(TMemoryStream& stream, TMailCard& mail);

}  // namespace pelmora
