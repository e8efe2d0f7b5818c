/*
 * Resolves a reference against a base with uriparser. Both texts are cleaned the lenient way,
 * parsed, merged, syntax-normalised and written back, and an authority address without a path gets
 * a root slash. Any failed step yields no result.
 */
#include "platform/win/UrlCombine.h"

#include <uriparser/Uri.h>

#include <memory>
#include <vector>

#include "platform/com/WideText.h"

namespace pelmora::win {

namespace {

// Owns a uriparser address; its members are freed only when parsed was set by a successful parse
// or merge.
struct Uri {
  UriUriA uri{};
  bool parsed = false;
  ~Uri() {
    if (parsed) uriFreeUriMembersA(&uri);
  }
  bool Parse(const std::string& text) {
    const char* error = nullptr;
    parsed = uriParseSingleUriA(&uri, text.c_str(), &error) == URI_SUCCESS;
    return parsed;
  }
};

bool IsSpace(char16_t c) { return c <= 0x20; }

// What a browser does to an address before parsing it: trim, drop tabs and
// line breaks, escape the characters RFC 3986 does not allow.
std::string Clean(const std::u16string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  std::string utf8 = com::ToUtf8(std::u16string_view(text).substr(begin, end - begin));
  std::string out;
  out.reserve(utf8.size());
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    // Tabs and line breaks inside the text vanish. Each other disallowed UTF-8 byte becomes %XX,
    // so a space gives %20 and é gives %C3%A9.
    if (c == '\t' || c == '\n' || c == '\r') continue;
    bool allowed = c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' &&
                   c != '^' && c != '`' && c != '{' && c != '|' && c != '}';
    // Every backslash becomes a slash. Percent signs stay as they are, so existing escapes are not
    // escaped twice.
    if (c == '\\') {
      out += '/';
    } else if (allowed || c == '%' || c == '#' || c == '[' || c == ']') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string ToText(const UriUriA& uri) {
  int length = 0;
  // The required count excludes the terminator, so the buffer gets one more character and is cut
  // back afterwards.
  if (uriToStringCharsRequiredA(&uri, &length) != URI_SUCCESS) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  if (uriToStringA(text.data(), &uri, length + 1, nullptr) != URI_SUCCESS) return {};
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// An authority-based address without a path gets "/" as browsers show it.
std::string WithRootPath(const UriUriA& uri, const std::string& text) {
  auto authority = text.find("//");
  if (!uri.hostText.first || uri.pathHead || authority == std::string::npos) return text;
  auto cut = text.find_first_of("/?#", authority + 2);
  if (cut != std::string::npos && text[cut] == '/') return text;
  if (cut == std::string::npos) return text + "/";
  return text.substr(0, cut) + "/" + text.substr(cut);
}

}  // namespace

std::optional<std::u16string> CombineUrl(const std::u16string& base,
                                         const std::u16string& relative) {
  // The parsed addresses point into these texts.
  const std::string baseText = Clean(base), relativeText = Clean(relative);
  // Declared after the texts they point into, so they are destroyed before them.
  Uri baseUri, relUri, result;
  if (!baseUri.Parse(baseText) || !baseUri.uri.scheme.first) return std::nullopt;
  if (!relUri.Parse(relativeText)) return std::nullopt;
  if (uriAddBaseUriA(&result.uri, &relUri.uri, &baseUri.uri) != URI_SUCCESS) return std::nullopt;
  // Set only after the merge succeeded, so the destructor frees the merged members.
  result.parsed = true;
  uriNormalizeSyntaxA(&result.uri);
  std::string text = ToText(result.uri);
  if (text.empty()) return std::nullopt;
  return com::ToWide(WithRootPath(result.uri, text));
}

}  // namespace pelmora::win
