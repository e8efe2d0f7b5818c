#pragma once
// The system's URL combiner: makes a reference absolute against a base
// address, as a browser resolves a link (RFC 3986 with the browser's
// leniency: surrounding white space is dropped, backslashes in http(s)
// addresses count as slashes, spaces are escaped).
#include <optional>
#include <string>

namespace pelmora::win {

// Null when the base is not an absolute address or the reference cannot be
// parsed. An absolute reference is returned normalised.
std::optional<std::u16string> CombineUrl(const std::u16string& base,
                                         const std::u16string& relative);

}  // namespace pelmora::win
