/*
 * Checks CombineUrl on pairs of base and reference: relative paths, dot segments, query-only and
 * empty references, and lowercased hosts. It also covers trimmed spaces, backslashes turned into
 * slashes, percent-encoded spaces, and no result for a base that is not a URL.
 */
#include <gtest/gtest.h>

#include "platform/win/UrlCombine.h"

namespace pelmora::win {
namespace {

TEST(UrlCombine, ResolvesReferencesAsABrowserDoes) {
  struct Case {
    std::u16string base, relative;
    std::optional<std::u16string> expected;
  } cases[] = {
      {u"http://a.example/dir/", u"login", u"http://a.example/dir/login"},
      {u"http://a.example/dir/page?x", u"../up", u"http://a.example/up"},
      {u"http://a.example/dir/page", u"?q=1", u"http://a.example/dir/page?q=1"},
      {u"http://a.example/dir/page#f", u"", u"http://a.example/dir/page"},
      {u"http://A.Example", u"x", u"http://a.example/x"},
      {u"http://a.example/", u"  //b.example/p  ", u"http://b.example/p"},
      {u"http://a.example/", u"a b\\c", u"http://a.example/a%20b/c"},
      {u"about:blank", u"https://b.example", u"https://b.example/"},
      {u"file:///tmp/a.html", u"b.html", u"file:///tmp/b.html"},
      {u"not a base", u"x", std::nullopt},
  };
  // An empty reference keeps the base but drops its fragment.
  for (const auto& c : cases) EXPECT_EQ(CombineUrl(c.base, c.relative), c.expected);
}

}  // namespace
}  // namespace pelmora::win
