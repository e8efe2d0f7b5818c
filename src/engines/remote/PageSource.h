#pragma once
// Where the documents of a remote-controlled browser may come from: pages
// served from memory (tests, generated pages) by exact address, and whether
// the network and files may be used. Document requests are held (Chromium:
// the Fetch domain, Firefox: a network intercept) and answered from here or
// let through.
#include <map>
#include <optional>
#include <string>

namespace pelmora::remote {

struct TMemoryPage {
  std::string bytes;
  std::string contentType;
};

struct TPageOptions {
  bool allowNetwork = true;
  bool allowFiles = true;
};

class TPageSource {
 public:
  explicit TPageSource(TPageOptions options = {}) : options_(options) {}

  void AddPage(const std::u16string& url, std::string bytes, std::string contentType = "text/html");
  // The page served from memory for an address (its fragment ignored).
  std::optional<TMemoryPage> Find(const std::u16string& url) const;
  const TPageOptions& Options() const { return options_; }

 private:
  TPageOptions options_;
  std::map<std::u16string, TMemoryPage> pages_;
};

// The address without its fragment.
std::u16string WithoutFragment(const std::u16string& url);
// Standard base64, as the protocol carries bodies.
std::string Base64Encode(std::string_view bytes);
std::string Base64Decode(std::string_view text);

}  // namespace pelmora::remote
