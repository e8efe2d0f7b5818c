/*
 * Reads a page's immediate redirect from its first META element: the content string is split into
 * a delay and an address, and only a delay of 0 yields an address.
 */
#include "bho/MetaRefresh.h"

#include <charconv>

#include "bho/ElementAttributes.h"
#include "bho/Words.h"
#include "common/ErrorReport.h"
#include "platform/com/WideText.h"

namespace pelmora::bho {

namespace {

// Drops leading and trailing bytes at or below space, so tabs and line breaks go as well as
// blanks.
std::string Trimmed(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

}  // namespace

TRefreshContent ParseRefreshContent(const std::string& content) {
  TWords pieces;
  pieces.SetDelimiters(",;");
  pieces.SetText(content);
  TRefreshContent result;
  if (pieces.Count() < 2) return result;
  std::string delay = Trimmed(pieces[0]);
  // from_chars must consume the whole trimmed piece: "0" gives 0, while "", "0s" or "+0" throw.
  auto [end, error] = std::from_chars(delay.data(), delay.data() + delay.size(), result.Delay);
  if (delay.empty() || error != std::errc() || end != delay.data() + delay.size())
    throw Exception("'" + delay + "' is not a valid integer value");
  TWords parts;
  parts.SetDelimiters("=");
  parts.SetText(pieces[1]);
  result.Url = parts.Count() < 2 ? pieces[1] : parts[1];
  return result;
}

std::optional<std::string> GetMetaRefreshUrl(const com::ComPtr<dom::IHTMLDocument2>& document) {
  auto metas = document->All()->Tags(u"META");
  if (!metas || metas->Length() == 0) return std::nullopt;
  auto meta = metas->Item(0).query<dom::IHTMLMetaElement>();
  if (!meta || AsciiLowerCase(meta->HttpEquiv()) != u"refresh") return std::nullopt;
  auto content = ParseRefreshContent(com::ToUtf8(meta->Content()));
  if (content.Delay != 0) return std::nullopt;
  return content.Url;
}

}  // namespace pelmora::bho
