#pragma once
// The records in which a web form travels between the browser side and the
// manager: a field, a card (one form or one clicked element) and a set of
// cards. They are plain values: copies are deep, a set owns its cards and a
// card its fields. Save and load use the manager's exact byte layouts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/MemoryStream.h"
#include "platform/com/Guid.h"

namespace pelmora {

// How a value is matched when it fills a field.
inline constexpr std::int32_t vkPlain = -1;
inline constexpr std::int32_t vkKeywords = 4;
inline constexpr std::int32_t vkSynonyms = 5;

struct TTransitField {
  std::int32_t Position = -1;  // among the form's non-hidden fields; -1 for a hidden input
  std::u16string Name;
  std::u16string Tag;        // "input", "select" or "textarea"
  std::u16string FieldType;  // lower-case type; empty for a textarea
  std::u16string ProfileField;
  std::u16string Value;  // "true"/"false" for check boxes and radio buttons; comma text for a select
  std::int32_t ValueKind = vkPlain;
  std::u16string Alternatives;  // comma text

  // Position, five strings, ValueKind, Alternatives: 32 bytes with defaults.
  static constexpr std::size_t kSmallestSaved = 32;
  void SaveToStream(TMemoryStream& stream) const;
  // The number of bytes SaveToStream writes.
  std::size_t SavedSize() const;
  // Values that cannot be read keep what they had; never reads past the end.
  // Answers whether every value arrived whole.
  bool LoadFromStream(TMemoryStream& stream);

  friend bool operator==(const TTransitField&, const TTransitField&) = default;
};

struct TTransitFormCard {
  std::u16string Url;     // the form's normalised action URL
  std::u16string Method;  // "get", "post", or "click" for a clicked element
  std::u16string Charset;
  std::u16string Html;
  bool Active = false;
  std::int32_t ClickedField = -1;  // index in Fields of the submitting field
  com::Guid SysId;
  std::vector<TTransitField> Fields;

  // Four strings, Active, ClickedField, SysId, field count, the fields:
  // 41 bytes for a default card without fields.
  static constexpr std::size_t kSmallestSaved = 41;
  void SaveToStream(TMemoryStream& stream) const;
  std::size_t SavedSize() const;
  // Empties Fields first. A field count that cannot be read counts as 0, and
  // no field is made once the stream has run out. Answers whether the whole
  // card arrived.
  bool LoadFromStream(TMemoryStream& stream);

  friend bool operator==(const TTransitFormCard&, const TTransitFormCard&) = default;
};

struct TTransitFormSet {
  std::vector<TTransitFormCard> Cards;

  // Card count, then the cards; an empty set is 00 00 00 00. The stream is
  // made long enough for all of it before the first byte is written.
  void SaveToStream(TMemoryStream& stream) const;
  std::size_t SavedSize() const;
  // Empties the set first; as the card loader otherwise.
  bool LoadFromStream(TMemoryStream& stream);

  friend bool operator==(const TTransitFormSet&, const TTransitFormSet&) = default;
};

}  // namespace pelmora
