/*
 * Parses an inline style text into property and value pairs and exposes one property through an
 * IHTMLStyle object whose reads and writes go through callbacks. Every access reparses the
 * element's current text, and every write rebuilds that text whole, so the style object keeps no
 * copy of its own.
 */
#include "engines/native/ElementStyle.h"

#include <vector>

#include "engines/native/Text.h"

namespace pelmora::native {

namespace {

struct Declaration {
  std::u16string property;
  std::u16string value;
};

// Splits on ';' and then on a piece's first ':'. Properties are trimmed and lowered, while values
// are only trimmed. Pieces without a colon or with an empty property are dropped. The loop runs
// while start <= size so the piece after the last ';' is seen. For example, "a:1;b:2" yields a/1
// at start 0 and b/2 at start 4, then start 8 ends the loop.
std::vector<Declaration> Split(std::u16string_view style) {
  std::vector<Declaration> out;
  std::size_t start = 0;
  while (start <= style.size()) {
    auto end = style.find(u';', start);
    if (end == std::u16string_view::npos) end = style.size();
    auto piece = style.substr(start, end - start);
    auto colon = piece.find(u':');
    if (colon != std::u16string_view::npos) {
      auto property = AsciiLower(TrimHtmlSpace(piece.substr(0, colon)));
      if (!property.empty()) out.push_back({property, TrimHtmlSpace(piece.substr(colon + 1))});
    }
    start = end + 1;
  }
  return out;
}

class TStyle final : public com::Object<dom::IHTMLStyle> {
 public:
  TStyle(ComPtr<TElement> owner, std::function<std::u16string()> read,
         std::function<void(const std::u16string&)> write)
      : owner_(std::move(owner)), read_(std::move(read)), write_(std::move(write)) {}

  std::u16string BackgroundColor() override {
    // Called only for its throw on a closed page.
    owner_->LiveDocument();
    return StyleProperty(read_(), u"background-color");
  }
  void SetBackgroundColor(const std::u16string& colour) override {
    owner_->LiveDocument();
    write_(WithStyleProperty(read_(), u"background-color", colour));
  }

 private:
  ComPtr<TElement> owner_;
  std::function<std::u16string()> read_;
  std::function<void(const std::u16string&)> write_;
};

}  // namespace

// Properties are compared exactly, so callers pass lower case.
std::u16string StyleProperty(std::u16string_view style, std::u16string_view property) {
  std::u16string value;
  for (auto& declaration : Split(style))
    if (declaration.property == property) value = declaration.value;  // the last one counts
  return value;
}

// Drops every declaration of the property, then appends the new one at the end, writing all pairs
// as "p: v; ". For example, setting color to "blue" on "color:red;width:1px" gives "width: 1px;
// color: blue;" after the trailing space is popped.
std::u16string WithStyleProperty(std::u16string_view style, std::u16string_view property,
                                 const std::u16string& value) {
  std::u16string out;
  for (auto& declaration : Split(style)) {
    if (declaration.property == property) continue;
    out += declaration.property + u": " + declaration.value + u"; ";
  }
  if (!value.empty()) out += std::u16string(property) + u": " + value + u"; ";
  if (!out.empty()) out.pop_back();
  return out;
}

ComPtr<dom::IHTMLStyle> MakeStyle(ComPtr<TElement> owner, std::function<std::u16string()> read,
                                  std::function<void(const std::u16string&)> write) {
  return com::MakeObject<TStyle>(std::move(owner), std::move(read), std::move(write));
}

}  // namespace pelmora::native
