#pragma once
// CSS lengths as the embedded browser reads them for a desktop window
// (1280 by 800 pixels, 16-pixel text).
#include <optional>
#include <string_view>

namespace pelmora::native {

// The length in pixels ("12px", "-3em", "0", "50%" of percentBase, "2vw"),
// or nothing for what is not a plain length ("auto", "calc(...)").
std::optional<double> CssLengthPixels(std::u16string_view value, double percentBase);

}  // namespace pelmora::native
