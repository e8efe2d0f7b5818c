// Whether an element would be seen by a person, decided without a renderer:
// from the element's type and attributes, the document's own style rules and
// inline styles of the element and its ancestors, the boxes placed in
// pixels over it, and the frame it is in.
// What cannot be resolved (external sheets, scripts) is not seen here, so
// the answer errs toward "not visible" only where the page says so itself.
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "engines/native/Browser.h"
#include "engines/native/CssLength.h"
#include "engines/native/Document.h"
#include "engines/native/Text.h"
#include "platform/com/WideText.h"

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

// The smallest box, in pixels each way, that a person can see.
constexpr double kSmallest = 4;
// A field's size where its style gives none.
constexpr double kFieldWidth = 150, kFieldHeight = 20;

double Number(std::u16string_view text) {
  std::string number(text.begin(), text.end());
  double amount = std::strtod(number.c_str(), nullptr);
  return text.ends_with(u"%") ? amount / 100 : amount;
}

// The arguments of each `name(...)` in a value, in order.
std::vector<std::vector<std::u16string>> Calls(std::u16string_view value, std::u16string_view name) {
  std::vector<std::vector<std::u16string>> calls;
  for (std::size_t at = value.find(name); at != std::u16string_view::npos;
       at = value.find(name, at + 1)) {
    auto open = at + name.size();
    if (open >= value.size() || value[open] != u'(') continue;
    auto close = value.find(u')', open);
    if (close == std::u16string_view::npos) break;
    std::vector<std::u16string> arguments;
    std::u16string argument;
    for (char16_t c : value.substr(open + 1, close - open - 1)) {
      if (c == u',' || c == u' ' || c == u'/') {
        if (!argument.empty()) arguments.push_back(std::exchange(argument, {}));
      } else {
        argument += c;
      }
    }
    if (!argument.empty()) arguments.push_back(argument);
    calls.push_back(std::move(arguments));
  }
  return calls;
}

// The opacity the element's own style draws it with: its opacity times its
// opacity() filters.
double OwnOpacity(const Declared& declared) {
  double amount = 1;
  if (auto opacity = Declaration(declared, u"opacity"); !opacity.empty()) amount = Number(opacity);
  for (const auto& call : Calls(AsciiLower(Declaration(declared, u"filter")), u"opacity"))
    if (!call.empty()) amount *= Number(call.front());
  return amount;
}

// How much the element's transform scales it across and down.
std::pair<double, double> OwnScale(const Declared& declared) {
  auto transform = AsciiLower(Declaration(declared, u"transform"));
  double across = 1, down = 1;
  for (const auto& call : Calls(transform, u"scale"))
    if (!call.empty()) {
      across *= std::fabs(Number(call[0]));
      down *= std::fabs(Number(call.size() > 1 ? call[1] : call[0]));
    }
  for (const auto& call : Calls(transform, u"scalex"))
    if (!call.empty()) across *= std::fabs(Number(call[0]));
  for (const auto& call : Calls(transform, u"scaley"))
    if (!call.empty()) down *= std::fabs(Number(call[0]));
  return {across, down};
}

// The alpha of a colour value; 1 for what is not read.
double Alpha(std::u16string_view value) {
  auto colour = AsciiLower(TrimHtmlSpace(value));
  if (colour == u"transparent") return 0;
  if (colour.starts_with(u"#") && (colour.size() == 5 || colour.size() == 9)) {
    auto digits = com::ToUtf8(colour.substr(colour.size() == 5 ? 4 : 7));
    return static_cast<double>(std::strtol(digits.c_str(), nullptr, 16)) /
           (colour.size() == 5 ? 15 : 255);
  }
  for (auto function : {u"rgb", u"rgba", u"hsl", u"hsla"})
    if (auto calls = Calls(colour, function); !calls.empty() && colour.starts_with(function))
      return calls.front().size() >= 4 ? Number(calls.front()[3]) : 1;
  return 1;
}

// A field for text whose text cannot be seen (a transparent colour, no
// font) over no background of its own.
bool TextUnseen(const TElement& element, const Declared& declared) {
  static constexpr std::array<std::u16string_view, 9> kNoText = {
      u"checkbox", u"radio", u"range", u"color", u"file", u"submit", u"image", u"reset", u"button"};
  if (!element.Is(u"textarea") &&
      !(element.Is(u"input") && std::find(kNoText.begin(), kNoText.end(),
                                          element.InputType()) == kNoText.end()))
    return false;
  auto fill = Declaration(declared, u"-webkit-text-fill-color");
  auto size = Declaration(declared, u"font-size");
  auto pixels = size.empty() ? std::nullopt : CssLengthPixels(size, 16);
  bool textUnseen = Alpha(Declaration(declared, u"color")) <= 0.01 ||
                    (!fill.empty() && Alpha(fill) <= 0.01) || (pixels && *pixels < 1);
  if (!textUnseen) return false;
  auto background = AsciiLower(Declaration(declared, u"background"));
  auto colour = Declaration(declared, u"background-color");
  auto image = AsciiLower(Declaration(declared, u"background-image"));
  if (!image.empty() && image != u"none") return false;
  if (!colour.empty()) return Alpha(colour) <= 0.01;
  return background == u"none" || (!background.empty() && Alpha(background) <= 0.01);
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
  auto path = AsciiLower(Declaration(declared, u"clip-path"));
  if (auto insets = Calls(path, u"inset"); path.starts_with(u"inset(") && !insets.empty()) {
    // Percentages only: top, right, bottom, left as the shorthand gives them.
    std::vector<double> sides;
    for (const auto& side : insets.front()) {
      if (side == u"round") break;
      sides.push_back(side.ends_with(u"%") ? Number(side) : side == u"0" || side == u"0px" ? 0 : -1);
    }
    if (!sides.empty()) {
      double top = sides[0], right = sides.size() > 1 ? sides[1] : top;
      double bottom = sides.size() > 2 ? sides[2] : top, left = sides.size() > 3 ? sides[3] : right;
      if ((top >= 0 && bottom >= 0 && top + bottom >= 1) || (left >= 0 && right >= 0 && left + right >= 1))
        return true;
    }
  }
  if (auto polygons = Calls(path, u"polygon"); path.starts_with(u"polygon(") && !polygons.empty()) {
    // No area: every point on one line across or down.
    auto& values = polygons.front();
    if (!values.empty() && (values.front() == u"nonzero" || values.front() == u"evenodd"))
      values.erase(values.begin());
    bool sameX = true, sameY = true;
    for (std::size_t i = 2; i + 1 < values.size(); i += 2) {
      sameX = sameX && values[i] == values[0];
      sameY = sameY && values[i + 1] == values[1];
    }
    if (values.size() >= 2 && (sameX || sameY)) return true;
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

// Whether the element's type, attributes and style, and its ancestors', let
// it be seen (not what lies over it, nor its frame).
bool ShownByStyle(const TElement& self, TDocument& document) {
  if (self.Is(u"input") && self.InputType() == u"hidden") return false;
  const TStyleSheet& sheet = document.StyleSheet();
  bool visibilityDecided = false;
  double opacity = 1, across = 1, down = 1;
  double width = kFieldWidth, height = kFieldHeight;
  const TElement* from = nullptr;
  const TElement* element = &self;
  for (; element; from = element, element = element->Parent()) {
    if (NeverRendered(*element) || element->HasAttribute(u"hidden")) return false;
    if (element->Is(u"details") && !element->HasAttribute(u"open") &&
        !(from && from->Is(u"summary")))
      return false;
    Declared declared = sheet.Declared(*element);
    opacity *= OwnOpacity(declared);
    auto [scaleAcross, scaleDown] = OwnScale(declared);
    across *= scaleAcross;
    down *= scaleDown;
    if (element == &self) {
      width = native::Length(declared, u"width").value_or(width);
      height = native::Length(declared, u"height").value_or(height);
      if (TextUnseen(self, declared)) return false;
    }
    if (Declaration(declared, u"display") == u"none" || opacity <= 0.01 ||
        width * across < kSmallest || height * down < kSmallest || ClippedAway(declared) ||
        OffThePage(declared))
      return false;
    if ((element == &self || ClipsOverflow(declared)) && ZeroSized(declared)) return false;
    if (!visibilityDecided) {
      auto visibility = Declaration(declared, u"visibility");
      if (visibility == u"hidden" || visibility == u"collapse") return false;
      visibilityDecided = visibility == u"visible";
    }
    if (element == document.Root()) break;
  }
  return element != nullptr;  // else not in the document's tree
}

// The properties a placed box is read from, its own and its ancestors'.
constexpr std::array<std::u16string_view, 6> kPlacement = {u"position", u"left",  u"top",
                                                           u"width",    u"height", u"z-index"};

// The box of an element placed in pixels (absolute or fixed, with left,
// top, width and height), within the nearest placed ancestor; nothing for
// one whose box is not known without layout.
std::optional<TPlacedBox> PlacedBoxOf(const TElement& element, const TStyleSheet& sheet,
                                      std::size_t order) {
  Declared declared = sheet.Declared(element);
  auto position = Declaration(declared, u"position");
  if (position != u"absolute" && position != u"fixed") return std::nullopt;
  auto left = Length(declared, u"left"), top = Length(declared, u"top");
  auto width = Length(declared, u"width"), height = Length(declared, u"height");
  if (!left || !top || !width || !height) return std::nullopt;
  const TElement* container = nullptr;
  if (position == u"absolute")
    for (const TElement* up = element.Parent(); up && !container; up = up->Parent()) {
      auto placed = Declaration(sheet.Declared(*up), u"position");
      if (!placed.empty() && placed != u"static") container = up;
    }
  auto z = Declaration(declared, u"z-index");
  std::string digits(z.begin(), z.end());
  return TPlacedBox{&element, container, *left, *top, *width, *height,
                    std::strtol(digits.c_str(), nullptr, 10), order};
}

bool Contains(const TElement& outer, const TElement* inner) {
  for (; inner; inner = inner->Parent())
    if (inner == &outer) return true;
  return false;
}

// Whether a box placed later (or higher) in the same container lies over
// the centre of the element's box, and is itself shown.
bool Covered(TDocument& document, const TElement& element) {
  const TPlacedBox* own = nullptr;
  for (const auto& box : document.PlacedBoxes())
    if (box.element == &element) own = &box;
  if (!own) return false;
  double x = own->left + own->width / 2, y = own->top + own->height / 2;
  for (const auto& box : document.PlacedBoxes()) {
    if (box.container != own->container || Contains(element, box.element) ||
        Contains(*box.element, &element))
      continue;
    if (std::tie(box.z, box.order) <= std::tie(own->z, own->order)) continue;
    if (x < box.left || x >= box.left + box.width || y < box.top || y >= box.top + box.height)
      continue;
    if (ShownByStyle(*box.element, document)) return true;
  }
  return false;
}

// Whether the rules of the document's STYLE elements may differ from those
// read at that time.
bool SheetChangedSince(const TChangeClock& changes, std::uint64_t time) {
  return changes.AttributeChangedSince(time, u"type") || changes.AttributeChangedSince(time, u"media");
}

// Whether the boxes placed in pixels may differ from those found at that
// time: a change of the tree, of the rules, of an inline style's placement
// or of what decides which placing rules apply.
bool PlacementChangedSince(const TChangeClock& changes, std::uint64_t time,
                           const TSelectorInputs& inputs) {
  if (SheetChangedSince(changes, time) || (inputs.checked && changes.CheckedChangedSince(time)))
    return true;
  for (auto property : kPlacement)
    if (changes.InlineStyleChangedSince(time, property)) return true;
  for (const auto& attribute : inputs.attributes)
    if (changes.AttributeChangedSince(time, attribute)) return true;
  return false;
}

}  // namespace

const std::vector<TPlacedBox>& TDocument::PlacedBoxes() {
  if (!PlacementChangedSince(changes_, placedVersion_, placedInputs_)) return placed_;
  placed_.clear();
  const TStyleSheet& sheet = StyleSheet();
  placedInputs_ = sheet.InputsOfRulesDeclaring(kPlacement);
  const auto& elements = AllElements();
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (auto box = PlacedBoxOf(*elements[i], sheet, i)) placed_.push_back(*box);
  placedVersion_ = changes_.Now();
  return placed_;
}

bool TElement::IsVisibleToUser() {
  TDocument& document = LiveDocument();
  if (!ShownByStyle(*this, document)) return false;
  if (Covered(document, *this)) return false;
  if (TElement* frame = FrameElement(document)) return frame->IsVisibleToUser();
  return true;
}

const TStyleSheet& TDocument::StyleSheet() {
  if (!SheetChangedSince(changes_, stylesVersion_)) return styles_;
  styles_ = TStyleSheet();
  for (TElement* element : AllElements()) {
    if (!element->Is(u"style")) continue;
    auto type = AsciiLower(TrimHtmlSpace(element->Attr(u"type")));
    if (!type.empty() && type != u"text/css") continue;
    if (!MediaApplies(element->Attr(u"media"))) continue;
    styles_.Append(element->TextContent());
  }
  stylesVersion_ = changes_.Now();
  return styles_;
}

}  // namespace pelmora::native
