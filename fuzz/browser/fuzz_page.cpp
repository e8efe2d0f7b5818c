// Arbitrary bytes as a page: load it in the embedded browser (frames from
// memory only), scan its forms and fields and gather its links.
#include <cstdint>
#include <string>
#include <vector>

#include "bho/FormFields.h"
#include "bho/FormScan.h"
#include "bho/Hyperlinks.h"
#include "engines/native/BrowserHost.h"
#include "platform/dom/Dom.h"

using namespace pelmora;

// The same bytes serve as both the top page and "/frame", so a frame in the input loads the input
// again. The load gets at most 5 seconds, and 0 is returned on every path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  win::TMessageLoop loop;
  native::TFetchOptions options;
  // With files and network both off, only the two pages added below can load.
  options.allowFiles = false;
  options.allowNetwork = false;
  native::TBrowserHost host(loop, options);
  host.Fetcher().AddPage(u"http://fuzz.example/",
                         std::string(reinterpret_cast<const char*>(data), size));
  host.Fetcher().AddPage(u"http://fuzz.example/frame",
                         std::string(reinterpret_cast<const char*>(data), size));
  auto browser = host.CreateBrowser();
  browser->Navigate(u"http://fuzz.example/");
  host.WaitUntilIdle(std::chrono::seconds(5));
  std::int32_t nextFormId = 1;
  // The fields read are thrown away; the scan and the reads are what is exercised.
  bho::ScanForms(browser, nextFormId, [](const bho::TScannedForm& form) {
    std::vector<TTransitField> fields;
    bho::ReadFormFields(form.Form, nullptr, fields);
  });
  // Nothing in the document is walked when the query yields no HTML document.
  if (auto document = browser->Document().query<dom::IHTMLDocument2>()) {
    bho::THyperlinks links;
    bho::CollectHyperlinks(document, links);
    auto all = document->All();
    for (std::int32_t i = 0; i < all->Length(); ++i) {
      auto element = all->Item(i);
      // Both results are discarded; each element's text and markup are built only to be exercised.
      element->InnerText();
      element->OuterHTML();
    }
  }
  return 0;
}
