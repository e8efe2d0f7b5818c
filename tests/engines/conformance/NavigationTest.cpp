// Navigation on both engines: the order of the browser events, frames as the
// container of their document, cancelling, refreshes and what happens to the
// old page.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/EnginePage.h"

namespace pelmora::testing {
namespace {

using Log = std::vector<std::string>;
using Navigation = TEngineTest;

// Returns the index of the first line equal to line. If there is none, it records a non-fatal
// failure naming that line and returns log.size(), so the comparisons that follow still run. For
// example, a 13-line log without the line gives 13.
std::ptrdiff_t At(const Log& log, const std::string& line) {
  auto found = std::find(log.begin(), log.end(), line);
  EXPECT_NE(found, log.end()) << line;
  return found - log.begin();
}

// Four pages, each with BeforeNavigate2, NavigateComplete2 and DocumentComplete, make 12 lines;
// one DownloadComplete for the whole load makes the 13 the test asserts below.
TEST_P(Navigation, RaisesEventsInOrderForFramesAndInlineFrames) {
  page().AddPage(
      "http://f.example/top.html",
      "<frameset><frame src='left.html' name='left'><frame src='right.html'></frameset>");
  page().AddPage("http://f.example/left.html", "<iframe src='inner.html'></iframe>");
  page().AddPage("http://f.example/right.html", "<p>right");
  page().AddPage("http://f.example/inner.html", "<p>inner");
  page().Navigate("http://f.example/top.html");
  // Navigate raises only the top page's BeforeNavigate2 before returning; every later event, the
  // frames' included, waits for RunUntilIdle.
  EXPECT_EQ(page().log, Log{"BeforeNavigate2 http://f.example/top.html"});  // raised at once
  page().RunUntilIdle();
  const Log& log = page().log;
  // Asserting the count first keeps a short or long log from producing a flood of At failures, and
  // prints the log to show which events came.
  ASSERT_EQ(log.size(), 13u) << ::testing::PrintToString(log);
  // Each page, frames included, raises its own three events in order.
  for (const char* name : {"top", "left", "right", "inner"}) {
    std::string url = std::string("http://f.example/") + name + ".html";
    EXPECT_LT(At(log, "BeforeNavigate2 " + url), At(log, "NavigateComplete2 " + url));
    EXPECT_LT(At(log, "NavigateComplete2 " + url), At(log, "DocumentComplete " + url));
  }
  auto at = [&](const char* event, const char* name) {
    return At(log, std::string(event) + " http://f.example/" + name + ".html");
  };
  // A frame starts after its parent shows its page and completes before it.
  EXPECT_LT(at("NavigateComplete2", "top"), at("BeforeNavigate2", "left"));
  EXPECT_LT(at("NavigateComplete2", "left"), at("BeforeNavigate2", "inner"));
  EXPECT_LT(at("DocumentComplete", "inner"), at("DocumentComplete", "left"));
  EXPECT_LT(at("DocumentComplete", "left"), at("DocumentComplete", "top"));
  // The right frame has no child frame, yet it too must complete before the top document.
  EXPECT_LT(at("DocumentComplete", "right"), at("DocumentComplete", "top"));
  EXPECT_EQ(log.back(), "DownloadComplete");

  // The top document's container lists only its own two frames, in source order, left then right.
  // The inner iframe belongs to left's document and is reached through it below.
  auto frames = page().Document().query<dom::IOleContainer>()->EnumObjects();
  ASSERT_EQ(frames.size(), 2u);
  auto left = frames[0].query<dom::IWebBrowser2>();
  EXPECT_EQ(left->LocationURL(), u"http://f.example/left.html");
  EXPECT_EQ(frames[1].query<dom::IWebBrowser2>()->LocationURL(), u"http://f.example/right.html");
  // A frame's parent browser must be the very top browser, compared by COM identity, and frames
  // share the top window's handle rather than having their own.
  EXPECT_TRUE(com::SameObject(left->ParentBrowser(), page().browser));
  EXPECT_EQ(left->HWND(), page().browser->HWND());
  auto inner = left->Document().query<dom::IOleContainer>()->EnumObjects();
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0].query<dom::IWebBrowser2>()->LocationURL(), u"http://f.example/inner.html");
}

// The frame's page comes from another site than its parent, and its document must still be
// reachable through the frame's browser.
TEST_P(Navigation, ShowsFramesOfOtherSitesInTheirDocumentsContainer) {
  page().AddPage("http://one.example/",
                 "<iframe src='http://two.example/'></iframe><form id='top'>");
  page().AddPage("http://two.example/", "<form id='inside'><input name='q'></form>");
  auto document = page().Load("http://one.example/");
  auto frames = document.query<dom::IOleContainer>()->EnumObjects();
  ASSERT_EQ(frames.size(), 1u);
  // The query leaves frame empty when the frame has no HTML document, and the assertion stops the
  // test there.
  auto frame = frames[0].query<dom::IWebBrowser2>()->Document().query<dom::IHTMLDocument2>();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->URL(), u"http://two.example/");
  ASSERT_EQ(frame->Forms()->Length(), 1);
  // Only the frame's own form is listed, not the parent page's form with id 'top'.
  EXPECT_EQ(frame->Forms()->Item(0)->Id(), u"inside");
}

TEST_P(Navigation, FiresTheTopWindowsLoadAfterItsDocumentCompletes) {
  page().AddPage("http://l.example/", "<p>x");
  // One sink hears the browser's events, the other the window's; load is only connected once the
  // window exists at DocumentComplete.
  auto sink = dom::MakeEventSink(dom::DIID_DWebBrowserEvents2);
  auto load = dom::MakeEventSink(dom::DIID_HTMLWindowEvents);
  load->Route(dom::DISPID_ONLOAD, [&](std::span<Variant>) {
    page().log.push_back("load");
    return Variant();
  });
  sink->Route(dom::DISPID_DOCUMENTCOMPLETE, [&](std::span<Variant>) {
    // Hook the window's load at DocumentComplete, as the helper does.
    load->Connect(ComPtr<com::IUnknown>(page().Document()->ParentWindow().get()));
    return Variant();
  });
  // The browser sink must be connected before Load so its DocumentComplete handler runs during
  // this load.
  sink->Connect(ComPtr<com::IUnknown>(page().browser.get()));
  page().Load("http://l.example/");
  // The window's load must fall between the top document's DocumentComplete and the final
  // DownloadComplete.
  EXPECT_EQ(page().log,
            (Log{"BeforeNavigate2 http://l.example/", "NavigateComplete2 http://l.example/",
                 "DocumentComplete http://l.example/", "load", "DownloadComplete"}));
  sink->Disconnect();
}

TEST_P(Navigation, ACancelledNavigationLeavesThePageAlone) {
  auto first = page().LoadHtml("<a id='go' href='next.html'>next</a>");
  page().AddPage("http://test.example/next.html", "<p>next");
  // Clearing drops the first page's own load events, so the comparison below sees only the link's
  // navigation.
  page().log.clear();
  page().cancelNext = true;
  page().ById(first, u"go")->Click();
  page().RunUntilIdle();
  // With cancelNext set, BeforeNavigate2 is the only event; no NavigateComplete2, DocumentComplete
  // or DownloadComplete follows.
  EXPECT_EQ(page().log, Log{"BeforeNavigate2 http://test.example/next.html"});
  // The browser still holds the same document object, and its address is the one LoadHtml gave it.
  EXPECT_EQ(page().Document().get(), first.get());
  EXPECT_EQ(first->URL(), u"http://test.example/page.html");
  EXPECT_EQ(first->All()->Length(), 4);  // the page is still there to read
}

// Page a's refresh has a 0-second delay, an upper-case REFRESH and a quoted URL, and is followed
// after a's DownloadComplete. Page b's 5-second refresh to c leaves no c events in the log by the
// time Load returns.
TEST_P(Navigation, FollowsAZeroDelayRefreshAfterLoadButNotALaterOne) {
  page().AddPage("http://r.example/a", "<meta http-equiv='REFRESH' content='0; URL=\"b\"'>");
  page().AddPage("http://r.example/b", "<meta http-equiv='refresh' content='5;url=c'>");
  page().Load("http://r.example/a");
  EXPECT_EQ(page().log,
            (Log{"BeforeNavigate2 http://r.example/a", "NavigateComplete2 http://r.example/a",
                 "DocumentComplete http://r.example/a", "DownloadComplete",
                 "BeforeNavigate2 http://r.example/b", "NavigateComplete2 http://r.example/b",
                 "DocumentComplete http://r.example/b", "DownloadComplete"}));
}

TEST_P(Navigation, OldPagesFailOnceReplacedAndHandlesSaySo) {
  auto old = page().LoadHtml("<form><input id='i'></form>");
  // The element handle is taken before the page is replaced and is used only afterwards.
  auto input = page().ById(old, u"i");
  page().LoadHtml("<p>new</p>", "http://test.example/other.html");
  try {
    input->TagName();
    FAIL() << "a handle into a replaced page answered";
  } catch (const com::OleException& error) {
    // The element handle reports the specific kElementGone code, not just any OLE error.
    EXPECT_EQ(error.errorCode(), dom::kElementGone);
  }
  // The old document itself also throws rather than answering with stale data.
  EXPECT_THROW(old->Forms(), com::OleException);
}

TEST_P(Navigation, APageThatCannotBeLoadedSaysWhy) {
  page().Load("file:///nonexistent/pelmora/page.html");
  // Loading a missing file leaves a non-empty error text on the engine for that browser.
  EXPECT_NE(page().engine->LoadError(page().browser), u"");
}

PELMORA_ON_EVERY_ENGINE(Navigation);

}  // namespace
}  // namespace pelmora::testing
