#pragma once
// The encoding a page declares in its first kilobyte, or later in its head
// (as long as only the head's elements came), found as browsers find it
// before parsing: <meta charset=...> or <meta http-equiv="Content-Type"
// content="...; charset=...">, skipping comments and the attributes of other
// tags (so a "charset=" inside a script string or another attribute counts
// for nothing).
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::native {

// How many bytes of a page are looked at in any case.
inline constexpr std::size_t kPrescanBytes = 1024;

// The declared encoding's name (as EncodingForLabel gives it), or nothing.
// A page cannot declare UTF-16 in bytes that were readable as ASCII, so such
// a declaration means UTF-8; x-user-defined means windows-1252.
std::optional<std::string> PrescanMetaEncoding(std::string_view bytes);

}  // namespace pelmora::native
