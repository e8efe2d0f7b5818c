#pragma once
// A window of the Chromium engine for the engine's own tests: its loop on
// the test's thread, pages served from memory, elements found by id.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engines/chromium/BrowserHost.h"
#include "engines/chromium/Chromium.h"
#include "platform/dom/Dom.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::chromium {

#define SKIP_WITHOUT_CHROMIUM() \
  if (!ChromiumAvailable())     \
  GTEST_SKIP() << "Chromium is not installed (" << ChromiumExecutable() << ")"

class TChromiumWindow {
 public:
  explicit TChromiumWindow(std::shared_ptr<TChromium> chromium)
      : host_(loop_, std::move(chromium)), browser_(host_.CreateBrowser()) {}

  win::TMessageLoop& Loop() { return loop_; }
  TChromiumHost& Host() { return host_; }

  ComPtr<dom::IHTMLDocument2> Load(const std::string& html) {
    const std::u16string url = u"http://test.example/page.html";
    host_.Pages().AddPage(url, html);
    browser_->Navigate(url);
    host_.WaitUntilIdle(std::chrono::seconds(20));
    return browser_->Document().query<dom::IHTMLDocument2>();
  }
  // Lets the page run for a while, the window's tasks with it.
  void RunFor(std::chrono::milliseconds time) {
    loop_.RunUntil([] { return false; }, time);
  }

  template <class I = dom::IHTMLElement>
  static ComPtr<I> ById(const ComPtr<dom::IHTMLDocument2>& document, const std::u16string& id) {
    auto all = document->All();
    for (std::int32_t i = 0; i < all->Length(); ++i)
      if (auto element = all->Item(i); element->Id() == id) return element.template query<I>();
    return nullptr;
  }

 private:
  win::TMessageLoop loop_;
  TChromiumHost host_;
  ComPtr<dom::IWebBrowser2> browser_;
};

}  // namespace pelmora::chromium
