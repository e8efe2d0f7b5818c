#pragma once
// Lower-casing of protocol and markup names (schemes, header, tag and event
// names), which are ASCII whatever the locale.
#include <string>

namespace pelmora::chromium {

inline std::u16string AsciiLower(std::u16string text) {
  for (auto& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

}  // namespace pelmora::chromium
