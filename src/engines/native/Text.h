#pragma once
// Small text helpers of the embedded browser (HTML's ASCII rules).
#include <string>
#include <string_view>

namespace pelmora::native {

bool IsHtmlSpace(char16_t c);
std::u16string AsciiLower(std::u16string_view text);
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
// Trims HTML white space and turns every inner run of it into one space.
std::u16string CollapseWhiteSpace(std::u16string_view text);
std::u16string TrimHtmlSpace(std::u16string_view text);
// A non-negative decimal number as HTML parses it (leading white space
// allowed, digits up to the first non-digit); -1 when there is none.
long long ParseNonNegative(std::u16string_view text);

}  // namespace pelmora::native
