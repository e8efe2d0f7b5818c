/*
 * Turns element subtrees into markup or rendered text. SerializeInto writes a start tag with each
 * attribute double-quoted, then recurses through ChildrenInto and closes non-void elements. Text
 * under raw-text parents is copied unescaped. RenderedText walks with TextInto into a TextSink
 * that defers spaces and breaks, so white space collapses and runs of block boundaries produce a
 * single CR LF.
 */
#include "engines/native/HtmlSerializer.h"

#include "engines/native/Text.h"

namespace pelmora::native {

namespace {

bool OneOf(std::u16string_view tag, std::initializer_list<std::u16string_view> tags) {
  for (auto t : tags)
    if (t == tag) return true;
  return false;
}

bool IsRawText(std::u16string_view tag) {
  return OneOf(tag, {u"script", u"style", u"xmp", u"iframe", u"noembed", u"noframes", u"noscript",
                     u"plaintext"});
}

// '&' and NBSP are always escaped, '"' only in attributes, and '<' and '>' only in text. Attribute
// a"b<c gives a&quot;b<c, while the same text content gives a"b&lt;c.
void Escape(std::u16string& out, std::u16string_view text, bool attribute) {
  for (char16_t c : text) {
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case 0xA0:
        out += u"&nbsp;";
        break;
      case u'"':
        if (attribute)
          out += u"&quot;";
        else
          out += c;
        break;
      case u'<':
        if (!attribute)
          out += u"&lt;";
        else
          out += c;
        break;
      case u'>':
        if (!attribute)
          out += u"&gt;";
        else
          out += c;
        break;
      default:
        out += c;
    }
  }
}

void SerializeInto(std::u16string& out, const TElement& element);

void ChildrenInto(std::u16string& out, const TElement& element) {
  // Raw-text mode depends on the parent's tag, so text directly inside a script is copied as is.
  bool raw = IsRawText(element.Tag());
  for (const auto& child : element.Children()) {
    if (child.element)
      SerializeInto(out, *child.element);
    else if (raw)
      out += child.text;
    else
      Escape(out, child.text, false);
  }
}

// Every attribute gets ="..." even when empty, so disabled becomes disabled="".
void SerializeInto(std::u16string& out, const TElement& element) {
  out += u'<';
  out += element.Tag();
  for (const auto& attribute : element.Attributes()) {
    out += u' ';
    out += attribute.name;
    out += u"=\"";
    Escape(out, attribute.value, true);
    out += u'"';
  }
  out += u'>';
  // Void elements end after '>' with no children and no end tag.
  if (IsVoidElement(element.Tag())) return;
  ChildrenInto(out, element);
  out += u"</";
  out += element.Tag();
  out += u'>';
}

bool IsHidden(std::u16string_view tag) {
  return OneOf(tag, {u"script", u"style", u"head", u"title", u"template", u"noscript", u"select",
                     u"textarea", u"iframe", u"object", u"meta", u"link"});
}

bool IsBlock(std::u16string_view tag) {
  return OneOf(
      tag, {u"address",  u"article", u"aside",   u"blockquote", u"dd", u"div",  u"dl",     u"dt",
            u"fieldset", u"figure",  u"footer",  u"form",       u"h1", u"h2",   u"h3",     u"h4",
            u"h5",       u"h6",      u"header",  u"hr",         u"li", u"main", u"nav",    u"ol",
            u"p",        u"pre",     u"section", u"table",      u"tr", u"ul",   u"caption"});
}

// Collects text with pending line breaks, so that runs of blocks give one break.
struct TextSink {
  // Breaks and spaces are written only before the next visible character. Leading and trailing
  // ones therefore never reach the output.
  std::u16string out;
  bool pendingBreak = false;
  bool pendingSpace = false;

  // A break requested while nothing has been written is dropped, and it cancels any pending space.
  void Break() {
    if (!out.empty()) pendingBreak = true;
    pendingSpace = false;
  }
  // Example: "  a \n b" at the start yields "a b".
  void Add(std::u16string_view text) {
    for (char16_t c : text) {
      if (IsHtmlSpace(c)) {
        // White space at the start, or after a pending break, is dropped.
        if (!out.empty() && !pendingBreak) pendingSpace = true;
        continue;
      }
      if (pendingBreak)
        out += u"\r\n";
      else if (pendingSpace)
        out += u' ';
      pendingBreak = pendingSpace = false;
      // NBSP is rendered as a plain space.
      out += c == 0xA0 ? u' ' : c;
    }
  }
};

void TextInto(TextSink& sink, const TElement& element, bool top) {
  const auto& tag = element.Tag();
  // The top element is rendered even when its tag is hidden, such as a textarea asked for
  // directly.
  if (!top && IsHidden(tag)) return;
  if (tag == u"br") {
    // A br writes any pending break plus its own. "<p>a</p><br>b" gives "a\r\n\r\nb".
    if (sink.pendingBreak) sink.out += u"\r\n";
    sink.out += u"\r\n";
    sink.pendingBreak = sink.pendingSpace = false;
    return;
  }
  bool block = IsBlock(tag);
  if (block) sink.Break();
  for (const auto& child : element.Children()) {
    if (child.element)
      TextInto(sink, *child.element, false);
    else if (tag == u"pre" || tag == u"textarea")
      sink.out += child.text;
    else
      sink.Add(child.text);
  }
  if (block) sink.Break();
  // A cell leaves a pending space so adjacent cells separate. "<td>a</td><td>b</td>" gives "a b".
  if (tag == u"td" || tag == u"th") sink.pendingSpace = !sink.out.empty();
}

}  // namespace

bool IsVoidElement(std::u16string_view tag) {
  return OneOf(tag, {u"area", u"base", u"br", u"col", u"embed", u"hr", u"img", u"input", u"link",
                     u"meta", u"param", u"source", u"track", u"wbr", u"keygen", u"frame"});
}

// Only the children are written, which gives inner HTML. SerializeElement gives outer HTML.
std::u16string SerializeChildren(const TElement& element) {
  std::u16string out;
  ChildrenInto(out, element);
  return out;
}

std::u16string SerializeElement(const TElement& element) {
  std::u16string out;
  SerializeInto(out, element);
  return out;
}

std::u16string RenderedText(const TElement& element) {
  TextSink sink;
  TextInto(sink, element, true);
  return sink.out;
}

}  // namespace pelmora::native
