#include "platform/win/Origins.h"


namespace pelmora {

namespace {

std::u16string AsciiLowerCase(std::u16string text) {
  for (auto& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return text;
}

// A scheme must start with a letter; digits, plus, minus and dot are accepted only after that.
bool SchemeCharacter(char16_t c, bool first) {
  bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  return letter || (!first && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
}

std::u16string DefaultPort(const std::u16string& scheme) {
  if (scheme == u"http" || scheme == u"ws") return u"80";
  if (scheme == u"https" || scheme == u"wss") return u"443";
  if (scheme == u"ftp") return u"21";
  return u"";
}

}  // namespace

std::u16string OriginOf(const std::u16string& url) {
  std::size_t start = 0;
  while (start < url.size() && url[start] <= u' ') ++start;
  std::size_t colon = start;
  while (colon < url.size() && SchemeCharacter(url[colon], colon == start)) ++colon;
  if (colon == start || colon >= url.size() || url[colon] != u':') return u"";
  std::u16string scheme = AsciiLowerCase(url.substr(start, colon - start));
  if (url.compare(colon + 1, 2, u"//") != 0) return u"";  // about:, data:, javascript:, mailto:
  std::size_t authorityStart = colon + 3;
  std::size_t authorityEnd = url.find_first_of(u"/?#\\", authorityStart);
  if (authorityEnd == std::u16string::npos) authorityEnd = url.size();
  std::u16string authority = url.substr(authorityStart, authorityEnd - authorityStart);
  // Only the text after the last @ is host and port, so user names and passwords never reach the
  // origin.
  if (auto at = authority.rfind(u'@'); at != std::u16string::npos) authority.erase(0, at + 1);
  authority = AsciiLowerCase(authority);
  if (scheme == u"file") return u"file://" + authority;
  if (scheme != u"http" && scheme != u"https" && scheme != u"ws" && scheme != u"wss" &&
      scheme != u"ftp")
    return u"";  // blob:, chrome:, ... are not the web's
  std::u16string host = authority, port;
  std::size_t portColon = authority.rfind(u':');
  bool bracketed = !authority.empty() && authority.front() == u'[';
  // A colon separates the port only when it comes after the closing bracket: "[::1]:8080" splits
  // into [::1] and 8080, while "[::1]" stays whole as the host.
  if (portColon != std::u16string::npos &&
      (!bracketed || authority.find(u']') < portColon)) {
    host = authority.substr(0, portColon);
    port = authority.substr(portColon + 1);
  }
  if (host.empty()) return u"";
  if (port.empty()) port = DefaultPort(scheme);
  // Leading zeros are then stripped down to one digit, so "000" becomes 0.
  for (char16_t c : port)
    if (c < u'0' || c > u'9') return u"";
  while (port.size() > 1 && port.front() == u'0') port.erase(0, 1);
  return scheme + u"://" + host + u":" + port;
}

// An address without an origin equals nothing, not even itself.
bool SameOrigin(const std::u16string& a, const std::u16string& b) {
  std::u16string origin = OriginOf(a);
  return !origin.empty() && origin == OriginOf(b);
}

std::u16string DocumentOrigin(const std::u16string& url, const std::u16string& creatorOrigin) {
  std::u16string lower = AsciiLowerCase(url);
  if (lower == u"about:blank" || lower == u"about:srcdoc") return creatorOrigin;
  return OriginOf(url);
}

std::u16string ActionOrigin(const std::u16string& action, const std::u16string& documentOrigin) {
  std::size_t start = 0;
  while (start < action.size() && action[start] <= u' ') ++start;
  // Leading characters up to space are skipped and the next eleven are compared in lower case, so
  // " JavaScript:x" counts.
  if (AsciiLowerCase(action.substr(start, 11)) == u"javascript:") return documentOrigin;
  return OriginOf(action);
}

}  // namespace pelmora
