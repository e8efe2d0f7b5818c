#pragma once
// A window of any engine for tests that hold for any browser: pages come
// from memory, the window's loop runs on the test's thread, and browser
// events are recorded. The Chromium and Firefox engines of a test program
// share one headless Chromium and one headless Firefox, both kept off the
// network (OfflineBrowsers.h); a test asks
// EngineSkipReason() first and skips with it when the engine cannot run
// here.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engines/chromium/Chromium.h"
#include "engines/firefox/Firefox.h"
#include "host/engine/BrowserEngine.h"
#include "platform/com/WideText.h"
#include "platform/dom/Dom.h"
#include "platform/dom/EventSink.h"
#include "platform/dom/Events.h"
#include "platform/win/MessageLoop.h"
#include "support/NavigationLog.h"
#include "support/OfflineBrowsers.h"

namespace pelmora::testing {

using com::ComPtr;
using com::Variant;

// One Chromium for the whole test program, started at first use.
inline std::shared_ptr<chromium::TChromium> SharedChromium() {
  static std::shared_ptr<chromium::TChromium> chromium =
      chromium::TChromium::Launch(OfflineChromium());
  return chromium;
}

// One Firefox for the whole test program, started at first use.
inline std::shared_ptr<firefox::TFirefox> SharedFirefox() {
  static std::shared_ptr<firefox::TFirefox> firefox = firefox::TFirefox::Launch(OfflineFirefox());
  return firefox;
}

// Why a test of the engine cannot run here; empty when it can.
inline std::string EngineSkipReason(host::EngineKind kind) { return host::EngineMissing(kind); }

class TEnginePage : public TNavigationLog {
 public:
  // Pages come from memory only, unless the network is allowed.
  explicit TEnginePage(host::EngineKind kind, bool allowNetwork = false) {
    host::TEngineOptions options;
    options.allowNetwork = allowNetwork;
    if (kind == host::EngineKind::Chromium) options.chromium = SharedChromium();
    if (kind == host::EngineKind::Firefox) options.firefox = SharedFirefox();
    engine = host::MakeBrowserEngine(kind, loop, options);
    browser = engine->CreateBrowser();
    Listen(browser);
  }
  ~TEnginePage() { StopListening(); }

  void AddPage(const std::string& url, const std::string& html,
               const std::string& type = "text/html") {
    engine->AddPage(com::ToWide(url), html, type);
  }
  void Navigate(const std::string& url) { browser->Navigate(com::ToWide(url)); }
  void RunUntilIdle() { engine->WaitUntilIdle(std::chrono::seconds(20)); }
  ComPtr<dom::IHTMLDocument2> Document() {
    return browser->Document().query<dom::IHTMLDocument2>();
  }
  ComPtr<dom::IHTMLDocument2> Load(const std::string& url) {
    Navigate(url);
    RunUntilIdle();
    return Document();
  }
  ComPtr<dom::IHTMLDocument2> LoadHtml(const std::string& html,
                                       const std::string& url = "http://test.example/page.html") {
    AddPage(url, html);
    return Load(url);
  }
  static ComPtr<dom::IHTMLElement> ById(const ComPtr<dom::IHTMLDocument2>& document,
                                        const std::u16string& id) {
    auto all = document->All();
    for (std::int32_t i = 0; i < all->Length(); ++i)
      if (auto element = all->Item(i); element->Id() == id) return element;
    return nullptr;
  }
  template <class I>
  static ComPtr<I> ById(const ComPtr<dom::IHTMLDocument2>& document, const std::u16string& id) {
    return ById(document, id).template query<I>();
  }

  win::TMessageLoop loop;
  std::unique_ptr<host::IBrowserEngine> engine;
  ComPtr<dom::IWebBrowser2> browser;
};

// The parameter of a suite that runs on every engine.
inline std::string EngineParamName(const ::testing::TestParamInfo<host::EngineKind>& info) {
  return host::EngineName(info.param);
}

}  // namespace pelmora::testing

namespace pelmora::testing {

// A test of a suite that runs on every engine: the page of the engine under
// test, or a skip with the reason why the engine cannot run here.
class TEngineTest : public ::testing::TestWithParam<host::EngineKind> {
 protected:
  void SetUp() override {
    if (auto reason = EngineSkipReason(GetParam()); !reason.empty()) GTEST_SKIP() << reason;
    page_ = std::make_unique<TEnginePage>(GetParam());
  }
  TEnginePage& page() { return *page_; }
  bool Chromium() const { return GetParam() == host::EngineKind::Chromium; }
  bool Firefox() const { return GetParam() == host::EngineKind::Firefox; }
  // A real browser, which runs the page's scripts.
  bool Scripted() const { return GetParam() != host::EngineKind::Native; }

 private:
  std::unique_ptr<TEnginePage> page_;
};

#define PELMORA_ENGINES                                                                         \
  ::testing::Values(::pelmora::host::EngineKind::Native, ::pelmora::host::EngineKind::Chromium, \
                    ::pelmora::host::EngineKind::Firefox)
#define PELMORA_ON_EVERY_ENGINE(Suite) \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, PELMORA_ENGINES, ::pelmora::testing::EngineParamName)

}  // namespace pelmora::testing
