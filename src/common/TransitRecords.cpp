#include "common/TransitRecords.h"

#include "common/CountedItems.h"

namespace pelmora {

namespace {

// An item that arrives only in part is kept as it was read.
template <class Item>
bool LoadItems(TMemoryStream& stream, std::vector<Item>& items) {
  return ReadCountedItems(stream, [&] { return items.emplace_back().LoadFromStream(stream); });
}

template <class Item>
void SaveItems(TMemoryStream& stream, const std::vector<Item>& items) {
  WriteInt32(stream, static_cast<std::int32_t>(items.size()));
  for (const auto& item : items) item.SaveToStream(stream);
}

}  // namespace

void TTransitField::SaveToStream(TMemoryStream& stream) const {
  WriteInt32(stream, Position);
  for (const auto* text : {&Name, &Tag, &FieldType, &ProfileField, &Value}) WriteWideString(stream, *text);
  WriteInt32(stream, ValueKind);
  WriteWideString(stream, Alternatives);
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

bool TTransitFormCard::LoadFromStream(TMemoryStream& stream) {
  Fields.clear();
  for (auto* text : {&Url, &Method, &Charset, &Html}) {
    if (!ReadWideString(stream, *text)) return false;
  }
  return ReadBool8(stream, Active) && ReadInt32(stream, ClickedField) && ReadGuid(stream, SysId) &&
         LoadItems(stream, Fields);
}

void TTransitFormSet::SaveToStream(TMemoryStream& stream) const { SaveItems(stream, Cards); }

bool TTransitFormSet::LoadFromStream(TMemoryStream& stream) {
  Cards.clear();
  return LoadItems(stream, Cards);
}

}  // namespace pelmora
