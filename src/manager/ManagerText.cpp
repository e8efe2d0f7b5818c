/*
 * Converts between the interface's wide strings and UTF-8, and between byte-stream variants and
 * blobs, where an empty blob and a non-array variant both stand for none. It also derives the page
 * key and site key under which records are filed.
 */
#include "manager/ManagerText.h"

#include <algorithm>
#include <cctype>

#include "common/StreamPrimitives.h"
#include "platform/com/WideText.h"

namespace pelmora::manager {

std::string U8(const com::WideString& text) { return com::ToUtf8(text); }
com::WideString W(const std::string& text) { return com::ToWide(text); }

Blob BytesOf(const com::Variant& value) {
  if (!value.isArray()) return {};
  TMemoryStream stream;
  VariantToStream(value, stream);
  return stream.Bytes();
}

com::Variant StreamVariant(const Blob& bytes) {
  // Returning an empty variant lets a BytesOf and StreamVariant round trip keep none as none.
  if (bytes.empty()) return {};
  return com::ByteArray{0, bytes};
}

std::string PageKeyOf(const std::string& url) {
  auto first = url.find_first_not_of(" \t\r\n");
  std::string key = first == std::string::npos ? std::string() : url.substr(first);
  key = key.substr(0, key.find('?'));
  while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
  if (!key.empty() && key.back() == '/') key.pop_back();
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  for (const char* scheme : {"http://", "https://"}) {
    std::string prefix = std::string(scheme) + "www.";
    if (lower(key.substr(0, prefix.size())) == prefix) return scheme + key.substr(prefix.size());
  }
  return key;
}

std::string OriginKeyOf(const std::string& key) {
  std::size_t start = key.find("://");
  if (start == std::string::npos) return key;
  return key.substr(0, key.find('/', start + 3));
}

}  // namespace pelmora::manager
