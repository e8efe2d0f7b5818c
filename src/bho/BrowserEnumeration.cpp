#include "bho/BrowserEnumeration.h"

#include "bho/EmbeddedBrowsers.h"

namespace pelmora::bho {

bool TWBEnumerator::Run(const ComPtr<dom::IWebBrowser2>& browser) {
  if (!OnBrowser) return false;
  try {
    return Visit(browser);
  } catch (const std::exception&) {
    return false;
  }
}

bool TWBEnumerator::Visit(const ComPtr<dom::IWebBrowser2>& browser) {
  if (!OnBrowser(*this, browser)) return false;
  auto document = browser->Document();
  if (!document) return true;
  for (const auto& nested : EmbeddedBrowsers(document))
    if (!Visit(nested)) return false;
  return true;
}

bool TElemEnumerator::Run(const ComPtr<dom::IWebBrowser2>& browser, const com::IID& elementIid) {
  if (!OnElement) return false;
  ElementIid = elementIid;
  TWBEnumerator browsers;
  browsers.SetOnBrowser([this](TWBEnumerator& enumerator, const ComPtr<dom::IWebBrowser2>& each) {
    return WalkElements(enumerator, each);
  });
  return browsers.Run(browser);
}

bool TElemEnumerator::WalkElements(TWBEnumerator& enumerator,
                                   const ComPtr<dom::IWebBrowser2>& browser) {
  try {
    auto document = browser->Document().query<dom::IHTMLDocument2>();
    if (!document) return false;
    auto all = document->All();
    std::int32_t length = all->Length();
    for (std::int32_t i = 0; i < length; ++i) {
      auto element = all->Item(i);
      void* typed = nullptr;
      if (!element || com::Failed(element->QueryInterface(ElementIid, &typed)) || !typed) continue;
      static_cast<com::IUnknown*>(typed)->Release();
      if (!OnElement(enumerator, element)) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace pelmora::bho
