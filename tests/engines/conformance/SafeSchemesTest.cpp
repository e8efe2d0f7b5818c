// A page from the web never shows a local file: not in a frame, not by a
// link, a form or a refresh, not in a frame its owner navigates, and not in
// a window it opens; a page opened from a file may. A refresh that fails
// leaves the page that asked for it. The web pages come from a server on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/EnginePage.h"
#include "support/LocalHttpServer.h"
#include "support/SafeSchemePages.h"
#include "support/TempDir.h"

namespace pelmora::testing {
namespace {

using Log = std::vector<std::string>;

class SafeSchemes : public ::testing::TestWithParam<host::EngineKind> {
 protected:
  SafeSchemes() {
    std::ofstream(folder.path() / "secret.html") << "<form><input name='secret'></form>";
    std::ofstream(folder.path() / "local.html")
        << "<iframe src='secret.html'></iframe><a id='link' href='secret.html'>s</a>";
  }
  void SetUp() override {
    if (auto reason = EngineSkipReason(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
    page_ = std::make_unique<TEnginePage>(GetParam(), true);
  }

  TEnginePage& page() { return *page_; }
  std::string FileUrl(const char* name) const {
    return "file://" + (folder.path() / name).string();
  }
  std::string Secret() const { return FileUrl("secret.html"); }
  std::string Refused(const std::string& url) const {
    return "NavigateError " + url + " " + std::to_string(dom::kNavigationRefused);
  }
  bool Logged(const std::string& line) {
    return std::find(page().log.begin(), page().log.end(), line) != page().log.end();
  }
  ComPtr<dom::IWebBrowser2> Frame(int index) {
    return page()
        .Document()
        .query<dom::IOleContainer>()
        ->EnumObjects()[index]
        .query<dom::IWebBrowser2>();
  }
  // A frame that was refused its page may have no document at all.
  std::int32_t FormsOf(const ComPtr<dom::IWebBrowser2>& browser) {
    auto document = browser->Document().query<dom::IHTMLDocument2>();
    return document ? document->Forms()->Length() : 0;
  }

  pelmora::test::TempDir folder;
  pelmora::test::LocalHttpServer server{pelmora::test::SafeSchemePages(Secret())};

 private:
  std::unique_ptr<TEnginePage> page_;
};

TEST_P(SafeSchemes, AWebPagesFrameShowsNoFile) {
  page().Load(server.Url("/frames"));
  EXPECT_TRUE(Logged(Refused(Secret()))) << ::testing::PrintToString(page().log);
  auto refused = Frame(0);
  EXPECT_NE(refused->LocationURL(), com::ToWide(Secret()));
  EXPECT_EQ(FormsOf(refused), 0);
  EXPECT_EQ(FormsOf(Frame(1)), 1);  // the frames after it load as ever

  // Nor does its owner put a file into it; the window itself may go there.
  page().log.clear();
  Frame(1)->Navigate(com::ToWide(Secret()));
  page().RunUntilIdle();
  EXPECT_EQ(page().log, Log{Refused(Secret())});
  EXPECT_EQ(FormsOf(Frame(1)), 1);
  page().Load(Secret());
  EXPECT_EQ(page().Document()->Forms()->Length(), 1);
}

TEST_P(SafeSchemes, AWebPageNeitherRefreshesNorLinksNorPostsToAFile) {
  auto document = page().Load(server.Url("/refresh"));
  EXPECT_EQ(page().log.back(), Refused(Secret()));
  EXPECT_EQ(page().Document().get(), document.get());

  document = page().Load(server.Url("/links"));
  page().log.clear();
  page().ById(document, u"link")->Click();
  page().RunUntilIdle();
  page().ById(document, u"blank")->Click();
  page().RunUntilIdle();
  page().ById(document, u"go")->Click();
  page().RunUntilIdle();
  EXPECT_EQ(page().log, Log(3, Refused(Secret())));
  EXPECT_EQ(page().Document().get(), document.get());
  EXPECT_EQ(page().browser->LocationURL(), com::ToWide(server.Url("/links")));
  EXPECT_TRUE(page().engine->OpenedWindows().empty());
}

TEST_P(SafeSchemes, APageOpenedFromAFileShowsFiles) {
  auto document = page().Load(FileUrl("local.html"));
  EXPECT_EQ(FormsOf(Frame(0)), 1);
  page().ById(document, u"link")->Click();
  page().RunUntilIdle();
  EXPECT_EQ(page().browser->LocationURL(), com::ToWide(Secret()));
  EXPECT_EQ(page().Document()->Forms()->Length(), 1);
}

TEST_P(SafeSchemes, ARefreshThatFailsLeavesThePageThatAskedForIt) {
  auto url = server.Url("/gone-refresh");
  auto gone = server.Url("/gone");
  auto document = page().Load(url);
  EXPECT_TRUE(Logged("BeforeNavigate2 " + gone)) << ::testing::PrintToString(page().log);
  EXPECT_EQ(page().log.back() == "DownloadComplete" ? page().log.end()[-2] : page().log.back(),
            "NavigateError " + gone + " 404");
  EXPECT_EQ(page().Document().get(), document.get());
  EXPECT_EQ(page().browser->LocationURL(), com::ToWide(url));
  EXPECT_EQ(page().engine->LoadError(page().browser), u"");
  EXPECT_EQ(document->Forms()->Length(), 1);
}

PELMORA_ON_EVERY_ENGINE(SafeSchemes);

}  // namespace
}  // namespace pelmora::testing
