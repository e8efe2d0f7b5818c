// Navigation of the embedded browser: the order of its events, frames,
// cancelling, refreshes, new windows and what happens to the old page.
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
  page.Navigate("http://f.example/top.html");
  EXPECT_EQ(page.log, Log{"BeforeNavigate2 http://f.example/top.html"});  // raised at once
  page.RunUntilIdle();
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
  auto frames = page.Document().query<dom::IOleContainer>()->EnumObjects();
  ASSERT_EQ(frames.size(), 2u);
  auto left = frames[0].query<dom::IWebBrowser2>();
  EXPECT_EQ(left->LocationURL(), u"http://f.example/left.html");
  EXPECT_TRUE(com::SameObject(left->ParentBrowser(), page.browser));
  EXPECT_EQ(left->HWND(), page.browser->HWND());
}

TEST(Navigation, FiresTheTopWindowsLoadAfterItsDocumentCompletes) {
  TPageFixture page;
  page.AddPage("http://l.example/", "<p>x");
  auto sink = dom::MakeEventSink(dom::DIID_DWebBrowserEvents2);
  auto load = dom::MakeEventSink(dom::DIID_HTMLWindowEvents);
  load->Route(dom::DISPID_ONLOAD, [&](std::span<Variant>) {
    page.log.push_back("load");
    return Variant();
  });
  sink->Route(dom::DISPID_DOCUMENTCOMPLETE, [&](std::span<Variant>) {
    // Hook the window's load at DocumentComplete, as the helper does.
    load->Connect(ComPtr<com::IUnknown>(page.Document()->ParentWindow().get()));
    return Variant();
  });
  sink->Connect(ComPtr<com::IUnknown>(page.browser.get()));
  page.Load("http://l.example/");
  EXPECT_EQ(page.log,
            (Log{"BeforeNavigate2 http://l.example/", "NavigateComplete2 http://l.example/",
                 "DocumentComplete http://l.example/", "load", "DownloadComplete"}));
  sink->Disconnect();
}

TEST(Navigation, ACancelledNavigationLeavesThePageAlone) {
  TPageFixture page;
  auto first = page.LoadHtml("<a id='go' href='next.html'>next</a>");
  page.log.clear();
  page.cancelNext = true;
  page.ById(first, u"go")->Click();
  page.RunUntilIdle();
  EXPECT_EQ(page.log, Log{"BeforeNavigate2 http://test.example/next.html"});
  EXPECT_EQ(page.Document().get(), first.get());
  EXPECT_EQ(first->URL(), u"http://test.example/page.html");
}

TEST(Navigation, FollowsAZeroDelayRefreshAfterLoadButNotALaterOne) {
  TPageFixture page;
  page.AddPage("http://r.example/a", "<meta http-equiv='REFRESH' content='0; URL=\"b\"'>");
  page.AddPage("http://r.example/b", "<meta http-equiv='refresh' content='5;url=c'>");
  page.Load("http://r.example/a");
  EXPECT_EQ(page.log,
            (Log{"BeforeNavigate2 http://r.example/a", "NavigateComplete2 http://r.example/a",
                 "DocumentComplete http://r.example/a", "DownloadComplete",
                 "BeforeNavigate2 http://r.example/b", "NavigateComplete2 http://r.example/b",
                 "DocumentComplete http://r.example/b", "DownloadComplete"}));
}

TEST(Navigation, StopsFollowingAPageThatRefreshesItselfForEver) {
  TPageFixture page;
  page.AddPage("http://r.example/loop", "<meta http-equiv='refresh' content='0'>");
  page.Load("http://r.example/loop");
  EXPECT_EQ(std::count(page.log.begin(), page.log.end(), "DownloadComplete"),
            kMaxAutomaticRefreshes + 1);
}

TEST(Navigation, OldPagesFailOnceReplacedAndHandlesSaySo) {
  TPageFixture page;
  auto old = page.LoadHtml("<form><input id='i'></form>");
  auto input = page.ById(old, u"i");
  page.LoadHtml("<p>new</p>", "http://test.example/other.html");
  try {
    input->TagName();
    FAIL() << "a handle into a replaced page answered";
  } catch (const com::OleException& error) {
    EXPECT_EQ(error.errorCode(), dom::kElementGone);
  }
  EXPECT_THROW(old->Forms(), com::OleException);
}

TEST(Navigation, AFrameWithAPluginDocumentIsABrowserWithoutHtml) {
  TPageFixture page;
  page.AddPage("http://p.example/",
               "<iframe src='doc.pdf'></iframe><iframe src='b.html'></iframe><embed src='x.swf'>");
  page.AddPage("http://p.example/doc.pdf", "%PDF-1.4", "application/pdf");
  page.AddPage("http://p.example/b.html", "<p>b");
  auto document = page.Load("http://p.example/");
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
  EXPECT_EQ(page.log,
            (Log{"BeforeNavigate2 " + url,
                 "NavigateError " + url + " " + std::to_string(dom::kNavigationFailed),
                 "NavigateComplete2 " + url, "DocumentComplete " + url, "DownloadComplete"}));
  auto* browser = static_cast<TBrowser*>(page.browser.get());
  EXPECT_NE(browser->LoadError(), u"");
  EXPECT_EQ(page.Document()->Forms()->Length(), 0);
}

TEST(Navigation, PropertiesAndTargetsOfNewWindows) {
  TPageFixture page;
  page.browser->PutProperty(u"IsMain", Variant(true));
  EXPECT_TRUE(page.browser->GetProperty(u"IsMain").asBool());
  EXPECT_TRUE(page.browser->GetProperty(u"other").isEmpty());
  auto document = page.LoadHtml("<a id='new' href='n.html' target='_blank'>n</a>");
  page.AddPage("http://test.example/n.html", "<p>n");
  page.log.clear();
  page.ById(document, u"new")->Click();
  page.RunUntilIdle();
  ASSERT_FALSE(page.log.empty());
  EXPECT_EQ(page.log[0], "NewWindow2 http://test.example/n.html");
  ASSERT_EQ(page.host.OpenedWindows().size(), 1u);
  EXPECT_EQ(page.host.OpenedWindows()[0]->LocationURL(), u"http://test.example/n.html");
  EXPECT_EQ(page.Document().get(), document.get());
}

}  // namespace
}  // namespace pelmora::native
