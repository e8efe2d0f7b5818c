// Windows a page opens: a link or form aimed at "_blank" (and, on a browser
// that runs scripts, window.open) raises NewWindow2 on the opener; a sink
// may cancel it, else the page shows in a new top-level window and the
// opener stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "support/EnginePage.h"

namespace pelmora::testing {
namespace {

using Log = std::vector<std::string>;
using NewWindows = TEngineTest;

constexpr const char* kOpener =
    "<a id='link' href='n.html' target='_blank'>n</a>"
    "<form id='form' action='f.html' target='_blank'><input name='q' value='1'></form>";

// Cancels every NewWindow2 while it is connected.
class TCancelNewWindows {
 public:
  explicit TCancelNewWindows(const ComPtr<dom::IWebBrowser2>& browser)
      : sink_(dom::MakeEventSink(dom::DIID_DWebBrowserEvents2)) {
    sink_->Route(dom::DISPID_NEWWINDOW2, [](std::span<Variant> args) {
      args[1] = Variant(true);
      return Variant();
    });
    sink_->Connect(ComPtr<com::IUnknown>(browser.get()));
  }
  ~TCancelNewWindows() { sink_->Disconnect(); }

 private:
  ComPtr<dom::TEventSink> sink_;
};

TEST_P(NewWindows, ALinkOrAFormAimedAtANewWindowOpensOne) {
  page().AddPage("http://test.example/n.html", "<p>new");
  page().AddPage("http://test.example/f.html?q=1", "<form><input name='r'></form>");
  auto opener = page().LoadHtml(kOpener);
  page().log.clear();
  page().ById(opener, u"link")->Click();
  // A busy machine may open the window a moment after the opener went idle.
  page().loop.RunUntil([&] { return !page().log.empty(); }, std::chrono::seconds(20));
  page().RunUntilIdle();
  page().ById<dom::IHTMLFormElement>(opener, u"form")->Submit();
  page().loop.RunUntil([&] { return page().log.size() >= 2; }, std::chrono::seconds(20));
  page().RunUntilIdle();
  EXPECT_EQ(page().log, (Log{"NewWindow2 http://test.example/n.html",
                             "NewWindow2 http://test.example/f.html?q=1"}));
  const auto& windows = page().engine->OpenedWindows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0]->LocationURL(), u"http://test.example/n.html");
  EXPECT_EQ(windows[1]->Document().query<dom::IHTMLDocument2>()->Forms()->Length(), 1);
  EXPECT_EQ(page().Document().get(), opener.get());
}

TEST_P(NewWindows, ACancelledNewWindowIsNotOpened) {
  auto opener = page().LoadHtml(kOpener);
  TCancelNewWindows cancel(page().browser);
  page().log.clear();
  page().ById(opener, u"link")->Click();
  page().ById<dom::IHTMLFormElement>(opener, u"form")->Submit();
  page().RunUntilIdle();
  EXPECT_EQ(page().log.size(), 2u) << ::testing::PrintToString(page().log);
  EXPECT_TRUE(page().engine->OpenedWindows().empty());
  EXPECT_EQ(page().Document().get(), opener.get());
}

TEST_P(NewWindows, AScriptsWindowOpenRaisesNewWindow2) {
  if (!Scripted()) GTEST_SKIP() << "the embedded browser runs no scripts";
  page().AddPage("http://test.example/w.html", "<p>opened");
  page().LoadHtml(
      "<button id='b' onclick=\"window.open('w.html')\">open</button>"
      "<script>window.open('w.html', 'named')</script>");
  EXPECT_EQ(
      std::count(page().log.begin(), page().log.end(), "NewWindow2 http://test.example/w.html"), 1);
  {
    TCancelNewWindows cancel(page().browser);
    page().ById(page().Document(), u"b")->Click();
    page().RunUntilIdle();
  }
  // The window the script opened, and not the cancelled one; the browser's
  // own tabs for them are gone.
  ASSERT_EQ(page().engine->OpenedWindows().size(), 1u);
  EXPECT_EQ(page().engine->OpenedWindows()[0]->LocationURL(), u"http://test.example/w.html");
  if (Firefox()) {
    auto tree = SharedFirefox()->Connection().Call("browsingContext.getTree", {{"maxDepth", 0}});
    const auto& contexts = tree["contexts"];
    EXPECT_EQ(std::count_if(contexts.begin(), contexts.end(),
                            [](const auto& context) {
                              return context.value("url", std::string()) ==
                                     "http://test.example/w.html";
                            }),
              1);
    return;
  }
  auto targets = SharedChromium()->Connection().Call("Target.getTargets")["targetInfos"];
  EXPECT_EQ(std::count_if(targets.begin(), targets.end(),
                          [](const auto& target) {
                            return target.value("url", std::string()) ==
                                   "http://test.example/w.html";
                          }),
            1);
}

PELMORA_ON_EVERY_ENGINE(NewWindows);

}  // namespace
}  // namespace pelmora::testing
