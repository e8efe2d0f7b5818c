#include "engines/native/Charset.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

namespace pelmora::native {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

bool ValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
    if (extra == 0 || i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 2) return false;
    i += extra + 1;
  }
  return true;
}

bool IsUtf8Label(const std::string& label) {
  return label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8";
}

// Converts with ICU; bytes that do not decode become U+FFFD. False for an
// unknown charset.
bool Convert(std::string_view bytes, const std::string& charset, std::string& out) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(charset.c_str(), &status);
  if (U_FAILURE(status) || !converter) return false;
  ucnv_close(converter);
  icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), charset.c_str());
  out.clear();
  text.toUTF8String(out);
  return true;
}

// Replaces ill-formed sequences so the parser gets clean UTF-8.
std::string CleanUtf8(std::string_view bytes) {
  if (ValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())))
      .toUTF8String(out);
  return out;
}

}  // namespace

std::string SniffMetaCharset(std::string_view bytes) {
  std::string head = Lower(bytes.substr(0, 1024));
  for (std::size_t at = head.find("<meta"); at != std::string::npos;
       at = head.find("<meta", at + 5)) {
    auto end = head.find('>', at);
    std::string_view tag =
        std::string_view(head).substr(at, end == std::string::npos ? std::string::npos : end - at);
    auto found = tag.find("charset");
    if (found == std::string_view::npos) continue;
    std::size_t i = found + 7;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '"' || tag[i] == '\'')) ++i;
    std::size_t start = i;
    while (i < tag.size() && tag[i] != '"' && tag[i] != '\'' && tag[i] != ';' && tag[i] != ' ' &&
           tag[i] != '/')
      ++i;
    if (i > start) return std::string(tag.substr(start, i - start));
  }
  return {};
}

TDecodedPage DecodePage(std::string_view bytes, std::string_view declaredCharset) {
  TDecodedPage page;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return {CleanUtf8(bytes.substr(3)), "utf-8"};
  if (bytes.substr(0, 2) == "\xFF\xFE" && Convert(bytes.substr(2), "UTF-16LE", page.utf8))
    return {page.utf8, "utf-16le"};
  if (bytes.substr(0, 2) == "\xFE\xFF" && Convert(bytes.substr(2), "UTF-16BE", page.utf8))
    return {page.utf8, "utf-16be"};
  std::string label = Lower(declaredCharset);
  if (label.empty()) label = SniffMetaCharset(bytes);
  // A page cannot really be UTF-16 when its bytes were readable as ASCII.
  if (label.rfind("utf-16", 0) == 0) label = "utf-8";
  if (label.empty()) label = ValidUtf8(bytes) ? "utf-8" : "windows-1252";
  if (IsUtf8Label(label)) return {CleanUtf8(bytes), "utf-8"};
  if (label == "iso-8859-1" || label == "us-ascii" || label == "latin1") label = "windows-1252";
  if (Convert(bytes, label, page.utf8)) return {page.utf8, label};
  Convert(bytes, "windows-1252", page.utf8);
  return {page.utf8, "windows-1252"};
}

}  // namespace pelmora::native
