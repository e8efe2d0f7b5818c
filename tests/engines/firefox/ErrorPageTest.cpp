// Reading Firefox's error page address: the kind of failure and the address
// that failed, escapes undone; any other address is no error page.
#include <gtest/gtest.h>

#include "engines/firefox/ErrorPage.h"

namespace pelmora::firefox {
namespace {

struct TCase {
  const char* address;
  const char* code;  // null: no error page
  const char* url;
};

TEST(ErrorPage, TellsTheFailureAndTheAddressThatFailed) {
  const TCase cases[] = {
      {"about:neterror?e=fileNotFound&u=file%3A///nonexistent/pelmora/page.html&c=UTF-8"
       "&captivePortalState=unknown&d=Firefox%20can%E2%80%99t%20find",
       "fileNotFound", "file:///nonexistent/pelmora/page.html"},
      {"about:neterror?u=http%3A//a.example/%3Fq%3D1%26r%3D2&e=dnsNotFound", "dnsNotFound",
       "http://a.example/?q=1&r=2"},
      // A broken escape stays as it stands, and a fragment is no part of it.
      {"about:neterror?e=netTimeout&u=http://a.example/%zz%4#u=x", "netTimeout",
       "http://a.example/%zz%4"},
      {"about:neterror?e=&u=file:///x", nullptr, nullptr},
      {"about:blank", nullptr, nullptr},
      {"http://a.example/about:neterror?e=fileNotFound", nullptr, nullptr},
      {"about:certerror?e=nssBadCert&u=https%3A//a.example/", "nssBadCert", "https://a.example/"},
      {"about:neterror?", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    auto page = ReadErrorPage(c.address);
    if (!c.code) {
      EXPECT_FALSE(page);
      continue;
    }
    ASSERT_TRUE(page);
    EXPECT_EQ(page->code, c.code);
    EXPECT_EQ(page->url, c.url);
  }
}

}  // namespace
}  // namespace pelmora::firefox
