#pragma once
// Firefox's own error page: a navigation that could not be had (a file that
// is not there, a host that is not found) commits this page in its place,
// sometimes without a network error or a failed navigation in the protocol.
// Its address names the kind of failure and the address that failed.
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::firefox {

struct TErrorPage {
  std::string code;  // "fileNotFound", "dnsNotFound", ...
  std::string url;   // the address that could not be loaded
};

// The failure an address of Firefox's error page tells; nothing for any
// other address.
std::optional<TErrorPage> ReadErrorPage(std::string_view address);

}  // namespace pelmora::firefox
