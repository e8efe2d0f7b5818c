/*
 * Turns UTF-8 markup into the document's element tree using the Gumbo HTML5 parser. The markup
 * first passes through TControlShield, whose Markup is parsed and whose Widen converts the
 * parser's UTF-8 strings. TScriptedParse parses again when TNoscriptText changes the markup.
 * Builder then walks the Gumbo tree without recursion, copying text and elements, capping depth
 * and linking controls to a form the parser kept open. BuildDocument does this for a whole page
 * under a new html root, and ParseFragmentInto does it for one element's content.
 */
#include "engines/native/TreeBuilder.h"

#include <gumbo.h>

#include <memory>
#include <vector>

#include "engines/native/ControlShield.h"
#include "engines/native/NoscriptText.h"
#include "platform/com/WideText.h"

namespace pelmora::native {

namespace {

struct OutputDeleter {
  void operator()(GumboOutput* output) const {
    // Frees with the same default options used for parsing, so unique_ptr releases each Output
    // when it goes out of scope.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
};
using Output = std::unique_ptr<GumboOutput, OutputDeleter>;

Output Parse(std::string_view utf8) {
  return Output(gumbo_parse_with_options(&kGumboDefaultOptions, utf8.data(), utf8.size()));
}

// The parse of markup as a browser that runs scripts reads it.
struct TScriptedParse {
  explicit TScriptedParse(std::string_view markup)
      : output(Parse(markup)), noscript(markup, output ? output->root : nullptr) {
    if (noscript.Changed()) output = Parse(noscript.Markup());
  }
  // output is declared before noscript because members initialise in declaration order, and
  // noscript's initializer reads output.
  Output output;
  TNoscriptText noscript;
};

std::u16string TagNameOf(const GumboElement& element, const TControlShield& shield,
                         const TNoscriptText& noscript) {
  if (noscript.WasNoscript(element)) return u"noscript";
  if (element.tag != GUMBO_TAG_UNKNOWN) {
    // Known tags are widened once.
    static const std::vector<std::u16string> names = [] {
      std::vector<std::u16string> all;
      for (int tag = 0; tag < GUMBO_TAG_UNKNOWN; ++tag) {
        std::string_view known = gumbo_normalized_tagname(static_cast<GumboTag>(tag));
        all.emplace_back(known.begin(), known.end());
      }
      return all;
    }();
    // GumboTag values run from 0 up to GUMBO_TAG_UNKNOWN, so this lookup gives the normalized name
    // of any known tag.
    return names[element.tag];
  }
  GumboStringPiece name = element.original_tag;
  // Unknown tags keep the parser's original text. This call narrows that text to the bare name,
  // which is then lowered for ASCII letters only.
  gumbo_tag_from_original_text(&name);
  std::u16string tag = shield.Widen(std::string_view(name.data ? name.data : "", name.length));
  for (auto& c : tag)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return tag;
}

bool IsListedControl(std::u16string_view tag) {
  return tag == u"input" || tag == u"select" || tag == u"textarea" || tag == u"button" ||
         tag == u"fieldset" || tag == u"object" || tag == u"output";
}

// Walks the parser's tree in document order and copies it below `target`.
class Builder {
 public:
  // `shield` gave the parser `source` (empty when offsets into it mean nothing).
  Builder(TDocument& document, const TControlShield& shield, const TNoscriptText& noscript,
          std::string_view source)
      : document_(document), shield_(shield), noscript_(noscript), source_(source) {}

  void CopyChildren(const GumboVector& children, TElement& target) {
    struct Frame {
      const GumboVector* children;
      unsigned next;
      TElement* target;
      bool insideForm;
    };
    // An explicit stack of frames replaces recursion. Each frame records which child comes next,
    // where copies go and whether a FORM encloses it in the tree.
    std::vector<Frame> stack{{&children, 0, &target, false}};
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next >= frame.children->length) {
        stack.pop_back();
        continue;
      }
      // next is advanced before the child is handled, so this frame resumes at the following
      // sibling once the child's frame pops.
      auto* node = static_cast<const GumboNode*>(frame.children->data[frame.next++]);
      switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
          frame.target->AppendText(shield_.Widen(node->v.text.text));
          break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
          // These values are copied out of frame first, because push_back below may reallocate the
          // stack and leave the frame reference dangling.
          bool insideForm = frame.insideForm;
          TElement* parent = frame.target;
          TElement* element = AddElement(node->v.element, *parent, insideForm);
          bool form = element->Is(u"form");
          // Only the tree's depth is capped; the heap stack keeps growing. Example: at the limit,
          // an element's children become its siblings.
          if (stack.size() < kMaxTreeDepth) {
            stack.push_back({&node->v.element.children, 0, element, insideForm || form});
          } else {
            // Too deep: the children go to the element's parent instead.
            stack.push_back({&node->v.element.children, 0, parent, insideForm});
          }
          break;
        }
        default:
          break;  // comments and the doctype are not kept
      }
    }
  }

 private:
  TElement* AddElement(const GumboElement& source, TElement& parent, bool insideForm) {
    auto element =
        com::MakeObject<TElement>(document_.Link(), TagNameOf(source, shield_, noscript_));
    element->ReserveParsed(source.attributes.length, source.children.length);
    for (unsigned i = 0; i < source.attributes.length; ++i) {
      auto* attribute = static_cast<const GumboAttribute*>(source.attributes.data[i]);
      element->AddParsedAttribute(shield_.Widen(attribute->name), shield_.Widen(attribute->value));
    }
    NoteFormPointer(source, *element, insideForm);
    // The pointer is taken before the move, because ownership passes to the parent.
    TElement* raw = element.get();
    parent.AppendChild(std::move(element));
    return raw;
  }

  // The parser keeps the last FORM open until its end tag even where the
  // tree does not nest (forms in tables, unclosed forms): a control outside
  // any form that comes before that end tag belongs to it.
  void NoteFormPointer(const GumboElement& source, TElement& element, bool insideForm) {
    // Offsets need the buffer the parser read. Elements the parser implied have no original tag
    // and are skipped.
    if (source_.empty() || !source.original_tag.data) return;
    std::size_t start = static_cast<std::size_t>(source.original_tag.data - source_.data());
    if (element.Is(u"form")) {
      // Each FORM start tag replaces the open form and its end offset, so a later form takes over
      // the controls that follow it.
      openForm_ = &element;
      formEnd_ = FindFormEndTag(start);
      return;
    }
    if (!insideForm && openForm_ && start < formEnd_ && IsListedControl(element.Tag()))
      element.SetParserForm(openForm_);
  }

  // Where the source closes the form that starts at `start` (its first
  // "</form" after it), or the end of the source.
  std::size_t FindFormEndTag(std::size_t start) const {
    for (std::size_t at = source_.find("</", start); at != std::string_view::npos;
         at = source_.find("</", at + 2)) {
      if (at + 6 > source_.size()) break;
      bool form = true;
      // OR-ing with 0x20 lowers ASCII letters, so "</FORM" and "</Form" match too. The four
      // letters are compared only as a prefix of the tag name.
      for (std::size_t i = 0; i < 4; ++i) form = form && (source_[at + 2 + i] | 0x20) == "form"[i];
      if (form) return at;
    }
    return source_.size();
  }

  TDocument& document_;
  const TControlShield& shield_;
  const TNoscriptText& noscript_;
  std::string_view source_;
  TElement* openForm_ = nullptr;
  std::size_t formEnd_ = 0;
};

const GumboNode* FindChild(const GumboNode* node, GumboTag tag) {
  if (!node || (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT))
    return nullptr;
  const GumboVector& children =
      node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag) return child;
  }
  return nullptr;
}

}  // namespace

ComPtr<TDocument> BuildDocument(std::string_view utf8, std::u16string url, std::u16string charset,
                                TBrowser* browser) {
  auto document = com::MakeObject<TDocument>(std::move(url), std::move(charset), browser);
  TControlShield shield(utf8);
  TScriptedParse parse(shield.Markup());
  const Output& output = parse.output;
  // The root is created even when parsing fails, so the document always has an html element; only
  // its attributes come from the parse.
  auto root = com::MakeObject<TElement>(document->Link(), u"html");
  const GumboNode* html = output ? output->root : nullptr;
  if (html && html->type == GUMBO_NODE_ELEMENT) {
    for (unsigned i = 0; i < html->v.element.attributes.length; ++i) {
      auto* attribute = static_cast<const GumboAttribute*>(html->v.element.attributes.data[i]);
      root->AddParsedAttribute(shield.Widen(attribute->name), shield.Widen(attribute->value));
    }
    Builder(*document, shield, parse.noscript, parse.noscript.Markup())
        .CopyChildren(html->v.element.children, *root);
  }
  // The raw pointer is kept before the root moves into the document, so ResetControlState runs on
  // the attached tree.
  TElement* top = root.get();
  document->SetRoot(std::move(root));
  top->ResetControlState();
  return document;
}

void ParseFragmentInto(TDocument& document, TElement& parent, const std::u16string& html) {
  // SELECT, OPTGROUP and DATALIST content is parsed after "<select>" so it follows select parsing
  // rules, and the copies are taken from the SELECT element the parser builds. Other content is
  // parsed after "<body>".
  bool inList = parent.Is(u"select") || parent.Is(u"optgroup") || parent.Is(u"datalist");
  std::string markup = inList ? "<select>" : "<body>";
  markup += com::ToUtf8(html);
  TControlShield shield(markup);
  TScriptedParse parse(shield.Markup());
  const Output& output = parse.output;
  if (!output) return;
  const GumboNode* body = FindChild(output->root, GUMBO_TAG_BODY);
  const GumboNode* container = inList ? FindChild(body, GUMBO_TAG_SELECT) : body;
  // Offsets into this markup mean nothing to the document's own parse.
  if (container)
    Builder(document, shield, parse.noscript, {})
        .CopyChildren(container->v.element.children, parent);
}

}  // namespace pelmora::native
