// Navigation of the embedded browser beyond what both engines share: its
// strict one-frame-at-a-time event order, its refresh limit, plug-in
// documents, load errors and new windows.
#include <gtest/gtest.h>

#include "engines/native/Browser.h"
#include "support/PageFixture.h"

namespace pelmora::native {
namespace {

using testing::TPageFixture;
using Log = std::vector<std::string>;

TEST(Navigation, RaisesEventsInTheFixedOrderForFramesAndInlineFrames) {
  TPageFixture page;
  page.AddPage("http://f.example/top.html",
               "<frameset><frame src='left.html' name='left'><frame src='right.html'></frameset>");
  page.AddPage("http://f.example/left.html", "<iframe src='inner.html'></iframe>");
  page.AddPage("http://f.example/right.html", "<p>right");
  page.AddPage("http://f.example/inner.html", "<p>inner");
  // Only the top frame's BeforeNavigate2 is raised inside Navigate; every other event waits for
  // the loop.
  page.Navigate("http://f.example/top.html");
  EXPECT_EQ(page.log, Log{"BeforeNavigate2 http://f.example/top.html"});  // raised at once
  page.RunUntilIdle();
  // Each frame loads completely, nested inline frame included, before the next frame starts;
  // DocumentComplete comes innermost first and the top last, followed by a single
  // DownloadComplete.
  EXPECT_EQ(page.log, (Log{"BeforeNavigate2 http://f.example/top.html",
                           "NavigateComplete2 http://f.example/top.html",
                           "BeforeNavigate2 http://f.example/left.html",
                           "NavigateComplete2 http://f.example/left.html",
                           "BeforeNavigate2 http://f.example/inner.html",
                           "NavigateComplete2 http://f.example/inner.html",
                           "DocumentComplete http://f.example/inner.html",
                           "DocumentComplete http://f.example/left.html",
                           "BeforeNavigate2 http://f.example/right.html",
                           "NavigateComplete2 http://f.example/right.html",
                           "DocumentComplete http://f.example/right.html",
                           "DocumentComplete http://f.example/top.html", "DownloadComplete"}));
  // The frames are listed in document order; the left one is a browser whose parent is the top
  // browser and which shares its window handle.
  auto frames = page.Document().query<dom::IOleContainer>()->EnumObjects();
  ASSERT_EQ(frames.size(), 2u);
  auto left = frames[0].query<dom::IWebBrowser2>();
  EXPECT_EQ(left->LocationURL(), u"http://f.example/left.html");
  EXPECT_TRUE(com::SameObject(left->ParentBrowser(), page.browser));
  EXPECT_EQ(left->HWND(), page.browser->HWND());
}

TEST(Navigation, StopsFollowingAPageThatRefreshesItselfForEver) {
  TPageFixture page;
  page.AddPage("http://r.example/loop", "<meta http-equiv='refresh' content='0'>");
  page.Load("http://r.example/loop");
  // A zero-delay refresh to the page itself reloads it; the first load plus kMaxAutomaticRefreshes
  // refreshes each end in DownloadComplete, and then the refreshing stops.
  EXPECT_EQ(std::count(page.log.begin(), page.log.end(), "DownloadComplete"),
            kMaxAutomaticRefreshes + 1);
}

TEST(Navigation, AFrameWithAPluginDocumentIsABrowserWithoutHtml) {
  TPageFixture page;
  page.AddPage("http://p.example/",
               "<iframe src='doc.pdf'></iframe><iframe src='b.html'></iframe><embed src='x.swf'>");
  page.AddPage("http://p.example/doc.pdf", "%PDF-1.4", "application/pdf");
  page.AddPage("http://p.example/b.html", "<p>b");
  auto document = page.Load("http://p.example/");
  // The PDF frame gives a browser whose document is not HTML, the HTML frame gives an HTML
  // document, and the embed gives no browser at all.
  auto objects = document.query<dom::IOleContainer>()->EnumObjects();
  ASSERT_EQ(objects.size(), 3u);
  auto plugin = objects[0].query<dom::IWebBrowser2>();
  ASSERT_TRUE(plugin);
  EXPECT_TRUE(plugin->Document());
  EXPECT_FALSE(plugin->Document().query<dom::IHTMLDocument2>());
  EXPECT_TRUE(objects[1].query<dom::IWebBrowser2>()->Document().query<dom::IHTMLDocument2>());
  EXPECT_FALSE(objects[2].query<dom::IWebBrowser2>());
}

TEST(Navigation, APageThatCannotBeLoadedCompletesEmptyWithItsReason) {
  TPageFixture page;
  const std::string url = "file:///nonexistent/pelmora/page.html";
  page.Load(url);
  // A load that fails raises NavigateError with kNavigationFailed and still completes with the
  // usual events, leaving an empty document without forms.
  EXPECT_EQ(page.log,
            (Log{"BeforeNavigate2 " + url,
                 "NavigateError " + url + " " + std::to_string(dom::kNavigationFailed),
                 "NavigateComplete2 " + url, "DocumentComplete " + url, "DownloadComplete"}));
  // LoadError is reached through the concrete TBrowser, since the shared browser interface does
  // not offer it.
  auto* browser = static_cast<TBrowser*>(page.browser.get());
  EXPECT_NE(browser->LoadError(), u"");
  EXPECT_EQ(page.Document()->Forms()->Length(), 0);
}

TEST(Navigation, PropertiesAndTargetsOfNewWindows) {
  TPageFixture page;
  page.browser->PutProperty(u"IsMain", Variant(true));
  // A stored property is returned as it was put; a name that was never put gives an empty Variant.
  EXPECT_TRUE(page.browser->GetProperty(u"IsMain").asBool());
  EXPECT_TRUE(page.browser->GetProperty(u"other").isEmpty());
  auto document = page.LoadHtml("<a id='new' href='n.html' target='_blank'>n</a>");
  page.AddPage("http://test.example/n.html", "<p>n");
  page.log.clear();
  page.ById(document, u"new")->Click();
  page.RunUntilIdle();
  ASSERT_FALSE(page.log.empty());
  // A _blank target raises NewWindow2 first; the new window is one the host opened, and the first
  // window keeps its document.
  EXPECT_EQ(page.log[0], "NewWindow2 http://test.example/n.html");
  ASSERT_EQ(page.host.OpenedWindows().size(), 1u);
  EXPECT_EQ(page.host.OpenedWindows()[0]->LocationURL(), u"http://test.example/n.html");
  EXPECT_EQ(page.Document().get(), document.get());
}

}  // namespace
}  // namespace pelmora::native
