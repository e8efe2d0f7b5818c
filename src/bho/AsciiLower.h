#pragma once
// Lower-casing of ASCII letters only, as tag names and types are compared.
#include <string>
#include <string_view>

namespace pelmora {

inline std::u16string AsciiLower(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return result;
}

}  // namespace pelmora
