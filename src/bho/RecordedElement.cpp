/*
 * Finds the element of a recorded click again by comparing two recorded texts with the page's,
 * locale-aware and ignoring letter case. Links are walked from the collected hyperlinks. Buttons
 * come from an element enumerator that feeds each one to TEnumReceiver. Both searches stop at the
 * first element matching both texts. Otherwise they count candidates that match only one text and
 * leave the verdict to Decide, keeping the first candidate as the element.
 */
#include "bho/RecordedElement.h"

#include "bho/BrowserEnumeration.h"
#include "bho/Hyperlinks.h"
#include "bho/TextNormalization.h"
#include "common/ErrorReport.h"
#include "common/HelperSiteCodes.h"
#include "common/LocaleText.h"

namespace pelmora::bho {

namespace {

bool SameText(const std::u16string& a, const std::u16string& b) {
  return LocaleCompareIgnoreCase(a, b) == 0;
}

// What a search found, from its counts: an exact match was answered before;
// candidates of one kind only decide, candidates of both kinds cancel out.
TRecordedMatch Decide(int primaryOnly, int secondaryOnly, const ComPtr<dom::IHTMLElement>& found) {
  // The primary count is the address or value matches, the secondary the text or name matches.
  // With counts 0 and 2 the answer is mrAmbiguous. With 0 and 1 it is mrFound with that element.
  // With 3 and 0 it is mrNameChanged with the first one found. With 1 and 1 it is mrNotFound.
  if (primaryOnly == 0) {
    if (secondaryOnly > 1) return {mrAmbiguous, nullptr};
    return {found ? mrFound : mrNotFound, found};
  }
  if (secondaryOnly == 0) return {mrNameChanged, found};
  return {mrNotFound, nullptr};
}

}  // namespace

bool TEnumReceiver::Receive(const std::u16string& name, const std::u16string& value,
                            const ComPtr<dom::IHTMLElement>& element) {
  // An exact match zeroes both counts, so Result gives Decide(0, 0, Found), which is mrFound.
  // Returning false stops the enumeration.
  if (SameText(value, Value)) {
    if (SameText(name, Name)) {
      Found = element;
      ValueOnlyCount = NameOnlyCount = 0;
      return false;
    }
    ++ValueOnlyCount;
  } else if (SameText(name, Name)) {
    ++NameOnlyCount;
  } else {
    return true;
  }
  // Only the first one-sided candidate is kept as the element.
  if (!Found) Found = element;
  return true;
}

TRecordedMatch TEnumReceiver::Result() const {
  return Decide(ValueOnlyCount, NameOnlyCount, Found);
}

TRecordedMatch FindRecordedElement(const ComPtr<dom::IWebBrowser2>& browser,
                                   const std::u16string& tag, const std::u16string& type,
                                   const std::u16string& name, const std::u16string& value) {
  return Guarded(site::kFindRecordedElement, [&]() -> TRecordedMatch {
    // Tags and types are compared ignoring letter case. Any other step gives the default,
    // mrNotFound with no element.
    if (SameText(tag, u"a")) return FindRecordedLink(browser, name, value);
    if (SameText(tag, u"button"))
      return FindRecordedButton(browser, dom::IHTMLButtonElement::kIID, name, value);
    if (SameText(tag, u"input") && SameText(type, u"button"))
      return FindRecordedButton(browser, dom::IHTMLInputButtonElement::kIID, name, value);
    return {};
  });
}

TRecordedMatch FindRecordedLink(const ComPtr<dom::IWebBrowser2>& browser,
                                const std::u16string& name, const std::u16string& value) {
  THyperlinks links;
  if (auto document = browser->Document().query<dom::IHTMLDocument2>())
    CollectHyperlinks(document, links);
  const std::u16string recorded = StripWwwPrefix(value);
  int addressOnly = 0, textOnly = 0;
  ComPtr<dom::IHTMLElement> found;
  for (const THyperlink& link : links) {
    bool sameAddress = SameText(StripWwwPrefix(link.Href), recorded);
    bool sameText = SameText(link.Text, name);
    if (sameAddress && sameText) return {mrFound, link.Element};
    if (sameAddress) {
      ++addressOnly;
    } else if (sameText) {
      ++textOnly;
    } else {
      continue;
    }
    if (!found) found = link.Element;
  }
  return Decide(addressOnly, textOnly, found);
}

namespace {

// Both kinds of button answer their name and value alike.
template <class Button>
bool ReceiveButton(TEnumReceiver& receiver, const ComPtr<dom::IHTMLElement>& element) {
  auto button = element.query<Button>();
  // An element that does not offer the interface is skipped, and the search goes on.
  return !button || receiver.Receive(button->Name(), button->Value(), element);
}

}  // namespace

TRecordedMatch FindRecordedButton(const ComPtr<dom::IWebBrowser2>& browser, const com::IID& iid,
                                  const std::u16string& name, const std::u16string& value) {
  TEnumReceiver receiver(value, name);
  // The interface asked for decides both which elements are enumerated and which typed view gives
  // each one's name and value.
  bool plainButtons = iid == dom::IHTMLButtonElement::kIID;
  TElemEnumerator enumerator;
  enumerator.SetOnElement([&](TWBEnumerator&, const ComPtr<dom::IHTMLElement>& element) {
    return plainButtons ? ReceiveButton<dom::IHTMLButtonElement>(receiver, element)
                        : ReceiveButton<dom::IHTMLInputButtonElement>(receiver, element);
  });
  enumerator.Run(browser, iid);
  return receiver.Result();
}

}  // namespace pelmora::bho
