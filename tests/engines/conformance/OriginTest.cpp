// Each document's origin as its browser gives it, on every engine: a frame's
// address is not its origin when it is sandboxed (opaque, written empty).
// (A blank frame's, its creator's, is a row of the hostile-page suite: a
// frame that was never navigated has no document on every engine.)
#include <gtest/gtest.h>

#include "support/EnginePage.h"

namespace pelmora::testing {
namespace {

using Origin = TEngineTest;

TEST_P(Origin, IsTheBrowsersNotTheAddresss) {
  page().AddPage("http://test.example/inner.html", "<p>inner</p>");
  auto document = page().LoadHtml(R"(<iframe src="inner.html"></iframe>
    <iframe sandbox="allow-scripts allow-forms" src="inner.html"></iframe>
    <iframe sandbox="allow-same-origin" src="inner.html"></iframe>
    <iframe sandbox src="inner.html"></iframe>)");
  EXPECT_EQ(document->Origin(), u"http://test.example:80");
  auto frames = document.query<dom::IOleContainer>()->EnumObjects();
  const std::u16string expected[] = {u"http://test.example:80", u"", u"http://test.example:80",
                                     u""};
  ASSERT_EQ(frames.size(), std::size(expected));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    auto frame = frames[i].query<dom::IWebBrowser2>()->Document().query<dom::IHTMLDocument2>();
    ASSERT_TRUE(frame) << i;
    EXPECT_EQ(frame->Origin(), expected[i]) << i;
  }
}

PELMORA_ON_EVERY_ENGINE(Origin);

}  // namespace
}  // namespace pelmora::testing
