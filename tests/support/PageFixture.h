/*
 * TPageFixture ties a native browser host to a message loop on the test's thread and records the
 * browser's navigation events through TNavigationLog. Load navigates, then waits up to ten seconds
 * for the host to go idle, then returns the document. LoadHtml first registers the HTML under a
 * URL so that the page is served from memory.
 */
#pragma once
// A window of the embedded browser for tests: pages come from memory, the
// window's loop runs on the test's thread, and browser events are recorded.
#include <chrono>
#include <string>
#include <vector>

#include "engines/native/BrowserHost.h"
#include "platform/com/WideText.h"
#include "support/NavigationLog.h"
#include "platform/dom/Browser.h"
#include "platform/dom/Dom.h"
#include "platform/dom/EventSink.h"
#include "platform/dom/Events.h"
#include "platform/win/MessageLoop.h"

namespace pelmora::testing {

using com::ComPtr;
using com::Variant;

// Pages of tests come from memory and files, never from the network.
inline native::TFetchOptions OfflineOptions() {
  native::TFetchOptions options;
  // Only pages added through AddPage or read from files load; network requests are turned off.
  options.allowNetwork = false;
  return options;
}

class TPageFixture : public TNavigationLog {
 public:
  explicit TPageFixture(native::TFetchOptions options = OfflineOptions()) : host(loop, options) {
    // Listening starts in the constructor body, after browser has been created, and the destructor
    // stops it before the members are destroyed.
    Listen(browser);
  }
  ~TPageFixture() { StopListening(); }

  void AddPage(const std::string& url, const std::string& html,
               const std::string& type = "text/html") {
    host.Fetcher().AddPage(com::ToWide(url), html, type);
  }
  void Navigate(const std::string& url) { browser->Navigate(com::ToWide(url)); }
  void RunUntilIdle() { host.WaitUntilIdle(std::chrono::seconds(10)); }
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
    // The scan walks every element in document order and returns the first whose id matches, or
    // null when none does.
    for (std::int32_t i = 0; i < all->Length(); ++i)
      if (auto element = all->Item(i); element->Id() == id) return element;
    return nullptr;
  }
  template <class I>
  static ComPtr<I> ById(const ComPtr<dom::IHTMLDocument2>& document, const std::u16string& id) {
    return ById(document, id).template query<I>();
  }

  // Declaration order matters: the loop is built before the host that takes it, and the host
  // before the browser it creates, and destruction runs in reverse.
  win::TMessageLoop loop;
  native::TBrowserHost host;
  ComPtr<dom::IWebBrowser2> browser = host.CreateBrowser();
};

}  // namespace pelmora::testing
