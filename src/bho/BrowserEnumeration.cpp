#include "bho/BrowserEnumeration.h"

#include "bho/EmbeddedBrowsers.h"

namespace pelmora::bho {

bool TWBEnumerator::Run(const ComPtr<dom::IWebBrowser2>& browser) {
  if (!OnBrowser) return false;
  Failed = false;
  try {
    return Visit(browser) && !Failed;
  } catch (const std::exception&) {
    return false;
  }
}

bool TWBEnumerator::Visit(const ComPtr<dom::IWebBrowser2>& browser) {
  if (!OnBrowser(*this, browser)) return false;
  auto document = browser->Document();
  if (!document) return true;
  for (const auto& nested : EmbeddedBrowsers(document)) {
    // A frame that fails is left out; the frames after it are still visited.
    try {
      if (!Visit(nested)) return false;
    } catch (const std::exception&) {
      Failed = true;
    }
  }
  return true;
}

bool TElemEnumerator::Run(const ComPtr<dom::IWebBrowser2>& browser, const com::IID& elementIid) {
  if (!OnElement) return false;
  ElementIid = elementIid;
  Failed = false;
  TWBEnumerator browsers;
  browsers.SetOnBrowser([this](TWBEnumerator& enumerator, const ComPtr<dom::IWebBrowser2>& each) {
    return WalkElements(enumerator, each);
  });
  return browsers.Run(browser) && !Failed;
}

bool TElemEnumerator::WalkElements(TWBEnumerator& enumerator,
                                   const ComPtr<dom::IWebBrowser2>& browser) {
  ComPtr<dom::IHTMLElementCollection> all;
  try {
    auto document = browser->Document().query<dom::IHTMLDocument2>();
    if (document) all = document->All();
  } catch (const std::exception&) {
  }
  // A browser without a readable page (a plug-in, a frame that is gone)
  // has no elements to give; the other browsers are still walked.
  if (!all) {
    Failed = true;
    return true;
  }
  std::int32_t length = 0;
  try {
    length = all->Length();
  } catch (const std::exception&) {
    Failed = true;
    return true;
  }
  for (std::int32_t i = 0; i < length; ++i) {
    try {
      auto element = all->Item(i);
      void* typed = nullptr;
      if (!element || com::Failed(element->QueryInterface(ElementIid, &typed)) || !typed) continue;
      static_cast<com::IUnknown*>(typed)->Release();
      if (!OnElement(enumerator, element)) return false;
    } catch (const std::exception&) {
      Failed = true;  // this element is skipped
    }
  }
  return true;
}

}  // namespace pelmora::bho
