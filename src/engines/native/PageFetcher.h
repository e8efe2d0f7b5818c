#pragma once
// Where the embedded browser's pages come from: an in-memory map of
// addresses (tests, generated pages), about:blank, file:// and http(s)://
// (libcurl, with time-outs, a size cap and a bounded number of redirects).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/com/Exception.h"

namespace pelmora::native {

// A page that could not be had, with a one-line reason; HttpStatus() is the
// server's status when it answered with an error, else 0.
class EFetchError : public com::Exception {
 public:
  explicit EFetchError(const std::string& message, long httpStatus = 0)
      : com::Exception(message), httpStatus_(httpStatus) {}
  long HttpStatus() const { return httpStatus_; }

 private:
  long httpStatus_;
};

struct TPageRequest {
  std::u16string url;
  bool post = false;
  std::vector<std::uint8_t> body;
  std::u16string headers;
};

inline TPageRequest GetRequest(std::u16string url) {
  TPageRequest request;
  request.url = std::move(url);
  return request;
}

struct TPage {
  std::u16string url;       // after redirects
  std::string contentType;  // lower case, without parameters
  std::string charset;      // from the content type, lower case; may be empty
  std::string bytes;
};

struct TFetchOptions {
  long connectTimeoutSeconds = 15;
  long timeoutSeconds = 60;
  std::size_t maxBytes = 32u << 20;
  long maxRedirects = 10;
  // Whether pages may come from files and from the network; memory pages
  // and about:blank always may.
  bool allowFiles = true;
  bool allowNetwork = true;
};

class TPageFetcher {
 public:
  explicit TPageFetcher(TFetchOptions options = {}) : options_(options) {}

  // Pages served from memory by exact address (a fragment is ignored); they
  // answer GET and POST alike.
  void AddPage(const std::u16string& url, std::string bytes, std::string contentType = "text/html");
  // True for addresses this fetcher can load (memory, about:, file:, http(s):).
  bool CanFetch(const std::u16string& url) const;
  // Throws EFetchError when the page cannot be had.
  TPage Fetch(const TPageRequest& request);
  // Every request made, in order.
  const std::vector<TPageRequest>& Requests() const { return requests_; }

 private:
  TPage FetchFile(const std::u16string& url) const;
  TPage FetchHttp(const TPageRequest& request) const;

  TFetchOptions options_;
  std::map<std::u16string, TPage> memory_;
  std::vector<TPageRequest> requests_;
};

// Splits "text/html; charset=UTF-8" into its lower-case type and charset.
void ParseContentType(std::string_view header, std::string& type, std::string& charset);
// Whether the address is a local file's (file:), one a page from the web
// may not show or go to.
bool IsFileUrl(std::u16string_view url);
// Whether the address is on the web (http: or https:).
bool IsWebUrl(std::u16string_view url);
// A file name made into a file:// address (absolute, escaped).
std::u16string FileUrlFromPath(const std::string& path);

}  // namespace pelmora::native
