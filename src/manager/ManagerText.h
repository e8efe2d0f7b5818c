#pragma once
// Text conversions between the interface's wide strings and the vault's
// UTF-8, byte-stream variants and the page keys under which data is filed.
#include <string>

#include "manager/Sqlite.h"
#include "platform/com/Variant.h"

namespace pelmora::manager {

std::string U8(const com::WideString& text);
com::WideString W(const std::string& text);
// The bytes of a byte-stream variant; empty for an empty variant.
Blob BytesOf(const com::Variant& value);
// A byte-stream variant; an empty variant for no bytes ("none").
com::Variant StreamVariant(const Blob& bytes);
// The page key of a page URL: cut at "?", one trailing "/" dropped, and a
// leading "http://www." or "https://www." (any case) reduced to the scheme.
std::string PageKeyOf(const std::string& url);
// The key of the page key's site: cut after its host and port
// ("https://example.com" for "https://example.com/login"). Logins are filed
// under it, for every page of the site.
std::string OriginKeyOf(const std::string& key);

}  // namespace pelmora::manager
