/*
 * Records, on one counter, when each attribute name and each inline style property last changed,
 * keeping one time per lower-case name. A change to the style attribute compares the kept
 * declarations before and after, property by property, and marks only properties whose values or
 * importance differ. Queries treat any tree change after the given time as a change of every name.
 */
#include "engines/native/ChangeClock.h"

#include "engines/native/StyleSheet.h"
#include "engines/native/Text.h"

namespace pelmora::native {

namespace {

std::vector<TStyleDeclaration> KeptDeclarations(const std::u16string* style) {
  return style ? ParseKeptDeclarations(*style) : std::vector<TStyleDeclaration>{};
}

// The declarations of one property, in order.
std::vector<std::pair<std::u16string, bool>> Of(const std::vector<TStyleDeclaration>& declarations,
                                                const std::u16string& property) {
  std::vector<std::pair<std::u16string, bool>> out;
  for (const auto& declaration : declarations)
    if (declaration.property == property) out.emplace_back(declaration.value, declaration.important);
  return out;
}

}  // namespace

void TChangeClock::AttributeChanged(std::u16string_view name, const std::u16string* before,
                                    const std::u16string* after) {
  shape_ = ++now_;
  if (EqualsIgnoringAsciiCase(name, u"style")) {
    auto was = KeptDeclarations(before), is = KeptDeclarations(after);
    // Walking both lists catches added, removed and changed properties: "color:red" becoming
    // "color:blue" marks color, while an unchanged "width:1px" is left unmarked.
    for (const auto* declarations : {&was, &is})
      for (const auto& declaration : *declarations)
        if (Of(was, declaration.property) != Of(is, declaration.property))
          Mark(inlineStyles_, declaration.property);
  }
  Mark(attributes_, name);
}

void TChangeClock::Mark(Marks& marks, std::u16string_view key) {
  for (auto& [marked, time] : marks)
    if (EqualsIgnoringAsciiCase(marked, key)) {
      time = now_;
      return;
    }
  // A new name is stored lower-cased, so later lookups in any letter case find it.
  marks.emplace_back(AsciiLower(key), now_);
}

bool TChangeClock::MarkedSince(const Marks& marks, std::uint64_t time, std::u16string_view key) const {
  if (tree_ > time) return true;
  for (const auto& [marked, at] : marks)
    if (EqualsIgnoringAsciiCase(marked, key)) return at > time;
  return false;
}

bool TChangeClock::AttributeChangedSince(std::uint64_t time, std::u16string_view name) const {
  return MarkedSince(attributes_, time, name);
}

bool TChangeClock::InlineStyleChangedSince(std::uint64_t time, std::u16string_view property) const {
  return MarkedSince(inlineStyles_, time, property);
}

}  // namespace pelmora::native
