#pragma once
// Decoding a page's bytes to UTF-8 for the parser: byte order mark, then the
// server's charset, then a META charset in the first kilobyte; unlabelled
// pages are UTF-8 when they are valid UTF-8, else windows-1252.
#include <string>
#include <string_view>

namespace pelmora::native {

struct TDecodedPage {
  std::string utf8;
  std::string charset;  // lower case, as the document reports it
};

TDecodedPage DecodePage(std::string_view bytes, std::string_view declaredCharset);
// The charset a META element declares in the first kilobyte, or empty.
std::string SniffMetaCharset(std::string_view bytes);

}  // namespace pelmora::native
