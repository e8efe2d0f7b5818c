/*
 * Reads the address out of a mailto link, and finds the page's first anchor whose href starts with
 * "mailto:" plus a given address among the links CollectHyperlinks gathers.
 */
#include "bho/MailtoLinks.h"

#include "bho/Hyperlinks.h"

namespace pelmora::bho {

namespace {

constexpr std::u16string_view kMailto = u"mailto:";

}  // namespace

std::u16string ParseMailto(const std::u16string& href) {
  auto start = href.find(kMailto);
  if (start == std::u16string::npos) return {};
  start += kMailto.size();
  auto end = href.find(u'?', start);
  return href.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

com::ComPtr<dom::IHTMLAnchorElement> FindMailtoLink(const com::ComPtr<dom::IWebBrowser2>& browser,
                                                    const std::u16string& address) {
  THyperlinks links;
  if (auto document = browser->Document().query<dom::IHTMLDocument2>())
    CollectHyperlinks(document, links);
  const std::u16string wanted = std::u16string(kMailto) + address;
  for (const THyperlink& link : links)
    if (link.Href.starts_with(wanted))
      if (auto anchor = link.Element.query<dom::IHTMLAnchorElement>()) return anchor;
  return nullptr;
}

}  // namespace pelmora::bho
