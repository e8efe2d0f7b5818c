#pragma once
// Lower-casing of protocol and markup names (schemes, header, tag and event
// names), which are ASCII whatever the locale.
#include <string>
#include <string_view>

namespace pelmora::remote {

inline std::u16string AsciiLower(std::u16string text) {
  for (auto& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

// Whether the address has the scheme ("http:"), in any case.
inline bool HasScheme(const std::u16string& url, std::u16string_view scheme) {
  return AsciiLower(url.substr(0, scheme.size())) == scheme;
}

}  // namespace pelmora::remote
