#pragma once
// A window of the embedded browser for tests: pages come from memory, the
// window's loop runs on the test's thread, and browser events are recorded.
#include <chrono>
#include <string>
#include <vector>

#include "engines/native/BrowserHost.h"
#include "platform/com/WideText.h"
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
  options.allowNetwork = false;
  return options;
}

class TPageFixture {
 public:
  explicit TPageFixture(native::TFetchOptions options = OfflineOptions()) : host(loop, options) {
    events_ = dom::MakeEventSink(dom::DIID_DWebBrowserEvents2);
    auto note = [this](const char* name) {
      return [this, name](std::span<Variant> args) {
        std::string line = name;
        if (args.size() >= 2 && args[1].type() == com::VarType::String)
          line += " " + com::ToUtf8(args[1].asString());
        if (std::string(name) == "NewWindow2") line += " " + com::ToUtf8(args[2].asString());
        log.push_back(line);
        return Variant();
      };
    };
    events_->Route(dom::DISPID_BEFORENAVIGATE2, [this, note](std::span<Variant> args) {
      note("BeforeNavigate2")(args);
      lastPostData = args[4];
      if (cancelNext) {
        args[6] = Variant(true);
        cancelNext = false;
      }
      return Variant();
    });
    events_->Route(dom::DISPID_NAVIGATECOMPLETE2, note("NavigateComplete2"));
    events_->Route(dom::DISPID_DOCUMENTCOMPLETE, note("DocumentComplete"));
    events_->Route(dom::DISPID_DOWNLOADCOMPLETE, note("DownloadComplete"));
    events_->Route(dom::DISPID_NEWWINDOW2, note("NewWindow2"));
    events_->Route(dom::DISPID_NAVIGATEERROR, [this](std::span<Variant> args) {
      log.push_back("NavigateError " + com::ToUtf8(args[1].asString()) + " " +
                    std::to_string(args[3].asInt32()));
      return Variant();
    });
    events_->Connect(ComPtr<com::IUnknown>(browser.get()));
  }
  ~TPageFixture() { events_->Disconnect(); }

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
    for (std::int32_t i = 0; i < all->Length(); ++i)
      if (auto element = all->Item(i); element->Id() == id) return element;
    return nullptr;
  }
  template <class I>
  static ComPtr<I> ById(const ComPtr<dom::IHTMLDocument2>& document, const std::u16string& id) {
    return ById(document, id).template query<I>();
  }

  win::TMessageLoop loop;
  native::TBrowserHost host;
  ComPtr<dom::IWebBrowser2> browser = host.CreateBrowser();
  std::vector<std::string> log;
  Variant lastPostData;
  bool cancelNext = false;

 private:
  ComPtr<dom::TEventSink> events_;
};

}  // namespace pelmora::testing
