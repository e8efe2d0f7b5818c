#pragma once
// CSS selectors as far as the embedded browser resolves them: type, '*',
// '#id', '.class', attribute tests, ':not()' of those, ':first-child',
// ':last-child', ':only-child', ':checked', ':disabled', and the four
// combinators. A selector using anything else (a state like ':hover', a
// pseudo-element) does not parse: it describes nothing the browser can
// decide without a user or a renderer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engines/native/Element.h"

namespace pelmora::native {

struct TSimpleTest {
  enum Kind { kTag, kId, kClass, kAttribute, kNot, kFirstChild, kLastChild, kOnlyChild, kChecked,
              kDisabled };
  Kind kind = kTag;
  std::u16string name;   // tag (lower case), id, class or attribute name
  char16_t op = 0;       // attribute: 0 present, '=', '~', '|', '^', '$', '*'
  std::u16string value;  // attribute value
  bool ignoreCase = false;
  std::vector<TSimpleTest> negated;  // kNot: a compound that must not match
};

struct TCompound {
  std::vector<TSimpleTest> tests;
  char16_t combinator = 0;  // how it relates to the compound before it: ' ', '>', '+', '~'
};

struct TSelector {
  std::vector<TCompound> compounds;  // left to right
  std::uint32_t specificity = 0;     // ids << 16 | classes << 8 | types
};

// What besides the tree decides whether a selector matches: the attributes
// it tests (lower case; ids, classes and disabled states are attributes
// too) and whether it tests checked states.
struct TSelectorInputs {
  std::vector<std::u16string> attributes;
  bool checked = false;
};

// The selectors of a comma-separated list that parse; others are left out.
std::vector<TSelector> ParseSelectorList(std::u16string_view text);
bool Matches(const TSelector& selector, const TElement& element);
// Adds what the selector's matching reads to inputs.
void AddSelectorInputs(const TSelector& selector, TSelectorInputs& inputs);

}  // namespace pelmora::native
