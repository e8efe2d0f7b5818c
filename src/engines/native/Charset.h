#pragma once
// Decoding a page's bytes to UTF-8 for the parser, as browsers decode them:
// the encoding comes from a byte order mark, then the server's charset (or
// the charset an in-memory page was given), then a META declaration in the
// first kilobyte; labels are read as the Encoding Standard reads them.
// Unlabelled pages are UTF-8 when they are valid UTF-8, else windows-1252.
#include <string>
#include <string_view>

namespace pelmora::native {

struct TDecodedPage {
  std::string utf8;
  std::string charset;  // lower case, as the document reports it
};

TDecodedPage DecodePage(std::string_view bytes, std::string_view declaredCharset);
// The bytes decoded from the encoding (a name EncodingForLabel gives) to
// UTF-8; bytes that do not decode become U+FFFD.
std::string DecodeAs(std::string_view bytes, const std::string& encoding);

}  // namespace pelmora::native
