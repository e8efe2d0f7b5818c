// Origins as browsers compare them: scheme, host and port, nothing more.
#include "platform/win/Origins.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(Origins, AreSchemeHostAndPortWithTheDefaultPortWrittenOut) {
  struct Case {
    const char16_t* url;
    const char16_t* origin;
  } cases[] = {
      {u"https://Bank.Example/login?next=1", u"https://bank.example:443"},
      {u"https://bank.example:443/", u"https://bank.example:443"},
      {u"http://bank.example:8080/a", u"http://bank.example:8080"},
      {u"http://user:pw@bank.example/a", u"http://bank.example:80"},
      {u"HTTP://[::1]:8000/x", u"http://[::1]:8000"},
      {u"http://127.0.0.1:0080", u"http://127.0.0.1:80"},
      {u"file:///tmp/page.html", u"file://"},
      {u"about:blank", u""},
      {u"data:text/html,<form>", u""},
      {u"javascript:void(0)", u""},
      {u"blob:https://bank.example/1", u""},
      {u"http://bank.example:8o/", u""},
      {u"not an address", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(OriginOf(c.url), c.origin);
}

// Letter case and whether the default port is written make no difference. A subdomain, another
// scheme, or an IP address against a host name all make the origins differ. Two empty origins
// never match, so about:blank is not the same origin as about:blank.
TEST(Origins, AreNeverLenient) {
  EXPECT_TRUE(SameOrigin(u"https://bank.example/a", u"https://BANK.example:443/b?c"));
  EXPECT_FALSE(SameOrigin(u"https://www.bank.example/", u"https://bank.example/"));
  EXPECT_FALSE(SameOrigin(u"https://login.bank.example/", u"https://bank.example/"));
  EXPECT_FALSE(SameOrigin(u"http://bank.example/", u"https://bank.example/"));
  EXPECT_FALSE(SameOrigin(u"http://127.0.0.1:8000/", u"http://localhost:8000/"));
  EXPECT_FALSE(SameOrigin(u"about:blank", u"about:blank"));
  EXPECT_FALSE(SameOrigin(u"data:text/html,x", u"data:text/html,x"));
}

TEST(Origins, OfABlankFrameAreItsParents) {
  // about:blank and about:srcdoc take the parent's origin. A data URL gets no origin, and any
  // other URL gets its own origin whatever the parent is.
  EXPECT_EQ(DocumentOrigin(u"about:blank", u"https://bank.example:443"), u"https://bank.example:443");
  EXPECT_EQ(DocumentOrigin(u"about:srcdoc", u"https://bank.example:443"), u"https://bank.example:443");
  EXPECT_EQ(DocumentOrigin(u"data:text/html,x", u"https://bank.example:443"), u"");
  EXPECT_EQ(DocumentOrigin(u"https://a.example/", u"https://bank.example:443"), u"https://a.example:443");
}

TEST(Origins, OfAScriptActionAreItsDocuments) {
  const std::u16string bank = u"https://bank.example:443";
  // A javascript: action, even with a leading space and mixed case, takes the document's origin,
  // and takes none when the document has none. Any other action has its own origin, and a data
  // action has none.
  EXPECT_EQ(ActionOrigin(u"javascript:void(0)", bank), bank);
  EXPECT_EQ(ActionOrigin(u" JavaScript:send()", bank), bank);
  EXPECT_EQ(ActionOrigin(u"javascript:void(0)", u""), u"");
  EXPECT_EQ(ActionOrigin(u"https://other.example/collect", bank), u"https://other.example:443");
  EXPECT_EQ(ActionOrigin(u"data:text/html,x", bank), u"");
}

}  // namespace
}  // namespace pelmora
