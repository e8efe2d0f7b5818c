#pragma once
// Making a form's action absolute, as the system's URL combiner does.
#include <string>

namespace pelmora::bho {

// The combiner's result holds at most this many characters.
inline constexpr std::size_t kCombinedUrlLimit = 2048;

// Throws "Error in InternetCombineUrl!" when the addresses cannot be
// combined or the result does not fit the limit.
std::u16string CombineUrl(const std::u16string& base, const std::u16string& relative);

}  // namespace pelmora::bho
