#pragma once
// Conversions between wide (UTF-16) text and 8-bit text, which on this
// platform is UTF-8. Ill-formed input becomes U+FFFD; nothing throws.
#include <string>
#include <string_view>

namespace pelmora::com {

std::u16string ToWide(std::string_view utf8);
std::string ToUtf8(std::u16string_view wide);

}  // namespace pelmora::com
