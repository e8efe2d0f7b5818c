/*
 * Reads style sheet text into rules that keep only the declarations of the kept properties, and
 * resolves the cascade for one element. Append strips comments and walks the top-level blocks. It
 * recurses into @media blocks whose query holds for a 1280 by 800 screen and into every @supports
 * block, and drops other at-rules. Each selector of a list gets its own copy of the block's
 * declarations. Declared ranks the matching declarations together with the inline style, and
 * InputsOfRulesDeclaring reports what matching the chosen rules depends on.
 */
#include "engines/native/StyleSheet.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "engines/native/CssLength.h"
#include "engines/native/Text.h"

namespace pelmora::native {

namespace {

constexpr std::array<std::u16string_view, 28> kKept = {
    u"display",   u"visibility", u"opacity",    u"position",   u"left",
    u"top",       u"right",      u"bottom",     u"width",      u"height",
    u"max-width", u"max-height", u"overflow",   u"overflow-x", u"overflow-y",
    u"clip",      u"clip-path",  u"transform",  u"margin-left", u"margin-top",
    u"filter",    u"color",      u"-webkit-text-fill-color",   u"font-size",
    u"background", u"background-color",         u"background-image", u"z-index"};

bool Kept(std::u16string_view property) {
  return std::find(kKept.begin(), kKept.end(), property) != kKept.end();
}

std::u16string WithoutComments(std::u16string_view css) {
  std::u16string out;
  out.reserve(css.size());
  for (std::size_t i = 0; i < css.size(); ++i) {
    if (css[i] == u'/' && i + 1 < css.size() && css[i + 1] == u'*') {
      auto end = css.find(u"*/", i + 2);
      if (end == std::u16string_view::npos) break;
      i = end + 1;
      out += u' ';
      continue;
    }
    out += css[i];
  }
  return out;
}

// The index just after the block that opens at `open` ('{'), strings and
// nested blocks stepped over; the text's end when it is not closed.
std::size_t BlockEnd(std::u16string_view css, std::size_t open) {
  // Depth counts the opening brace itself, so it is 1 after the first step and the matching '}'
  // brings it back to 0. A quote jumps to the next identical quote, with no escapes, so braces
  // inside strings are not counted.
  int depth = 0;
  for (std::size_t i = open; i < css.size(); ++i) {
    char16_t c = css[i];
    if (c == u'"' || c == u'\'') {
      auto close = css.find(c, i + 1);
      if (close == std::u16string_view::npos) return css.size();
      i = close;
    } else if (c == u'{') {
      ++depth;
    } else if (c == u'}' && --depth == 0) {
      return i + 1;
    }
  }
  return css.size();
}

// A feature counts as holding when it has no colon, when its value is not a length, or when its
// name is not one of the four tested here. Example: "max-width: 600px" gives 1280 <= 600, which is
// false, so its rules are left out.
bool FeatureHolds(std::u16string_view feature) {
  auto colon = feature.find(u':');
  if (colon == std::u16string_view::npos) return true;
  auto name = TrimHtmlSpace(feature.substr(0, colon));
  auto length = CssLengthPixels(TrimHtmlSpace(feature.substr(colon + 1)), 0);
  if (!length) return true;
  constexpr double kWidth = 1280, kHeight = 800;
  if (name == u"min-width") return kWidth >= *length;
  if (name == u"max-width") return kWidth <= *length;
  if (name == u"min-height") return kHeight >= *length;
  if (name == u"max-height") return kHeight <= *length;
  return true;
}

// Every parenthesised feature must hold. Every bare word other than "and", "screen" or "all" makes
// the query fail. A leading "not" inverts the result and "only" is ignored. Example: "not print"
// gives holds = false, so the query returns true.
bool QueryHolds(std::u16string_view query) {
  std::u16string text = AsciiLower(TrimHtmlSpace(query));
  bool negated = false;
  if (text.starts_with(u"not ")) {
    negated = true;
    text = text.substr(4);
  } else if (text.starts_with(u"only ")) {
    text = text.substr(5);
  }
  bool holds = true;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsHtmlSpace(text[at])) ++at;
    if (at >= text.size()) break;
    if (text[at] == u'(') {
      auto close = text.find(u')', at);
      if (close == std::u16string::npos) close = text.size();
      holds = holds && FeatureHolds(std::u16string_view(text).substr(at + 1, close - at - 1));
      at = close + 1;
      continue;
    }
    auto end = at;
    while (end < text.size() && !IsHtmlSpace(text[end]) && text[end] != u'(') ++end;
    auto word = std::u16string_view(text).substr(at, end - at);
    if (word != u"and" && word != u"screen" && word != u"all") holds = false;  // print, speech
    at = end;
  }
  return negated ? !holds : holds;
}

}  // namespace

std::vector<TStyleDeclaration> ParseKeptDeclarations(std::u16string_view block) {
  std::vector<TStyleDeclaration> out;
  std::size_t start = 0;
  // Using <= lets the last piece be read even without a trailing ';'. An empty piece after a final
  // ';' has no colon and is skipped. The split happens at every ';', whatever the ';' sits inside.
  while (start <= block.size()) {
    auto end = block.find(u';', start);
    if (end == std::u16string_view::npos) end = block.size();
    auto piece = block.substr(start, end - start);
    start = end + 1;
    auto colon = piece.find(u':');
    if (colon == std::u16string_view::npos) continue;
    auto property = AsciiLower(TrimHtmlSpace(piece.substr(0, colon)));
    if (!Kept(property)) continue;
    std::u16string value = TrimHtmlSpace(piece.substr(colon + 1));
    bool important = false;
    // The last '!' counts only when the text after it, trimmed and lowered, is "important".
    // Example: "red ! IMPORTANT" gives the value "red" with important set to true.
    if (auto bang = value.rfind(u'!'); bang != std::u16string::npos &&
                                       AsciiLower(TrimHtmlSpace(std::u16string_view(value).substr(
                                           bang + 1))) == u"important") {
      important = true;
      value = TrimHtmlSpace(std::u16string_view(value).substr(0, bang));
    }
    out.push_back({std::move(property), AsciiLower(value), important});
  }
  return out;
}

bool MediaApplies(std::u16string_view query) {
  // A missing or blank media text applies everywhere. Otherwise one comma-separated query that
  // holds is enough: "print, screen and (min-width: 800px)" holds through its second query.
  if (TrimHtmlSpace(query).empty()) return true;
  std::size_t start = 0;
  while (start <= query.size()) {
    auto end = query.find(u',', start);
    if (end == std::u16string_view::npos) end = query.size();
    if (QueryHolds(query.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

void TStyleSheet::Append(std::u16string_view text) {
  std::u16string css = WithoutComments(text);
  std::u16string_view view(css);
  std::size_t at = 0;
  while (at < view.size()) {
    while (at < view.size() && (IsHtmlSpace(view[at]) || view[at] == u';' || view[at] == u'}'))
      ++at;
    if (at >= view.size()) break;
    // An at-rule stops at whichever of ';' or '{' comes first, so "@import url(a.css);" is passed
    // over without taking the next rule's block. An ordinary rule always runs to its '{'.
    auto open = view.find_first_of(view[at] == u'@' ? u"{;" : u"{", at);
    if (open == std::u16string_view::npos) break;
    auto prelude = view.substr(at, open - at);
    if (view[open] == u';') {  // @import, @charset
      at = open + 1;
      continue;
    }
    auto end = BlockEnd(view, open);
    // When the block is unclosed, BlockEnd returns the text's end, and the inner text then runs to
    // that end instead of losing its last character.
    auto close = view[end - 1] == u'}' && end - 1 > open ? end - 1 : end;
    auto inner = view.substr(open + 1, close - open - 1);
    at = end;
    // @supports conditions are not evaluated, so their rules are always kept. Other block
    // at-rules, such as @font-face or @keyframes, add nothing.
    if (prelude[0] == u'@') {
      auto lower = AsciiLower(prelude);
      if (lower.starts_with(u"@media") && MediaApplies(std::u16string_view(lower).substr(6)))
        Append(inner);
      else if (lower.starts_with(u"@supports"))
        Append(inner);
      continue;
    }
    auto declarations = ParseKeptDeclarations(inner);
    if (declarations.empty()) continue;
    for (auto& selector : ParseSelectorList(prelude))
      rules_.push_back({std::move(selector), declarations});
  }
}

std::map<std::u16string, std::u16string> TStyleSheet::Declared(const TElement& element) const {
  // importance, inline, specificity, order
  using Rank = std::tuple<bool, bool, std::uint32_t, std::size_t>;
  std::map<std::u16string, std::pair<Rank, std::u16string>> best;
  // Tuples compare element by element: importance outweighs inline, inline outweighs specificity,
  // and order breaks ties. Because of <=, an equal rank, such as a property repeated in one block,
  // takes the later value. Example: a rule's "color: red !important" ranks (true, false, …) and
  // beats an inline "color: blue" at (false, true, …).
  auto offer = [&](const TStyleDeclaration& declaration, Rank rank) {
    auto found = best.find(declaration.property);
    if (found == best.end() || found->second.first <= rank)
      best[declaration.property] = {rank, declaration.value};
  };
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    if (!Matches(rules_[i].selector, element)) continue;
    for (const auto& declaration : rules_[i].declarations)
      offer(declaration, Rank{declaration.important, false, rules_[i].selector.specificity, i});
  }
  if (const std::u16string* style = element.FindAttribute(u"style"))
    for (const auto& declaration : ParseKeptDeclarations(*style))
      offer(declaration, Rank{declaration.important, true, 0, rules_.size()});
  std::map<std::u16string, std::u16string> out;
  for (auto& [property, ranked] : best) out[property] = ranked.second;
  return out;
}

TSelectorInputs TStyleSheet::InputsOfRulesDeclaring(
    std::span<const std::u16string_view> properties) const {
  TSelectorInputs inputs;
  // The break means each rule adds its selector's inputs at most once, even when it declares
  // several of the properties.
  for (const auto& rule : rules_)
    for (const auto& declaration : rule.declarations)
      if (std::find(properties.begin(), properties.end(), declaration.property) != properties.end()) {
        AddSelectorInputs(rule.selector, inputs);
        break;
      }
  return inputs;
}

}  // namespace pelmora::native
