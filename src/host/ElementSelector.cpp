/*
 * Resolves a console selector to a page element: MatchOf parses the selector into a predicate, and
 * FindIn walks each document's element list in order, then recurses into embedded frames depth
 * first, returning the first element the predicate accepts. FindElement throws CommandError when
 * the selector is malformed or nothing matches.
 */
#include "host/ElementSelector.h"

#include <charconv>
#include <functional>

#include "bho/ElementAttributes.h"
#include "bho/EmbeddedBrowsers.h"
#include "bho/FormScan.h"
#include "bho/TextNormalization.h"
#include "host/CommandRegistry.h"
#include "platform/com/WideText.h"

namespace pelmora::host {

namespace {

using Match = std::function<bool(const com::ComPtr<dom::IHTMLElement>&)>;
using com::ComPtr;

ComPtr<dom::IHTMLElement> FindIn(const ComPtr<dom::IWebBrowser2>& browser, const Match& match) {
  auto document = browser->Document().query<dom::IHTMLDocument2>();
  if (!document) return {};
  auto all = document->All();
  // The top document's elements are tried before any frame, so a match here wins over one inside a
  // frame.
  for (std::int32_t i = 0, n = all->Length(); i < n; ++i) {
    auto element = all->Item(i);
    if (element && match(element)) return element;
  }
  for (const auto& frame : bho::EmbeddedBrowsers(ComPtr<com::IUnknown>(document.get()))) {
    if (auto found = FindIn(frame, match)) return found;
  }
  return {};
}

Match AttributeIs(const std::u16string& attribute, const std::u16string& value) {
  return [=](const ComPtr<dom::IHTMLElement>& element) {
    auto current = bho::GetElementAttribute(element, attribute);
    // An element without the attribute never matches, even when the wanted value is empty.
    return current && *current == value;
  };
}

bool IsFormNumber(const std::string& text) {
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Accepts only text that is wholly a base-ten int32, optionally negative: "3" passes; "3a", ""
  // and "99999999999" do not.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

Match TextIs(const std::u16string& text) {
  return [=](const ComPtr<dom::IHTMLElement>& element) {
    auto tag = element->TagName();
    // Links and buttons match by their inner text with controls trimmed, submit, button and reset
    // inputs by their value attribute, and any other tag never.
    if (tag == u"A" || tag == u"BUTTON") return bho::TrimControls(element->InnerText()) == text;
    if (tag != u"INPUT") return false;
    auto type = bho::GetTypeAttribute(element);
    if (type != u"submit" && type != u"button" && type != u"reset") return false;
    auto value = bho::GetElementAttribute(element, u"value");
    return value && *value == text;
  };
}

Match FieldOfForm(const std::u16string& formId, const std::u16string& name) {
  return [=](const ComPtr<dom::IHTMLElement>& element) {
    auto elementName = bho::GetElementAttribute(element, u"name");
    if (!elementName || *elementName != name) return false;
    // The owning form comes from whichever of the input, select or textarea interfaces the element
    // has; other elements have no form and do not match.
    ComPtr<dom::IHTMLFormElement> form;
    if (auto input = element.query<dom::IHTMLInputElement>()) form = input->Form();
    if (auto select = element.query<dom::IHTMLSelectElement>()) form = select->Form();
    if (auto area = element.query<dom::IHTMLTextAreaElement>()) form = area->Form();
    auto id = form
                  ? bho::GetElementAttribute(form.query<dom::IHTMLElement>(), bho::kFormIdAttribute)
                  : std::nullopt;
    return id && *id == formId;
  };
}

Match MatchOf(const std::string& selector) {
  // A lone "#" is not an id selector; it falls through and, not being a number, raises the help
  // error.
  if (selector.size() > 1 && selector[0] == '#')
    return AttributeIs(u"id", com::ToWide(selector.substr(1)));
  if (selector.rfind("name=", 0) == 0) return AttributeIs(u"name", com::ToWide(selector.substr(5)));
  if (selector.rfind("text=", 0) == 0) return TextIs(com::ToWide(selector.substr(5)));
  auto slash = selector.find('/');
  // Order matters: a bare number such as "2" names a form, and "2/email" the field email of form
  // 2, but only after the prefixes above are ruled out.
  if (slash == std::string::npos && IsFormNumber(selector)) {
    auto formId = com::ToWide(selector);
    return [formId](const ComPtr<dom::IHTMLElement>& element) {
      return element->TagName() == u"FORM" &&
             bho::GetElementAttribute(element, bho::kFormIdAttribute) == formId;
    };
  }
  if (slash != std::string::npos && IsFormNumber(selector.substr(0, slash)))
    return FieldOfForm(com::ToWide(selector.substr(0, slash)),
                       com::ToWide(selector.substr(slash + 1)));
  throw CommandError("not an element: " + selector + " (" + kSelectorHelp + ")");
}

}  // namespace

ComPtr<dom::IHTMLElement> FindElement(const ComPtr<dom::IWebBrowser2>& browser,
                                      const std::string& selector) {
  auto element = FindIn(browser, MatchOf(selector));
  if (!element) throw CommandError("no element " + selector + " on the page");
  return element;
}

}  // namespace pelmora::host
