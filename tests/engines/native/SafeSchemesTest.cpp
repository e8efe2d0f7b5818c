// A page from the web never shows a local file: not in a frame, not by a
// link, a form or a refresh, and not in a frame its owner navigates; a page
// opened from a file may. A refresh that fails leaves the page that asked.
// The web pages come from a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engines/native/Browser.h"
#include "support/LocalHttpServer.h"
#include "support/PageFixture.h"
#include "support/SafeSchemePages.h"
#include "support/TempDir.h"

namespace pelmora::native {
namespace {

using testing::TPageFixture;

// These timeouts make a stuck local server fail the test instead of hanging it.
TFetchOptions WithNetwork() {
  TFetchOptions options;
  options.connectTimeoutSeconds = 5;
  options.timeoutSeconds = 10;
  return options;
}

class SafeSchemes : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the server already holds Secret() (which needs
  // folder's path) before the files are written, but still before any test loads them.
  SafeSchemes() {
    std::ofstream(folder.path() / "secret.html") << "<form><input name='secret'></form>";
    std::ofstream(folder.path() / "local.html")
        << "<iframe src='secret.html'></iframe><a id='link' href='secret.html'>s</a>";
  }

  std::string Secret() const {
    return com::ToUtf8(FileUrlFromPath((folder.path() / "secret.html").string()));
  }
  // This is the log line the fixture's browser writes for a navigation it refused with
  // kNavigationRefused.
  std::string Refused(const std::string& url) const {
    return "NavigateError " + url + " " + std::to_string(dom::kNavigationRefused);
  }
  // No file URL among the fetcher's requests shows the refusal happened before any fetch, not
  // after one.
  bool AskedForAFile() {
    const auto& requests = page.host.Fetcher().Requests();
    return std::any_of(requests.begin(), requests.end(),
                       [](const TPageRequest& request) { return IsFileUrl(request.url); });
  }
  // The index is not checked, so it must lie within the number of frames on the current page.
  ComPtr<dom::IWebBrowser2> Frame(int index) {
    return page.Document()
        .query<dom::IOleContainer>()
        ->EnumObjects()[index]
        .query<dom::IWebBrowser2>();
  }
  std::int32_t FormsOf(const ComPtr<dom::IWebBrowser2>& browser) {
    return browser->Document().query<dom::IHTMLDocument2>()->Forms()->Length();
  }

  pelmora::test::TempDir folder;
  pelmora::test::LocalHttpServer server{pelmora::test::SafeSchemePages(Secret())};
  TPageFixture page{WithNetwork()};
};

TEST_F(SafeSchemes, AWebPagesFrameShowsNoFile) {
  page.Load(server.Url("/frames"));
  EXPECT_NE(std::find(page.log.begin(), page.log.end(), Refused(Secret())), page.log.end());
  // The refused frame stays at about:blank without forms, while the second frame still loads its
  // form.
  auto refused = Frame(0);
  EXPECT_EQ(refused->LocationURL(), u"about:blank");
  EXPECT_EQ(FormsOf(refused), 0);
  EXPECT_EQ(FormsOf(Frame(1)), 1);  // the frames after it load as ever
  EXPECT_FALSE(AskedForAFile());

  // Nor does its owner put a file into it; the window itself may go there.
  page.log.clear();
  // The owning page cannot put the file into its frame either; the log holds only the refusal,
  // while loading the file into the window itself (below) works.
  Frame(1)->Navigate(com::ToWide(Secret()));
  page.RunUntilIdle();
  EXPECT_EQ(page.log, std::vector<std::string>{Refused(Secret())});
  EXPECT_FALSE(AskedForAFile());
  page.Load(Secret());
  EXPECT_EQ(page.Document()->Forms()->Length(), 1);
}

TEST_F(SafeSchemes, AWebPageNeitherRefreshesNorLinksNorPostsToAFile) {
  // The refresh to the file is refused, and the page that asked for it stays loaded.
  auto document = page.Load(server.Url("/refresh"));
  EXPECT_EQ(page.log.back(), Refused(Secret()));
  EXPECT_EQ(page.Document().get(), document.get());

  document = page.Load(server.Url("/links"));
  page.log.clear();
  // The link, the _blank link, the scripted navigation and the form post are each refused once,
  // and no new window opens.
  page.ById(document, u"link")->Click();
  page.ById(document, u"blank")->Click();
  page.ById(document, u"go")->Click();
  page.ById<dom::IHTMLFormElement>(document, u"form")->Submit();
  page.RunUntilIdle();
  EXPECT_EQ(page.log, std::vector<std::string>(4, Refused(Secret())));
  EXPECT_EQ(page.Document().get(), document.get());
  EXPECT_TRUE(page.host.OpenedWindows().empty());
  EXPECT_FALSE(AskedForAFile());
}

TEST_F(SafeSchemes, APageOpenedFromAFileShowsFiles) {
  auto local = com::ToUtf8(FileUrlFromPath((folder.path() / "local.html").string()));
  // A page opened from a file may show the file in its frame and follow its link to it.
  auto document = page.Load(local);
  EXPECT_EQ(FormsOf(Frame(0)), 1);
  page.ById(document, u"link")->Click();
  page.RunUntilIdle();
  EXPECT_EQ(page.browser->LocationURL(), com::ToWide(Secret()));
  EXPECT_EQ(page.Document()->Forms()->Length(), 1);
}

TEST_F(SafeSchemes, ARefreshThatFailsLeavesThePageThatAskedForIt) {
  auto url = server.Url("/gone-refresh");
  auto gone = server.Url("/gone");
  auto document = page.Load(url);
  // The refresh target answers 404: its navigation gets NavigateError and DownloadComplete but no
  // NavigateComplete2 or DocumentComplete, so the page, its address and its form stay, and
  // LoadError stays empty.
  EXPECT_EQ(page.log, (std::vector<std::string>{
                          "BeforeNavigate2 " + url, "NavigateComplete2 " + url,
                          "DocumentComplete " + url, "DownloadComplete", "BeforeNavigate2 " + gone,
                          "NavigateError " + gone + " 404", "DownloadComplete"}));
  EXPECT_EQ(page.Document().get(), document.get());
  EXPECT_EQ(page.browser->LocationURL(), com::ToWide(url));
  EXPECT_EQ(static_cast<TBrowser*>(page.browser.get())->LoadError(), u"");
  EXPECT_EQ(document->Forms()->Length(), 1);
}

}  // namespace
}  // namespace pelmora::native
