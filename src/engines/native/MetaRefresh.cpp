/*
 * Reads meta refresh directives. ParseRefreshContent splits a content value into a whole-second
 * delay and a URL. FindMetaRefresh returns the first meta http-equiv="refresh" in document order
 * whose content parses and whose URL resolves to something non-empty.
 */
#include "engines/native/MetaRefresh.h"

#include "engines/native/Text.h"

namespace pelmora::native {

// Example: "5.5 ; URL='next.html'" gives delay 5 and url "next.html". Content without leading
// digits gives nothing.
std::optional<TRefresh> ParseRefreshContent(std::u16string_view content) {
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < content.size() && IsHtmlSpace(content[i])) ++i;
  };
  skipSpace();
  std::size_t digits = i;
  while (i < content.size() && content[i] >= u'0' && content[i] <= u'9') ++i;
  if (i == digits) return std::nullopt;
  TRefresh refresh;
  refresh.delaySeconds = ParseNonNegative(content.substr(digits, i - digits));
  // A fractional part such as ".5" is skipped, so only the leading digits set the delay.
  while (i < content.size() && ((content[i] >= u'0' && content[i] <= u'9') || content[i] == u'.'))
    ++i;
  skipSpace();
  if (i < content.size() && (content[i] == u';' || content[i] == u',')) ++i;
  skipSpace();
  // "url" is consumed only when '=' follows it. In "0;urlx" the URL is "urlx".
  if (content.size() - i >= 3 && EqualsIgnoringAsciiCase(content.substr(i, 3), u"url")) {
    std::size_t afterUrl = i + 3;
    std::size_t j = afterUrl;
    while (j < content.size() && IsHtmlSpace(content[j])) ++j;
    if (j < content.size() && content[j] == u'=') {
      i = j + 1;
      skipSpace();
    }
  }
  std::u16string url(content.substr(i));
  if (!url.empty() && (url.front() == u'"' || url.front() == u'\'')) {
    auto quote = url.front();
    // Without a closing quote, everything after the opening quote is kept.
    url = url.substr(1, url.find(quote, 1) == std::u16string::npos ? std::u16string::npos
                                                                   : url.find(quote, 1) - 1);
  }
  refresh.url = TrimHtmlSpace(url);
  return refresh;
}

std::optional<TRefresh> FindMetaRefresh(TDocument& document) {
  for (TElement* element : document.AllElements()) {
    if (!element->Is(u"meta") ||
        !EqualsIgnoringAsciiCase(TrimHtmlSpace(element->Attr(u"http-equiv")), u"refresh"))
      continue;
    auto refresh = ParseRefreshContent(element->Attr(u"content"));
    if (!refresh) continue;
    // An empty URL means refreshing the document itself.
    refresh->url = refresh->url.empty() ? document.URL() : document.ResolveUrl(refresh->url);
    // A directive whose URL resolves to nothing is skipped, and the search goes on.
    if (refresh->url.empty()) continue;
    return refresh;
  }
  return std::nullopt;
}

}  // namespace pelmora::native
