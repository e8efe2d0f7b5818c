/*
 * Moves form sets through a TMemoryStream, between their own stream format and a byte-array
 * variant.
 */
#include "bho/TransitVariants.h"

#include "common/MemoryStream.h"
#include "common/StreamPrimitives.h"

namespace pelmora {

com::Variant FormSetToVariant(const TTransitFormSet& set) {
  TMemoryStream stream;
  set.SaveToStream(stream);
  com::Variant data;
  StreamToVariant(stream, data);
  return data;
}

void FormSetFromVariant(const com::Variant& data, TTransitFormSet& set) {
  set.Cards.clear();
  // The cards are cleared first, so a variant of any other type leaves an empty set.
  if (data.type() != com::VarType::ByteArray) return;
  TMemoryStream stream;
  VariantToStream(data, stream);
  // The stream has just been written, so it is rewound before reading.
  stream.SetPosition(0);
  set.LoadFromStream(stream);
}

bool NameStreamIsEmpty(const com::Variant& names) {
  if (names.type() != com::VarType::ByteArray) return true;
  TMemoryStream stream;
  VariantToStream(names, stream);
  stream.SetPosition(0);
  std::int32_t count = 0;
  // Also true when the count itself cannot be read.
  return !ReadInt32(stream, count) || count <= 0;
}

}  // namespace pelmora
