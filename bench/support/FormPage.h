#pragma once
// A generated page loaded in a new browser of an engine, and its first form.
#include <chrono>
#include <string>

#include "host/engine/BrowserEngine.h"
#include "platform/dom/Dom.h"

namespace pelmora::bench {

struct TFormPage {
  com::ComPtr<dom::IWebBrowser2> browser;
  com::ComPtr<dom::IHTMLFormElement> form;
};

inline TFormPage LoadFormPage(host::IBrowserEngine& engine, std::string html) {
  const std::u16string url = u"http://bench.example/form.html";
  engine.AddPage(url, std::move(html));
  TFormPage page{engine.CreateBrowser(), nullptr};
  page.browser->Navigate(url);
  engine.WaitUntilIdle(std::chrono::seconds(60));
  auto document = page.browser->Document().query<dom::IHTMLDocument2>();
  page.form = document->Forms()->Item(0).query<dom::IHTMLFormElement>();
  return page;
}

}  // namespace pelmora::bench
