#pragma once
// Form sets as they travel to and from the manager: the set's stream in a
// byte array variant.
#include "common/TransitRecords.h"
#include "platform/com/Variant.h"

namespace pelmora {

com::Variant FormSetToVariant(const TTransitFormSet& set);
// Reads what arrives whole; an empty variant gives an empty set.
void FormSetFromVariant(const com::Variant& data, TTransitFormSet& set);
// Whether a name stream (a count, then pairs of names) holds no pair.
bool NameStreamIsEmpty(const com::Variant& names);

}  // namespace pelmora
