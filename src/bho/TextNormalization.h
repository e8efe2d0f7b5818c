#pragma once
// The small text and address normalisations the page model shares: how a
// value is compared with a list option's text, and how a page's address
// becomes its page URL and page key.
#include <string>

namespace pelmora::bho {

// Trimmed of Unicode white space and control characters, lower-cased, every
// run of spaces inside reduced to one space (other white space stays).
std::u16string NormalizeText(const std::u16string& text);
// Trimmed of characters 0-32, cut before the first "?", one trailing "/" removed.
std::u16string NormalizeUrl(const std::u16string& url);
// "http://www." and "https://www." (any case) become "http://" and "https://".
std::u16string StripWwwPrefix(const std::u16string& url);
// Trimmed of characters 0-32 at both ends.
std::u16string TrimControls(const std::u16string& text);

}  // namespace pelmora::bho
