#pragma once
// The rules of a document's own style sheets (its STYLE elements) that bear
// on whether an element is shown: display, visibility, opacity and filters,
// size, position and stacking, overflow and clipping, and the colours and
// size of a field's text and background. Other properties are not kept, so a
// large sheet costs little. The cascade is the browser's: importance, then
// the inline style over rules, then specificity, then order.
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engines/native/Selectors.h"

namespace pelmora::native {

struct TStyleDeclaration {
  std::u16string property;  // lower case
  std::u16string value;     // trimmed, "!important" taken off
  bool important = false;
};

// The declarations of a block ("a: b; c: d !important") whose property is
// one the sheet keeps.
std::vector<TStyleDeclaration> ParseKeptDeclarations(std::u16string_view block);

class TStyleSheet {
 public:
  // Adds the rules of a sheet's text. Rules under a media query that the
  // browser's screen (a desktop window, 1280 by 800 pixels) does not meet
  // are left out; so are those for print only.
  void Append(std::u16string_view css);
  // The declared values of the kept properties for the element, the
  // element's own "style" attribute included (no inheritance).
  std::map<std::u16string, std::u16string> Declared(const TElement& element) const;
  bool Empty() const { return rules_.empty(); }
  // What besides the tree decides which of the rules that declare any of
  // the properties (lower case) apply to an element.
  TSelectorInputs InputsOfRulesDeclaring(std::span<const std::u16string_view> properties) const;

 private:
  struct Rule {
    TSelector selector;
    std::vector<TStyleDeclaration> declarations;
  };
  std::vector<Rule> rules_;
};

// Whether a media query list holds for a desktop screen of 1280 by 800.
bool MediaApplies(std::u16string_view query);

}  // namespace pelmora::native
