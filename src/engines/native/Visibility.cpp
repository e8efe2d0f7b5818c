// Whether an element would be seen by a person, decided without a renderer:
// from the element's type and attributes, the document's own style rules and
// inline styles of the element and its ancestors, and the frame it is in.
// What cannot be resolved (external sheets, scripts) is not seen here, so
// the answer errs toward "not visible" only where the page says so itself.
#include <array>
#include <cmath>

#include "engines/native/Browser.h"
#include "engines/native/CssLength.h"
#include "engines/native/Document.h"
#include "engines/native/Text.h"

namespace pelmora::native {

namespace {

using Declared = std::map<std::u16string, std::u16string>;

// What an element's inline style or the page's rules declare for it.
std::u16string Declaration(const Declared& declared, std::u16string_view property) {
  auto found = declared.find(std::u16string(property));
  return found == declared.end() ? std::u16string() : found->second;
}

std::optional<double> Length(const Declared& declared, std::u16string_view property) {
  auto value = Declaration(declared, property);
  if (value.empty() || value.ends_with(u"%")) return std::nullopt;  // no box to measure against
  return CssLengthPixels(value, 0);
}

// Elements whose content is never rendered.
bool NeverRendered(const TElement& element) {
  static constexpr std::array<std::u16string_view, 9> kTags = {
      u"head", u"script", u"style", u"template", u"title", u"meta", u"link", u"datalist",
      u"noscript"};
  for (auto tag : kTags)
    if (element.Is(tag)) return true;
  return false;
}

bool Transparent(const Declared& declared) {
  auto opacity = Declaration(declared, u"opacity");
  if (opacity.empty()) return false;
  std::string number(opacity.begin(), opacity.end());
  double amount = std::strtod(number.c_str(), nullptr);
  if (opacity.ends_with(u"%")) amount /= 100;
  return amount <= 0.01;
}

// A scale(0) or scaleX(0) or scaleY(0) transform.
bool ScaledAway(const Declared& declared) {
  auto transform = Declaration(declared, u"transform");
  for (std::size_t at = transform.find(u"scale"); at != std::u16string::npos;
       at = transform.find(u"scale", at + 1)) {
    auto open = transform.find(u'(', at);
    if (open == std::u16string::npos) break;
    std::string number;
    for (std::size_t i = open + 1; i < transform.size() && transform[i] != u')' &&
                                   transform[i] != u',' && transform[i] != u' ';
         ++i)
      number += static_cast<char>(transform[i]);
    if (!number.empty() && std::fabs(std::strtod(number.c_str(), nullptr)) < 0.01) return true;
  }
  return false;
}

bool ZeroSized(const Declared& declared) {
  for (auto property : {u"width", u"height", u"max-width", u"max-height"})
    if (auto pixels = Length(declared, property); pixels && *pixels <= 1) return true;
  return false;
}

bool ClipsOverflow(const Declared& declared) {
  for (auto property : {u"overflow", u"overflow-x", u"overflow-y"}) {
    auto value = Declaration(declared, property);
    if (value == u"hidden" || value == u"clip" || value == u"scroll" || value == u"auto")
      return true;
  }
  return false;
}

// Placed entirely before the page's left or top edge, where no scrolling
// reaches.
bool OffThePage(const Declared& declared) {
  auto position = Declaration(declared, u"position");
  bool placed = position == u"absolute" || position == u"fixed";
  auto width = Length(declared, u"width").value_or(100);
  auto height = Length(declared, u"height").value_or(20);
  auto before = [&](std::u16string_view property, double extent) {
    auto offset = Length(declared, property);
    return offset && *offset + extent <= 0;
  };
  if (placed && (before(u"left", width) || before(u"top", height))) return true;
  return before(u"margin-left", width) || before(u"margin-top", height);
}

// clip: rect(...) on a placed element, or a clip-path that leaves nothing.
bool ClippedAway(const Declared& declared) {
  auto position = Declaration(declared, u"position");
  auto clip = Declaration(declared, u"clip");
  if ((position == u"absolute" || position == u"fixed") && clip.starts_with(u"rect(")) {
    std::array<std::optional<double>, 4> edges;  // top right bottom left
    std::size_t index = 0, at = 5;
    while (index < 4 && at < clip.size()) {
      while (at < clip.size() && (clip[at] == u' ' || clip[at] == u',')) ++at;
      auto end = at;
      while (end < clip.size() && clip[end] != u' ' && clip[end] != u',' && clip[end] != u')')
        ++end;
      edges[index++] = CssLengthPixels(std::u16string_view(clip).substr(at, end - at), 0);
      at = end;
    }
    bool narrow = edges[1] && edges[3] && *edges[1] - *edges[3] <= 1;
    bool flat = edges[0] && edges[2] && *edges[2] - *edges[0] <= 1;
    if (narrow || flat) return true;
  }
  auto path = Declaration(declared, u"clip-path");
  if (path.starts_with(u"inset(") && path.find(u'%') != std::u16string::npos) {
    std::string number(path.begin() + 6, path.end());
    if (std::strtod(number.c_str(), nullptr) >= 50) return true;
  }
  return path.starts_with(u"circle(0") || path.starts_with(u"ellipse(0");
}

// The frame element of the document's browser in the page around it; null
// for a top-level page.
TElement* FrameElement(TDocument& document) {
  TBrowser* browser = document.Browser();
  TBrowser* parent = browser ? browser->Parent() : nullptr;
  TDocument* outer = parent ? parent->CurrentDocument() : nullptr;
  if (!outer) return nullptr;
  for (const auto& embedded : outer->EmbeddedObjects())
    if (auto frame = embedded.object.query<dom::IWebBrowser2>();
        frame && static_cast<TBrowser*>(frame.get()) == browser)
      return embedded.element.get();
  return nullptr;
}

}  // namespace

bool TElement::IsVisibleToUser() {
  TDocument& document = LiveDocument();
  if (Is(u"input") && InputType() == u"hidden") return false;
  const TStyleSheet& sheet = document.StyleSheet();
  bool visibilityDecided = false;
  const TElement* from = nullptr;
  const TElement* element = this;
  for (; element; from = element, element = element->Parent()) {
    if (NeverRendered(*element) || element->HasAttribute(u"hidden")) return false;
    if (element->Is(u"details") && !element->HasAttribute(u"open") &&
        !(from && from->Is(u"summary")))
      return false;
    Declared declared = sheet.Declared(*element);
    if (Declaration(declared, u"display") == u"none" || Transparent(declared) ||
        ScaledAway(declared) || ClippedAway(declared) || OffThePage(declared))
      return false;
    if ((element == this || ClipsOverflow(declared)) && ZeroSized(declared)) return false;
    if (!visibilityDecided) {
      auto visibility = Declaration(declared, u"visibility");
      if (visibility == u"hidden" || visibility == u"collapse") return false;
      visibilityDecided = visibility == u"visible";
    }
    if (element == document.Root()) break;
  }
  if (!element) return false;  // not in the document's tree
  if (TElement* frame = FrameElement(document)) return frame->IsVisibleToUser();
  return true;
}

const TStyleSheet& TDocument::StyleSheet() {
  if (stylesVersion_ == treeVersion_) return styles_;
  styles_ = TStyleSheet();
  for (TElement* element : AllElements()) {
    if (!element->Is(u"style")) continue;
    auto type = AsciiLower(TrimHtmlSpace(element->Attr(u"type")));
    if (!type.empty() && type != u"text/css") continue;
    if (!MediaApplies(element->Attr(u"media"))) continue;
    styles_.Append(element->TextContent());
  }
  stylesVersion_ = treeVersion_;
  return styles_;
}

}  // namespace pelmora::native
