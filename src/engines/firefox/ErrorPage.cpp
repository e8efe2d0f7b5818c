/*
 * Reads the failure from the address of Firefox's error page. ReadErrorPage strips the known
 * prefix and drops the fragment. It then splits the query on '&' and '=', and decodes the "e" and
 * "u" values through QueryValue, which relies on HexValue for %XX escapes.
 */
#include "engines/firefox/ErrorPage.h"

namespace pelmora::firefox {

namespace {

// The network's error page, and the one for a certificate not trusted.
constexpr std::string_view kErrorPages[] = {"about:neterror?", "about:certerror?"};

// Gives -1 for any character that is not a hex digit, so QueryValue leaves that escape as it
// stands.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A query value with its %XX escapes and '+' undone; a broken escape stays
// as it stands.
std::string QueryValue(std::string_view text) {
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      value += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() &&
               HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // For example, "%3A" gives 3*16+10 = 58, which is ':'; i then skips both digits.
      value += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      value += text[i];
    }
  }
  return value;
}

}  // namespace

std::optional<TErrorPage> ReadErrorPage(std::string_view address) {
  std::string_view query;
  for (auto prefix : kErrorPages)
    if (address.starts_with(prefix)) query = address.substr(prefix.size());
  // An address with neither prefix, or with a prefix and no query after it, gives nothing.
  if (query.empty()) return std::nullopt;
  query = query.substr(0, query.find('#'));
  TErrorPage page;
  while (!query.empty()) {
    auto end = query.find('&');
    std::string_view pair = query.substr(0, end);
    // Once no '&' is left, this pair was the last one and the loop ends.
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    auto equals = pair.find('=');
    // A pair without '=' is skipped; a later "e" or "u" replaces an earlier one.
    if (equals == std::string_view::npos) continue;
    auto name = pair.substr(0, equals);
    if (name == "e")
      page.code = QueryValue(pair.substr(equals + 1));
    else if (name == "u")
      page.url = QueryValue(pair.substr(equals + 1));
  }
  // Without a failure code the address does not count as an error page.
  if (page.code.empty()) return std::nullopt;
  return page;
}

}  // namespace pelmora::firefox
