#pragma once
// The steps of a navigation record and their stream, shared by the recorder
// that makes them and the manager that shows and edits them.
#include <string>
#include <vector>

#include "common/MemoryStream.h"

namespace pelmora {

struct TRecordStep {
  std::u16string Url;    // the page key at the moment of the click
  std::u16string Tag;    // "a", "button" or "input"
  std::u16string Type;   // empty for a link
  std::u16string Name;   // a link's inner text, a button's or input's name
  std::u16string Value;  // a link's address, a button's or input's value

  friend bool operator==(const TRecordStep&, const TRecordStep&) = default;
};

// Step count, then per step Tag, Type, Name, Value, Url as wide strings.
void WriteRecordSteps(TMemoryStream& stream, const std::vector<TRecordStep>& steps);
// Reads steps as stored (none is dropped); stops at the first value that
// does not arrive whole and answers false then. A count below 1 reads nothing.
bool ReadRecordSteps(TMemoryStream& stream, std::vector<TRecordStep>& steps);

}  // namespace pelmora
