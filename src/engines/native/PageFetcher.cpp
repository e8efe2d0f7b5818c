/*
 * Loads the bytes and content type of a page from one of four sources, tried in order: pages added
 * to an in-memory map, about: addresses, file: addresses and http(s): addresses. CanFetch applies
 * the options' file and network switches, and Fetch records each request before it tries to load
 * it. Memory pages are keyed by address without the fragment. File and HTTP loads share the
 * options' byte cap and throw EFetchError with a one-line reason when they fail.
 */
#include "engines/native/PageFetcher.h"

#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/com/Exception.h"
#include "platform/com/WideText.h"

namespace pelmora::native {

namespace {

std::u16string WithoutFragment(const std::u16string& url) { return url.substr(0, url.find(u'#')); }

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string Lower(std::string text) {
  for (auto& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

std::string Trim(std::string_view text) {
  // Quotes are trimmed along with white space, so a parameter such as charset="UTF-8" yields
  // UTF-8.
  auto begin = text.find_first_not_of(" \t\r\n\"'");
  if (begin == std::string_view::npos) return {};
  auto end = text.find_last_not_of(" \t\r\n\"'");
  return std::string(text.substr(begin, end - begin + 1));
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' followed by two hex digits becomes one byte, so "a%20b" becomes "a b". A '%' without
    // two hex digits after it is kept as it is.
    if (text[i] == '%' && i + 2 < text.size() + 0 &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string TypeFromExtension(const std::filesystem::path& path) {
  auto extension = Lower(path.extension().string());
  // A file with no extension is treated as HTML, and so is any extension not listed below.
  if (extension == ".html" || extension == ".htm" || extension == ".xhtml" || extension.empty())
    return "text/html";
  if (extension == ".txt") return "text/plain";
  if (extension == ".pdf") return "application/pdf";
  if (extension == ".png") return "image/png";
  if (extension == ".gif") return "image/gif";
  if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
  if (extension == ".swf") return "application/x-shockwave-flash";
  return "text/html";
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Download {
  std::string* bytes;
  std::size_t maxBytes;
  bool tooLarge = false;
};

// libcurl calls this for each piece of the body. Returning a count other than `length` makes
// libcurl stop the transfer with a write error, and FetchHttp checks tooLarge first so that the
// error names the size.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  std::size_t length = size * count;
  if (download->bytes->size() + length > download->maxBytes) {
    download->tooLarge = true;
    return 0;  // ends the transfer
  }
  download->bytes->append(data, length);
  return length;
}

void EnsureCurl() {
  // The function-local static runs curl_global_init once. Its result is kept, so after a failed
  // start every later call throws.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!ready) throw EFetchError("the network library could not start");
}

}  // namespace

// Example: "Text/HTML; Charset=\"UTF-8\"" gives type "text/html" and charset "utf-8". With no ';'
// the charset stays empty.
void ParseContentType(std::string_view header, std::string& type, std::string& charset) {
  auto semicolon = header.find(';');
  type = Lower(Trim(header.substr(0, semicolon)));
  charset.clear();
  if (semicolon == std::string_view::npos) return;
  auto params = Lower(std::string(header.substr(semicolon + 1)));
  auto at = params.find("charset=");
  if (at == std::string::npos) return;
  auto value = params.substr(at + 8);
  // The charset value ends at the next ';' or at the end of the header, and surrounding quotes and
  // spaces are trimmed.
  charset = Trim(value.substr(0, value.find(';')));
}

bool IsFileUrl(std::u16string_view url) { return StartsWith(url, u"file:"); }

bool IsWebUrl(std::u16string_view url) {
  return StartsWith(url, u"http://") || StartsWith(url, u"https://");
}

std::u16string FileUrlFromPath(const std::string& path) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(path, error);
  // If the absolute path cannot be formed, the path is used as given.
  std::string text = error ? path : absolute.lexically_normal().string();
  std::string out = "file://";
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : text) {
    // Letters, digits and the listed characters are kept as they are. Every other byte, including
    // each byte of a multi-byte UTF-8 character, becomes %XX in upper-case hex, so a space becomes
    // %20.
    if (std::isalnum(c) || std::string_view("/-._~!$&'()*+,;=:@").find(static_cast<char>(c)) !=
                               std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return com::ToWide(out);
}

void TPageFetcher::AddPage(const std::u16string& url, std::string bytes, std::string contentType) {
  TPage page;
  page.url = url;
  ParseContentType(contentType, page.contentType, page.charset);
  page.bytes = std::move(bytes);
  // Adding the same address again, with or without a fragment, replaces the earlier page.
  memory_[WithoutFragment(url)] = std::move(page);
}

bool TPageFetcher::CanFetch(const std::u16string& url) const {
  return memory_.contains(WithoutFragment(url)) || StartsWith(url, u"about:") ||
         (options_.allowFiles && IsFileUrl(url)) || (options_.allowNetwork && IsWebUrl(url));
}

TPage TPageFetcher::Fetch(const TPageRequest& request) {
  // A request is recorded before it is tried, so Requests() also lists requests that then throw.
  requests_.push_back(request);
  auto it = memory_.find(WithoutFragment(request.url));
  if (it != memory_.end()) {
    TPage page = it->second;
    // The stored copy is returned under the requested address, so a fragment in the request is
    // kept in page.url.
    page.url = request.url;
    return page;
  }
  // Any about: address yields an empty HTML page in UTF-8 and never touches the disk or the
  // network.
  if (StartsWith(request.url, u"about:")) return TPage{request.url, "text/html", "utf-8", {}};
  if (!CanFetch(request.url))
    throw EFetchError("cannot load " + com::ToUtf8(request.url) + ": not allowed here");
  if (IsFileUrl(request.url)) return FetchFile(request.url);
  if (IsWebUrl(request.url)) return FetchHttp(request);
  throw EFetchError("cannot load " + com::ToUtf8(request.url) + ": unsupported address");
}

TPage TPageFetcher::FetchFile(const std::u16string& url) const {
  std::string text = com::ToUtf8(url).substr(5);  // after "file:"
  if (text.rfind("//", 0) == 0) {
    auto slash = text.find('/', 2);
    text = slash == std::string::npos ? "/" : text.substr(slash);  // drops "localhost" and the like
  }
  // Query and fragment are cut off before percent-decoding, so an encoded %3F stays part of the
  // file name.
  text = PercentDecode(text.substr(0, text.find_first_of("?#")));
  std::filesystem::path path(text);
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  if (error) throw EFetchError("cannot load " + text + ": " + error.message());
  // The byte cap is checked against the file's size before anything is read.
  if (size > options_.maxBytes)
    throw EFetchError("cannot load " + text + ": the file is too large");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFetchError("cannot load " + text + ": the file cannot be read");
  TPage page{url, TypeFromExtension(path), {}, std::string(size, '\0')};
  in.read(page.bytes.data(), static_cast<std::streamsize>(size));
  // The string is trimmed to what was actually read, in case the file shrank after its size was
  // taken. File pages carry no charset.
  page.bytes.resize(static_cast<std::size_t>(in.gcount()));
  return page;
}

TPage TPageFetcher::FetchHttp(const TPageRequest& request) const {
  EnsureCurl();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw EFetchError("the network library could not start");
  std::string url = com::ToUtf8(WithoutFragment(request.url));
  TPage page;
  Download download{&page.bytes, options_.maxBytes};
  std::unique_ptr<curl_slist, ListDeleter> headers;
  std::string headerText = com::ToUtf8(request.headers);
  // `request.headers` holds lines separated by CRLF. Each non-empty line becomes one header, and a
  // trailing CRLF or an empty line adds nothing.
  for (std::size_t start = 0; start < headerText.size();) {
    auto end = headerText.find("\r\n", start);
    if (end == std::string::npos) end = headerText.size();
    if (end > start)
      headers.reset(
          curl_slist_append(headers.release(), headerText.substr(start, end - start).c_str()));
    start = end + 2;
  }
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // Only http and https are allowed, both for the first request and for every redirect.
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, options_.maxRedirects);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, options_.timeoutSeconds);
  // libcurl's time-outs then do not use signals, which matters when transfers run on threads other
  // than the main one.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  // An empty string makes libcurl offer every encoding it supports and decode the body before
  // WriteBody sees it.
  curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "Mozilla/5.0 (X11; Linux x86_64) Pelmora/0.1");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &download);
  if (headers) curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  if (request.post) {
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS,
                     reinterpret_cast<const char*>(request.body.data()));
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  }
  CURLcode result = curl_easy_perform(curl.get());
  // A transfer stopped by WriteBody also fails with a curl error, so tooLarge is checked first to
  // report the real reason.
  if (download.tooLarge) throw EFetchError("cannot load " + url + ": the page is too large");
  if (result != CURLE_OK)
    throw EFetchError("cannot load " + url + ": " + curl_easy_strerror(result));
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400)
    throw EFetchError("cannot load " + url + ": HTTP status " + std::to_string(status), status);
  char* effective = nullptr;
  curl_easy_getinfo(curl.get(), CURLINFO_EFFECTIVE_URL, &effective);
  // The address after redirects becomes the page's address. Its fragment was removed before the
  // request was sent.
  page.url = com::ToWide(effective ? effective : url);
  char* type = nullptr;
  curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_TYPE, &type);
  // A response with no Content-Type is treated as HTML.
  ParseContentType(type ? type : "text/html", page.contentType, page.charset);
  return page;
}

}  // namespace pelmora::native
