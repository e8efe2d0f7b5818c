/*
 * Finds every noscript element in a first parse and, in a copy of the markup, renames its start
 * and end tags to noframes at the same offsets, so a second parse of Markup() reads what it holds
 * as text. The constructor needs the markup the parser read into `root`, because each element's
 * offset is the distance from its tag pointer to the start of that markup. WasNoscript then turns
 * noframes elements of the second parse back into noscript by looking up the offset of their start
 * tag.
 */
#include "engines/native/NoscriptText.h"

#include <algorithm>

namespace pelmora::native {

namespace {

constexpr std::string_view kNoscript = "noscript";
constexpr std::string_view kStandIn = "noframes";
// Because the lengths match, each offset in `renamed_` points at the same tag in the original and
// the rewritten markup, and WasNoscript relies on that.
static_assert(kNoscript.size() == kStandIn.size(), "offsets into the markup must hold");

bool IsTagEnd(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '/' || c == '>';
}

// The first "</name" closing a text element at or after `from`, or npos.
std::size_t FindEndTag(std::string_view markup, std::string_view name, std::size_t from) {
  // Each "</" is tried in turn. A candidate counts only if the name is followed by a space, '/' or
  // '>', so "</noscripts" does not count.
  for (std::size_t at = markup.find("</", from); at != std::string_view::npos;
       at = markup.find("</", at + 2)) {
    std::size_t after = at + 2 + name.size();
    // The name plus one following character must fit; a "</noscript" that runs to the very end of
    // the markup is not taken as an end tag.
    if (after >= markup.size()) return std::string_view::npos;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = (markup[at + 2 + i] | 0x20) == name[i];
    if (same && IsTagEnd(markup[after])) return at;
  }
  return std::string_view::npos;
}

// The start tags of the noscript elements of the parse, in source order.
std::vector<const GumboElement*> NoscriptElements(const GumboNode* root) {
  std::vector<const GumboElement*> found;
  std::vector<const GumboNode*> stack;
  if (root) stack.push_back(root);
  while (!stack.empty()) {
    const GumboNode* node = stack.back();
    stack.pop_back();
    // Elements and templates are walked, since only they have children here.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
    const GumboElement& element = node->v.element;
    // A null original_tag means the parser made the element with no tag in the source, so it has
    // no offset to rename.
    if (element.tag == GUMBO_TAG_NOSCRIPT && element.original_tag.data) found.push_back(&element);
    for (unsigned i = 0; i < element.children.length; ++i)
      stack.push_back(static_cast<const GumboNode*>(element.children.data[i]));
  }
  // The stack walk does not yield source order; all tag pointers point into the same markup
  // buffer, so sorting by address puts them in source order, and `renamed_` comes out ascending.
  std::sort(found.begin(), found.end(), [](const GumboElement* a, const GumboElement* b) {
    return a->original_tag.data < b->original_tag.data;
  });
  return found;
}

}  // namespace

TNoscriptText::TNoscriptText(std::string_view markup, const GumboNode* root) : original_(markup) {
  std::size_t textEnd = 0;  // where the text of the last renamed element ends
  for (const GumboElement* element : NoscriptElements(root)) {
    auto start = static_cast<std::size_t>(element->original_tag.data - markup.data());
    // Skips a noscript nested in text already renamed, since the second parse will read it as
    // text, and a tag too short to hold the name.
    if (start < textEnd || start + 1 + kNoscript.size() > markup.size()) continue;
    std::size_t textStart = start + element->original_tag.length;
    std::size_t end = FindEndTag(markup, kNoscript, textStart);
    std::string_view text = markup.substr(
        textStart, end == std::string_view::npos ? std::string_view::npos : end - textStart);
    // Text that would close the stand-in early is left to the parser's reading.
    if (FindEndTag(text, kStandIn, 0) != std::string_view::npos) continue;
    // The markup is copied only when the first element is renamed, so Changed() stays false and no
    // copy is made when nothing is renamed.
    if (markup_.empty()) markup_ = markup;
    // start + 1 skips '<' and end + 2 skips "</", so only the names change.
    markup_.replace(start + 1, kStandIn.size(), kStandIn);
    if (end != std::string_view::npos) markup_.replace(end + 2, kStandIn.size(), kStandIn);
    renamed_.push_back(start);
    // With no end tag the text runs to the end of the markup, so every later noscript is skipped.
    textEnd = end == std::string_view::npos ? markup.size() : end;
  }
}

bool TNoscriptText::WasNoscript(const GumboElement& element) const {
  if (element.tag != GUMBO_TAG_NOFRAMES || !Changed()) return false;
  const char* tag = element.original_tag.data;
  if (!tag || tag < markup_.data() || tag >= markup_.data() + markup_.size()) return false;
  auto start = static_cast<std::size_t>(tag - markup_.data());
  // binary_search is valid because offsets were pushed in ascending source order.
  return std::binary_search(renamed_.begin(), renamed_.end(), start);
}

}  // namespace pelmora::native
