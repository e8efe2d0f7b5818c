// The lexicon's byte layouts. The layout version is not in the stream: the
// caller says which one to expect.
#include <cstdint>

#include "common/Lexicon.h"
#include "common/CountedItems.h"

namespace pelmora {

namespace {

constexpr int kFirstGoalListVersion = 10;
constexpr int kFirstNormalFormVersion = 12;

// Reads a count and that many strings, handing each to add; stops at the
// first string that does not arrive whole.
template <class Add>
bool ReadStrings(TMemoryStream& stream, Add&& add) {
  return ReadCountedItems(stream, [&] {
    std::u16string text;
    if (!ReadWideString(stream, text)) return false;
    add(text);
    return true;
  });
}

// A list read as stored: filled unsorted, sorted once at the end.
bool ReadStoredList(TMemoryStream& stream, TWideStringList& list) {
  list.Clear();
  list.SetSorted(false);
  bool whole = ReadStrings(stream, [&](const std::u16string& text) { list.Add(text); });
  list.SetSorted(true);
  return whole;
}

void WriteList(TMemoryStream& stream, const TWideStringList& list) {
  WriteInt32(stream, static_cast<std::int32_t>(list.Count()));
  for (const auto& text : list) WriteWideString(stream, text);
}

// Key, item count, items; the forms are then worked out anew.
bool ReadOlderItem(TMemoryStream& stream, TBaseList& item) {
  bool whole = ReadWideString(stream, item.Key) &&
               ReadStrings(stream, [&](const std::u16string& text) { item.Items.Add(text); });
  item.Renormalize();
  return whole;
}

// Key, NormalKey, Items, NormalItems, taken as they are stored.
bool ReadNewerItem(TMemoryStream& stream, TBaseList& item) {
  return ReadWideString(stream, item.Key) && ReadWideString(stream, item.NormalKey) &&
         ReadStoredList(stream, item.Items) && ReadStoredList(stream, item.NormalItems);
}

void WriteNewerItem(TMemoryStream& stream, const TBaseList& item) {
  WriteWideString(stream, item.Key);
  WriteWideString(stream, item.NormalKey);
  WriteList(stream, item.Items);
  WriteList(stream, item.NormalItems);
}

template <class Make>
bool ReadItems(TMemoryStream& stream, bool newer, Make&& make) {
  return ReadCountedItems(stream, [&] {
    TBaseList& item = make();
    return newer ? ReadNewerItem(stream, item) : ReadOlderItem(stream, item);
  });
}

template <class Item>
void WriteItems(TMemoryStream& stream, const std::vector<std::unique_ptr<Item>>& items) {
  WriteInt32(stream, static_cast<std::int32_t>(items.size()));
  for (const auto& item : items) WriteNewerItem(stream, *item);
}

}  // namespace

bool TLexicon::LoadFromStream(TMemoryStream& stream, int version) {
  Clear();
  JoinChar = u'-';
  bool newer = version >= kFirstNormalFormVersion;
  if (!ReadWideString(stream, Delimiters)) return false;
  if (newer && !ReadWideChar(stream, JoinChar)) return false;
  // Stop words are taken as they are; one given twice raises.
  if (!ReadStrings(stream, [&](const std::u16string& text) { StopWords.Add(text); })) return false;
  if (!ReadItems(stream, newer, [&]() -> TBaseList& { return NewSubstitution(); })) return false;
  if (version < kFirstGoalListVersion) return true;
  return ReadItems(stream, newer, [&]() -> TBaseList& { return NewGoalList(); });
}

void TLexicon::SaveToStream(TMemoryStream& stream) const {
  WriteWideString(stream, Delimiters);
  WriteWideChar(stream, JoinChar);
  WriteList(stream, StopWords);
  WriteItems(stream, Substitutions);
  WriteItems(stream, GoalLists);
}

}  // namespace pelmora
