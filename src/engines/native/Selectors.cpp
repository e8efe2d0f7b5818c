/*
 * Parses a subset of CSS selectors into compounds of simple tests joined by combinators, sums each
 * selector's specificity, and matches a selector against an element from its last compound back to
 * its first. ParseSelectorList splits the text at commas outside parentheses and drops any part
 * that does not parse, so a list can come out shorter than it was written. AddSelectorInputs
 * collects the attribute names and checked state a selector reads, so callers know which changes
 * can alter a match.
 */
#include "engines/native/Selectors.h"

#include <algorithm>

#include "engines/native/Text.h"

namespace pelmora::native {

namespace {

bool IsNameChar(char16_t c) {
  // The backslash counts as a name character so that Name() can take escapes, and every character
  // from 0x80 up counts too.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'-' || c == u'_' || c >= 0x80 || c == u'\\';
}

TSimpleTest Test(TSimpleTest::Kind kind, std::u16string name = {}) {
  TSimpleTest test;
  test.kind = kind;
  test.name = std::move(name);
  return test;
}

class TSelectorParser {
 public:
  explicit TSelectorParser(std::u16string_view text) : text_(text) {}

  std::optional<TSelector> Selector() {
    TSelector selector;
    SkipSpace();
    // The first compound keeps combinator 0. Each later compound stores the combinator that links
    // it to the compound before it.
    char16_t combinator = 0;
    while (!AtEnd()) {
      auto compound = Compound();
      if (!compound || compound->tests.empty()) return std::nullopt;
      compound->combinator = combinator;
      selector.compounds.push_back(std::move(*compound));
      bool spaced = SkipSpace();
      if (AtEnd()) break;
      char16_t c = text_[at_];
      if (c == u'>' || c == u'+' || c == u'~') {
        combinator = c;
        ++at_;
        SkipSpace();
      } else if (spaced) {
        combinator = u' ';
      } else {
        return std::nullopt;
      }
    }
    // White space alone, or an empty piece, yields no selector.
    if (selector.compounds.empty()) return std::nullopt;
    for (const auto& compound : selector.compounds)
      for (const auto& test : compound.tests) selector.specificity += Specificity(test);
    return selector;
  }

 private:
  // Ids weigh 1 << 16, classes, attributes and pseudo-classes 1 << 8, and tags 1; ":not" adds what
  // it holds. Example: "div#x.y" gives 1 + 65536 + 256 = 65793, and "*" gives 0.
  static std::uint32_t Specificity(const TSimpleTest& test) {
    switch (test.kind) {
      case TSimpleTest::kId:
        return 1u << 16;
      case TSimpleTest::kTag:
        return test.name == u"*" ? 0 : 1;
      case TSimpleTest::kNot: {
        std::uint32_t sum = 0;
        for (const auto& inner : test.negated) sum += Specificity(inner);
        return sum;
      }
      default:
        return 1u << 8;
    }
  }

  bool AtEnd() const { return at_ >= text_.size(); }
  bool SkipSpace() {
    std::size_t start = at_;
    while (!AtEnd() && IsHtmlSpace(text_[at_])) ++at_;
    return at_ != start;
  }
  std::u16string Name() {
    std::u16string name;
    while (!AtEnd() && IsNameChar(text_[at_])) {
      // A backslash makes the next character literal, so "a\.b" gives the name "a.b". A backslash
      // at the very end is kept as it is.
      if (text_[at_] == u'\\' && at_ + 1 < text_.size()) ++at_;
      name += text_[at_++];
    }
    return name;
  }
  std::u16string Quoted() {
    char16_t quote = text_[at_++];
    std::u16string value;
    while (!AtEnd() && text_[at_] != quote) {
      if (text_[at_] == u'\\' && at_ + 1 < text_.size()) ++at_;
      value += text_[at_++];
    }
    // An unterminated quote takes the rest of the text as the value.
    if (!AtEnd()) ++at_;
    return value;
  }

  std::optional<TCompound> Compound() {
    TCompound compound;
    while (!AtEnd()) {
      char16_t c = text_[at_];
      if (c == u'*') {
        ++at_;
        compound.tests.push_back(Test(TSimpleTest::kTag, u"*"));
      } else if (IsNameChar(c) && compound.tests.empty()) {
        compound.tests.push_back(Test(TSimpleTest::kTag, AsciiLower(Name())));
      } else if (c == u'#' || c == u'.') {
        ++at_;
        auto name = Name();
        if (name.empty()) return std::nullopt;
        compound.tests.push_back(Test(c == u'#' ? TSimpleTest::kId : TSimpleTest::kClass, name));
      } else if (c == u'[') {
        auto test = Attribute();
        if (!test) return std::nullopt;
        compound.tests.push_back(std::move(*test));
      } else if (c == u':') {
        auto test = Pseudo();
        if (!test) return std::nullopt;
        compound.tests.push_back(std::move(*test));
      } else {
        // Any other character ends the compound without consuming it, leaving combinators and
        // white space to Selector().
        break;
      }
    }
    return compound;
  }

  std::optional<TSimpleTest> Attribute() {
    ++at_;  // '['
    SkipSpace();
    TSimpleTest test = Test(TSimpleTest::kAttribute, AsciiLower(Name()));
    SkipSpace();
    if (test.name.empty() || AtEnd()) return std::nullopt;
    char16_t c = text_[at_];
    if (c != u']') {
      if (c == u'=') {
        test.op = u'=';
        ++at_;
      } else if (at_ + 1 < text_.size() && text_[at_ + 1] == u'=' &&
                 std::u16string_view(u"~|^$*").find(c) != std::u16string_view::npos) {
        test.op = c;
        at_ += 2;
      } else {
        return std::nullopt;
      }
      SkipSpace();
      if (AtEnd()) return std::nullopt;
      test.value = (text_[at_] == u'"' || text_[at_] == u'\'') ? Quoted() : Name();
      SkipSpace();
      // A trailing 'i' flag sets ignoreCase, which lowercases both the attribute value and the
      // wanted value when matching.
      if (!AtEnd() && (text_[at_] == u'i' || text_[at_] == u'I')) {
        test.ignoreCase = true;
        ++at_;
        SkipSpace();
      }
    }
    if (AtEnd() || text_[at_] != u']') return std::nullopt;
    ++at_;
    return test;
  }

  std::optional<TSimpleTest> Pseudo() {
    ++at_;  // ':'
    // Pseudo-elements such as "::before" make the whole selector fail, since they cannot match an
    // element.
    if (!AtEnd() && text_[at_] == u':') return std::nullopt;  // a pseudo-element
    std::u16string name = AsciiLower(Name());
    if (name == u"first-child") return Test(TSimpleTest::kFirstChild);
    if (name == u"last-child") return Test(TSimpleTest::kLastChild);
    if (name == u"only-child") return Test(TSimpleTest::kOnlyChild);
    if (name == u"checked") return Test(TSimpleTest::kChecked);
    if (name == u"disabled") return Test(TSimpleTest::kDisabled);
    // Any pseudo-class not listed, or ":not" without '(', is rejected. ":not" holds exactly one
    // compound, with no combinators.
    if (name != u"not" || AtEnd() || text_[at_] != u'(') return std::nullopt;
    ++at_;
    SkipSpace();
    auto inner = Compound();
    SkipSpace();
    if (!inner || inner->tests.empty() || AtEnd() || text_[at_] != u')') return std::nullopt;
    ++at_;
    TSimpleTest test = Test(TSimpleTest::kNot);
    test.negated = std::move(inner->tests);
    return test;
  }

  std::u16string_view text_;
  std::size_t at_ = 0;
};

// The list is split at HTML white space, and runs of spaces produce no empty words.
bool HasWord(std::u16string_view list, std::u16string_view word, bool ignoreCase) {
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && IsHtmlSpace(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !IsHtmlSpace(list[end])) ++end;
    auto piece = list.substr(at, end - at);
    if (!piece.empty() &&
        (ignoreCase ? EqualsIgnoringAsciiCase(piece, word) : piece == word))
      return true;
    at = end;
  }
  return false;
}

bool AttributeMatches(const TSimpleTest& test, const TElement& element) {
  const std::u16string* found = element.FindAttribute(test.name);
  if (!found) return false;
  std::u16string value = test.ignoreCase ? AsciiLower(*found) : *found;
  std::u16string wanted = test.ignoreCase ? AsciiLower(test.value) : test.value;
  switch (test.op) {
    // Op 0 is the bare "[name]" test and matches on presence alone.
    case 0:
      return true;
    case u'=':
      return value == wanted;
    case u'~':
      return HasWord(value, wanted, false);
    case u'|':
      return value == wanted || value.starts_with(wanted + u"-");
    case u'^':
      // Following CSS, "^=", "$=" and "*=" with an empty value never match.
      return !wanted.empty() && value.starts_with(wanted);
    case u'$':
      return !wanted.empty() && value.ends_with(wanted);
    case u'*':
      return !wanted.empty() && value.find(wanted) != std::u16string::npos;
  }
  return false;
}

// The element children of the element's parent, in order.
std::vector<const TElement*> Siblings(const TElement& element) {
  std::vector<const TElement*> siblings;
  // An element without a parent counts as its own only sibling, so it passes first-, last- and
  // only-child tests.
  if (!element.Parent()) return {&element};
  for (const auto& child : element.Parent()->Children())
    if (child.element) siblings.push_back(child.element.get());
  return siblings;
}

bool TestMatches(const TSimpleTest& test, const TElement& element);

bool CompoundMatches(const std::vector<TSimpleTest>& tests, const TElement& element) {
  for (const auto& test : tests)
    if (!TestMatches(test, element)) return false;
  return true;
}

bool TestMatches(const TSimpleTest& test, const TElement& element) {
  switch (test.kind) {
    case TSimpleTest::kTag:
      // The parser lowercases tag names; the id test below compares ids exactly as written.
      return test.name == u"*" || element.Tag() == test.name;
    case TSimpleTest::kId: {
      const std::u16string* id = element.FindAttribute(u"id");
      return id && *id == test.name;
    }
    case TSimpleTest::kClass: {
      const std::u16string* classes = element.FindAttribute(u"class");
      return classes && HasWord(*classes, test.name, false);
    }
    case TSimpleTest::kAttribute:
      return AttributeMatches(test, element);
    case TSimpleTest::kNot:
      return !CompoundMatches(test.negated, element);
    case TSimpleTest::kFirstChild:
      return Siblings(element).front() == &element;
    case TSimpleTest::kLastChild:
      return Siblings(element).back() == &element;
    case TSimpleTest::kOnlyChild:
      return Siblings(element).size() == 1;
    case TSimpleTest::kChecked:
      return element.InputChecked() || element.OptionSelected();
    case TSimpleTest::kDisabled:
      return element.IsDisabledControl();
  }
  return false;
}

// Whether compounds[0 .. last] match with compounds[last] on the element.
bool MatchesFrom(const TSelector& selector, std::size_t last, const TElement& element) {
  const TCompound& compound = selector.compounds[last];
  if (!CompoundMatches(compound.tests, element)) return false;
  if (last == 0) return true;
  // The combinator stored on compounds[last] says how compounds[last - 1] must relate to this
  // element.
  switch (compound.combinator) {
    case u'>':
      return element.Parent() && MatchesFrom(selector, last - 1, *element.Parent());
    case u' ':
      // Every ancestor is tried in turn, so "a b" also matches when b lies many levels inside a.
      for (const TElement* up = element.Parent(); up; up = up->Parent())
        if (MatchesFrom(selector, last - 1, *up)) return true;
      return false;
    case u'+':
    case u'~': {
      auto siblings = Siblings(element);
      std::size_t at = 0;
      while (siblings[at] != &element) ++at;
      for (std::size_t i = at; i-- > 0;) {
        if (MatchesFrom(selector, last - 1, *siblings[i])) return true;
        // '+' allows only the nearest earlier element sibling, while '~' goes on to every earlier
        // sibling.
        if (compound.combinator == u'+') return false;
      }
      return false;
    }
  }
  return false;
}

void AddTestInputs(const TSimpleTest& test, TSelectorInputs& inputs) {
  auto add = [&](std::u16string name) {
    // Each attribute name is added once, however many tests read it.
    if (std::find(inputs.attributes.begin(), inputs.attributes.end(), name) == inputs.attributes.end())
      inputs.attributes.push_back(std::move(name));
  };
  switch (test.kind) {
    case TSimpleTest::kId:
      return add(u"id");
    case TSimpleTest::kClass:
      return add(u"class");
    case TSimpleTest::kAttribute:
      return add(test.name);
    case TSimpleTest::kDisabled:
      return add(u"disabled");
    case TSimpleTest::kChecked:
      inputs.checked = true;
      return;
    case TSimpleTest::kNot:
      for (const auto& negated : test.negated) AddTestInputs(negated, inputs);
      return;
    case TSimpleTest::kTag:
    case TSimpleTest::kFirstChild:
    case TSimpleTest::kLastChild:
    case TSimpleTest::kOnlyChild:
      return;
  }
}

}  // namespace

std::vector<TSelector> ParseSelectorList(std::u16string_view text) {
  std::vector<TSelector> selectors;
  std::size_t start = 0;
  int depth = 0;
  // The loop runs one step past the end so that the last piece is parsed too. Commas inside
  // parentheses do not split, and an empty piece such as the one between ",," is dropped.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == u'(') ++depth;
    if (i < text.size() && text[i] == u')') --depth;
    if (i < text.size() && (text[i] != u',' || depth > 0)) continue;
    if (auto selector = TSelectorParser(text.substr(start, i - start)).Selector())
      selectors.push_back(std::move(*selector));
    start = i + 1;
  }
  return selectors;
}

bool Matches(const TSelector& selector, const TElement& element) {
  // Parsed selectors always hold at least one compound, since Selector() rejects an empty one, so
  // size() - 1 cannot wrap here.
  return MatchesFrom(selector, selector.compounds.size() - 1, element);
}

void AddSelectorInputs(const TSelector& selector, TSelectorInputs& inputs) {
  // Tests inside ":not" are included, since AddTestInputs descends into the negated tests.
  for (const auto& compound : selector.compounds)
    for (const auto& test : compound.tests) AddTestInputs(test, inputs);
}

}  // namespace pelmora::native
