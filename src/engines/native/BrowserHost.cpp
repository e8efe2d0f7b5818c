/*
 * Creates top-level browsers on the shared loop and keeps each window opened by a page in opened_.
 * It counts navigations in flight so that WaitUntilIdle runs the loop until the count reaches zero
 * or the time runs out.
 */
#include "engines/native/BrowserHost.h"

#include "engines/native/Browser.h"

namespace pelmora::native {

TBrowserHost::TBrowserHost(win::TMessageLoop& loop, TFetchOptions options)
    : loop_(loop), fetcher_(options) {}

TBrowserHost::~TBrowserHost() = default;

ComPtr<dom::IWebBrowser2> TBrowserHost::CreateBrowser() {
  auto browser = com::MakeObject<TBrowser>(*this, nullptr, u"");
  return ComPtr<dom::IWebBrowser2>(browser.get());
}

ComPtr<dom::IWebBrowser2> TBrowserHost::OpenWindow() {
  opened_.push_back(CreateBrowser());
  return opened_.back();
}

bool TBrowserHost::WaitUntilIdle(std::chrono::milliseconds timeout) {
  return loop_.RunUntil([this] { return pending_ == 0; }, timeout);
}

}  // namespace pelmora::native
