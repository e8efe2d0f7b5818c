/*
 * Serializes fields, cards and card sets in the manager's byte layout and computes how many bytes
 * each layout takes. Lists are written through SaveItems and read through LoadItems, which passes
 * ReadCountedList the item type's smallest saved size and a loader for each item. Each SavedSize
 * mirrors its SaveToStream term by term, so a set can size the stream before it writes.
 */
#include "common/TransitRecords.h"

#include <initializer_list>

#include "common/CountedItems.h"

namespace pelmora {

namespace {

// An item that arrives only in part is kept as it was read.
template <class Item>
bool LoadItems(TMemoryStream& stream, std::vector<Item>& items) {
  return ReadCountedList(stream, items, Item::kSmallestSaved,
                         [&](Item& item) { return item.LoadFromStream(stream); });
}

template <class Item>
void SaveItems(TMemoryStream& stream, const std::vector<Item>& items) {
  WriteInt32(stream, static_cast<std::int32_t>(items.size()));
  for (const auto& item : items) item.SaveToStream(stream);
}

template <class Item>
std::size_t ItemsSavedSize(const std::vector<Item>& items) {
  // The 4 bytes are the Int32 count, present even for an empty list.
  std::size_t size = 4;
  for (const auto& item : items) size += item.SavedSize();
  return size;
}

std::size_t WideStringsSavedSize(std::initializer_list<const std::u16string*> texts) {
  std::size_t size = 0;
  // Each wide string costs a 4-byte count plus 2 bytes per code unit, so u"abc" takes 10.
  for (const auto* text : texts) size += 4 + 2 * text->size();
  return size;
}

}  // namespace

void TTransitField::SaveToStream(TMemoryStream& stream) const {
  WriteInt32(stream, Position);
  for (const auto* text : {&Name, &Tag, &FieldType, &ProfileField, &Value}) WriteWideString(stream, *text);
  WriteInt32(stream, ValueKind);
  WriteWideString(stream, Alternatives);
}

std::size_t TTransitField::SavedSize() const {
  // Must change together with SaveToStream: 4 for Position, five strings, 4 for ValueKind, then
  // Alternatives.
  return 4 + WideStringsSavedSize({&Name, &Tag, &FieldType, &ProfileField, &Value}) + 4 +
         WideStringsSavedSize({&Alternatives});
}

bool TTransitField::LoadFromStream(TMemoryStream& stream) {
  if (!ReadInt32(stream, Position)) return false;
  for (auto* text : {&Name, &Tag, &FieldType, &ProfileField, &Value}) {
    if (!ReadWideString(stream, *text)) return false;
  }
  return ReadInt32(stream, ValueKind) && ReadWideString(stream, Alternatives);
}

void TTransitFormCard::SaveToStream(TMemoryStream& stream) const {
  for (const auto* text : {&Url, &Method, &Charset, &Html}) WriteWideString(stream, *text);
  WriteBool8(stream, Active);
  WriteInt32(stream, ClickedField);
  WriteGuid(stream, SysId);
  SaveItems(stream, Fields);
}

std::size_t TTransitFormCard::SavedSize() const {
  // Adds 1 byte for Active, 4 for ClickedField and 16 for the GUID after the four strings.
  return WideStringsSavedSize({&Url, &Method, &Charset, &Html}) + 1 + 4 + 16 + ItemsSavedSize(Fields);
}

bool TTransitFormCard::LoadFromStream(TMemoryStream& stream) {
  // Clearing first keeps a failed load from mixing old fields with new ones.
  Fields.clear();
  for (auto* text : {&Url, &Method, &Charset, &Html}) {
    if (!ReadWideString(stream, *text)) return false;
  }
  // The && chain stops at the first value that fails, and the later members keep their previous
  // values.
  return ReadBool8(stream, Active) && ReadInt32(stream, ClickedField) && ReadGuid(stream, SysId) &&
         LoadItems(stream, Fields);
}

void TTransitFormSet::SaveToStream(TMemoryStream& stream) const {
  // The end is measured from the current position, so saving into the middle of a stream grows it
  // only when the set would run past its end.
  std::size_t end = stream.Position() + SavedSize();
  if (stream.Size() < end) stream.SetSize(end);  // every write then lands in place
  SaveItems(stream, Cards);
}

std::size_t TTransitFormSet::SavedSize() const { return ItemsSavedSize(Cards); }

bool TTransitFormSet::LoadFromStream(TMemoryStream& stream) {
  Cards.clear();
  return LoadItems(stream, Cards);
}

}  // namespace pelmora
